/*
 * Draws and animates a tunnel of blocks whose colours show how the horde run stands. Each update
 * first picks a colour goal from the farthest block and the late-phase flag, then moves the camera
 * and the blocks and sorts them again. That sort is shared state: the next update's test and the
 * drawing callbacks both use the list it leaves. The horde rule ends the loop through
 * stopWrapping, after which the blocks run out and the scene turns white.
 */
#include "zorvan/rule/HordeBackground.h"

#include <GL/glew.h>

#include "ulk/streamio.h"
#include "zorvan/core/LookRandom.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/StageState.h"
#include "zorvan/core/StreamCheck.h"
#include "zorvan/rule/BackgroundServices.h"

namespace zorvan {

ZORVAN_REGISTER_OBJECT(rule::horde::Background, "class zorvan::rule::horde::Background");

namespace rule {
namespace horde {

void Background::Block::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeVector4(out, velocity);
    ulk::writeValue(out, noWrap);
}
Background::Block::Block(ulk::bistream& in) : Base(in), noWrap(0) {
    ulk::readVector4(in, velocity);
    ulk::readValue(in, noWrap);
    checkRead(in, "horde::Background::Block::Block()");
}

void Background::Block::update() {
    ulk::vector4 p = moved();
    // The jump of 1800 equals the depth over which the constructor spreads the blocks, so the
    // tunnel looks endless: a block at z = 404 comes back at -1396.
    if (!noWrap && p.z > 400) p.z -= 1800;
    setPosition(p);
}

Background::Background() : passes("horde.vsh", "horde.fsh", "glow.fsh"), frame(0) {
    const bool late = isLatePhase();
    camera.setPosition(ulk::vector4(100, -50, 400, 1));
    camera.setTarget(ulk::vector4(0, 0, 0, 1));
    camera.setFov(60);
    camera.setFar(10000);
    fog.setColor(late ? ulk::vector4(0.1f, 0, 0, 1) : ulk::vector4(0, 0, 0, 1));
    fog.setStart(0);
    fog.setEnd(1500);
    material.diffuse = late ? ulk::vector4(0.4f, 0.2f, 0.2f, 1) : ulk::vector4(0.2f, 0.2f, 0.6f, 1);
    material.shininess = 30;
    baseColor = late ? ulk::vector4(2, 1, 1, 1) : ulk::vector4(1, 1, 2, 1);
    blocks.reserve(400);
    for (int i = 0; i < 400; ++i) {
        // Each draw has its own statement because C++ leaves the order of evaluating arguments
        // open. Merging them into the calls could give a different tunnel from the same random
        // sequence.
        const float r1 = getRandomFloat();
        const float radius = 200 + 100 * r1;
        const float r2 = getRandomFloat();
        const float a = 2 * r2 - 1;
        const float r3 = getRandomFloat();
        const float b = 2 * r3 - 1;
        ulk::vector4 n(b, a, 0, 0);
        n.normalize();
        BlockRef block(new Block());
        const float r4 = getRandomFloat();
        // For random values from 0 to 1 this covers 400 down to -1400, the same stretch that
        // update wraps over.
        const float z = 400 - 1800 * r4;
        block->setPosition(ulk::vector4(n.x * radius, n.y * radius, z, 1));
        block->setDirection(ulk::vector4(-n.x, -n.y, 0, 0));
        block->velocity = ulk::vector4(0, 0, 4, 1);
        blocks.push_back(block);
    }
    // The first update reads the farthest block from the end of the list,
    // so the list starts sorted: in creation order the white ending could
    // start for a frame and leave the screen off black.
    sortBlocksByDepth(blocks);
}

void Background::serialize(ulk::bostream& out) const {
    BackgroundBase::serialize(out);
    writeView(out, camera, fog, material);
    writeBlocks(out, blocks);
    ulk::writeInt32(out, frame);
    ulk::writeVector4(out, baseColor);
}
Background::Background(ulk::bistream& in)
    : BackgroundBase(in), passes("horde.vsh", "horde.fsh", "glow.fsh"), frame(0), baseColor(1, 1, 2, 1) {
    readView(in, camera, fog, material, "horde::Background::Background()");
    readBlocks(in, blocks, "horde::Background::Background()");
    ulk::readInt32(in, frame);
    ulk::readVector4(in, baseColor);
    checkRead(in, "horde::Background::Background()");
}

void Background::onUpdate(UpdateMessage* message) {
    BackgroundBase::onUpdate(message);
    // The back of the list is the farthest block. While blocks wrap, 400 of them over 1800 units
    // practically always leave one beyond -1000, so this holds only after stopWrapping has let the
    // far end empty. It is tested before the late phase, so white wins over red.
    if (!blocks.empty() && blocks.back()->getPosition().z > -1000) {
        easeTowards(baseColor, ulk::vector4(2, 2, 2, 1), 0.01f);
        ulk::vector4 c = fog.getColor();
        easeTowards(c, ulk::vector4(1, 1, 1, 1), 0.005f);
        c.w = 1;
        fog.setColor(c);
        easeTowards(material.diffuse, ulk::vector4(1, 1, 1, 1), 0.005f);
        material.diffuse.w = 1;
    } else if (isLatePhase()) {
        easeTowards(baseColor, ulk::vector4(2, 1, 1, 1), 0.01f);
        ulk::vector4 c = fog.getColor();
        easeTowards(c, ulk::vector4(0.1f, 0, 0, 1), 0.01f);
        c.w = 1;
        fog.setColor(c);
        easeTowards(material.diffuse, ulk::vector4(0.4f, 0.2f, 0.2f, 1), 0.01f);
        material.diffuse.w = 1;
    }
    const ulk::vector4& f = fog.getColor();
    // The clear colour follows the fog, so blocks fading into the distance blend into the empty
    // screen behind them.
    setScreenClearColor(ulk::vector4(f.x, f.y, f.z, 1));
    const ulk::vector4 t = getMatchCameraTarget();
    // Camera and target both follow a third of the match target and keep the constructor's offset:
    // a target at x = 300 puts them at x = 199 and 99.
    camera.setPosition(ulk::vector4(0.33f * t.x + 100, 0.33f * t.y - 50, 0.33f * t.z + 400, 1));
    camera.setTarget(ulk::vector4(0.33f * t.x, 0.33f * t.y, 0.33f * t.z, 1));
    for (const BlockRef& b : blocks) b->update();
    sortBlocksByDepth(blocks);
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
    // Clears the scenery's depth values so that it cannot hide what is drawn after it.
    glClear(GL_DEPTH_BUFFER_BIT);
}

void Background::onKill(KillMessage* message) {
    setScreenClearColor(ulk::vector4(0, 0, 0, 1));
    BackgroundBase::onKill(message);
}

// Blocks stay in the list after flying past the viewer, so the last one keeps onUpdate's white
// branch active. The flag is stored with each block and survives a restore.
void Background::stopWrapping() {
    for (const BlockRef& b : blocks) b->noWrap = 1;
}

}  // namespace horde
}  // namespace rule
}  // namespace zorvan
