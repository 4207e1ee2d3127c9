/*
 * Runs a tunnel of 400 cubes that wraps round endlessly in z. The constructor lays out the rings,
 * onUpdate() moves and sorts the blocks and makes the camera follow the match camera's target, and
 * draw() hands the lists to the shared passes through callbacks. In the late phase the base
 * colour, fog and material drift towards red a little each update. The stream holds the blocks and
 * view settings but no GL objects, which are made again when first needed.
 */
#include "zorvan/rule/DeathmatchBackground.h"

#include <GL/glew.h>

#include "ulk/streamio.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StageState.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/rule/BackgroundServices.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(rule::deathmatch::Background, "class zorvan::rule::deathmatch::Background");

namespace rule {
namespace deathmatch {

void Background::Block::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeVector4(out, velocity);
    ulk::writeValue(out, noWrap);
}
Background::Block::Block(ulk::bistream& in) : Base(in), noWrap(0) {
    ulk::readVector4(in, velocity);
    ulk::readValue(in, noWrap);
    checkRead(in, "deathmatch::Background::Block::Block()");
}

void Background::Block::update() {
    ulk::vector4 p = moved();
    // The wrap of 2000 equals 20 rings times 100, so the spacing survives it. A block starting at
    // z 0 with velocity -7 reaches -1603 on its 229th update and goes on at 397.
    if (!noWrap) {
        if (p.z > 400)
            p.z -= 2000;
        else if (p.z < -1600)
            p.z += 2000;
    }
    setPosition(p);
}

Background::Background() : passes("deathmatch.vsh", "deathmatch.fsh", "glow.fsh"), frame(0), baseColor(1, 1, 2, 1) {
    camera.setPosition(ulk::vector4(0, 0, 400, 1));
    camera.setTarget(ulk::vector4(0, 0, 0, 1));
    camera.setFov(60);
    camera.setFar(10000);
    // An up vector halfway between x and y gives the roll, so the square tunnel appears as a
    // diamond.
    ulk::vector4 up(1, 1, 0, 0);
    up.normalize();
    camera.setUp(ulk::vector3(up.x, up.y, up.z));
    fog.setColor(ulk::vector4(0, 0, 0, 1));
    fog.setStart(0);
    fog.setEnd(1800);
    material.diffuse = ulk::vector4(0.2f, 0.2f, 0.6f, 1);
    material.shininess = 30;
    // The border of the square (-250, -250)-(250, 250), 100 apart.
    static const float outline[20][2] = {
        {-250, -250}, {-150, -250}, {-50, -250}, {50, -250},  {150, -250}, {250, -250}, {250, -150},
        {250, -50},   {250, 50},    {250, 150},  {250, 250},  {150, 250},  {50, 250},   {-50, 250},
        {-150, 250},  {-250, 250},  {-250, 150}, {-250, 50},  {-250, -50}, {-250, -150}};
    blocks.reserve(400);
    // Rings start at z 0 to 1900, partly behind the camera. The first update wraps those past 400:
    // ring 5 goes from 500 to 493 and then to -1507, while ring 4 stays at 393.
    for (int ring = 0; ring < 20; ++ring)
        for (int k = 0; k < 20; ++k) {
            BlockRef block(new Block());
            block->setPosition(ulk::vector4(outline[k][0], outline[k][1], 100.0f * ring, 1));
            block->velocity = ulk::vector4(0, 0, -7, 1);
            blocks.push_back(block);
        }
}

void Background::serialize(ulk::bostream& out) const {
    BackgroundBase::serialize(out);
    writeView(out, camera, fog, material);
    writeBlocks(out, blocks);
    ulk::writeInt32(out, frame);
    ulk::writeVector4(out, baseColor);
}
Background::Background(ulk::bistream& in)
    : BackgroundBase(in), passes("deathmatch.vsh", "deathmatch.fsh", "glow.fsh"), frame(0), baseColor(1, 1, 2, 1) {
    readView(in, camera, fog, material, "deathmatch::Background::Background()");
    readBlocks(in, blocks, "deathmatch::Background::Background()");
    ulk::readInt32(in, frame);
    ulk::readVector4(in, baseColor);
    checkRead(in, "deathmatch::Background::Background()");
}

void Background::onUpdate(UpdateMessage* message) {
    BackgroundBase::onUpdate(message);
    if (isLatePhase()) {
        easeTowards(baseColor, ulk::vector4(2, 1, 1, 1), 0.01f);
        ulk::vector4 c = fog.getColor();
        easeTowards(c, ulk::vector4(0.1f, 0, 0, 1), 0.01f);
        c.w = 1;
        fog.setColor(c);
        easeTowards(material.diffuse, ulk::vector4(0.4f, 0.2f, 0.2f, 1), 0.01f);
        // easeTowards() does not touch w, so alpha is pinned here.
        material.diffuse.w = 1;
    }
    // The screen clears to the fog colour, so far cubes melt into the background. With the target
    // at z 0, a block wraps about 2000 from the camera, beyond the fog end of 1800.
    const ulk::vector4& f = fog.getColor();
    setScreenClearColor(ulk::vector4(f.x, f.y, f.z, 1));
    const ulk::vector4 t = getMatchCameraTarget();
    camera.setPosition(ulk::vector4(t.x, t.y, t.z + 400, 1));
    camera.setTarget(ulk::vector4(t.x, t.y, t.z, 1));
    for (const BlockRef& b : blocks) b->update();
    // Sorting comes after the moves because it compares the new z values. It changes only the
    // order of the list; each block keeps the texture it was given.
    sortBlocksByDepth(blocks);
    // Counted after the moves, so a draw following the first update sees frame 1, on which the
    // trail is cleared.
    ++frame;
}

void Background::draw() {
    passes.draw(
        camera, fog, material, frame, [this] { drawPlainBlocks(blocks); },
        [this](boost::intrusive_ptr<LineTexture>(&t)[4]) { assignLineTextures(blocks, t); },
        [this](ulk::ProgramObject& program) {
            program.setUniform4f("basecolor", baseColor);
            drawTexturedBlocks(blocks);
        });
    drawFade();
    // Drops the depth of the cubes, so objects drawn later cannot be hidden behind the background.
    glClear(GL_DEPTH_BUFFER_BIT);
}

void Background::onKill(KillMessage* message) {
    setScreenClearColor(ulk::vector4(0, 0, 0, 1));
    BackgroundBase::onKill(message);
}

}  // namespace deathmatch
}  // namespace rule
}  // namespace zorvan
