/*
 * Builds and runs a field of 400 blocks that scrolls past a fixed camera. The constructor scatters
 * the blocks around the z axis, step() moves and then sorts them, and draw() hands that same list
 * to the render passes in the order the last step() left it.
 */
#include "zorvan/rule/TitleBackground.h"

#include "ulk/streamio.h"
#include "zorvan/core/LookRandom.h"
#include "zorvan/rule/BackgroundServices.h"

namespace zorvan {

title::Background* createTitleBackground() { return new title::Background(); }

namespace title {

void Background::Block::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    ulk::writeVector4(out, velocity);
}

void Background::Block::update() {
    ulk::vector4 p = moved();
    // Subtracting the span instead of resetting to a constant keeps the overshoot: 402 becomes
    // -1398, so blocks keep their spacing along z.
    if (p.z > 400) p.z -= 1800;
    setPosition(p);
}

Background::Background() : passes("horde.vsh", "horde.fsh", "title_glow.fsh"), frame(0) {
    camera.setPosition(ulk::vector4(100, -50, 400, 1));
    camera.setTarget(ulk::vector4(0, 0, 0, 1));
    camera.setFov(60);
    camera.setFar(10000);
    fog.setColor(ulk::vector4(0, 0, 0, 1));
    fog.setStart(0);
    fog.setEnd(1500);
    material.diffuse = ulk::vector4(0.2f, 0.2f, 0.6f, 1);
    material.specular = ulk::vector4(0.9f, 0.9f, 1, 1);
    material.shininess = 30;
    light.setPosition(ulk::vector4(1000, 2000, 1000, 1));
    blocks.reserve(400);
    for (int i = 0; i < 400; ++i) {
        // One draw per statement fixes the order of the random calls; as arguments of a single
        // call their order would be unspecified.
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
        // Uses the same 1800 span as the wrap in Block::update(), so the tunnel is filled from the
        // first frame. Change both together.
        const float z = 400 - 1800 * r4;
        block->setPosition(ulk::vector4(n.x * radius, n.y * radius, z, 1));
        block->setDirection(ulk::vector4(-n.x, -n.y, 0, 0));
        block->velocity = ulk::vector4(0, 0, 4, 1);
        blocks.push_back(block);
    }
}

void Background::serialize(ulk::bostream& out) const {
    Base::serialize(out);
    writeView(out, camera, fog, material);
    writeBlocks(out, blocks);
    ulk::writeInt32(out, frame);
}

void Background::step() {
    // Set again on every step, so a camera change made elsewhere lasts only until the next one.
    camera.setPosition(ulk::vector4(100, -50, 400, 1));
    camera.setTarget(ulk::vector4(0, 0, 0, 1));
    for (const BlockRef& b : blocks) b->update();
    // Must follow the updates, because a block that wraps jumps from one end of the depth order to
    // the other.
    sortBlocksByDepth(blocks);
    ++frame;
}

void Background::draw() {
    light.enable();
    passes.draw(
        camera, fog, material, frame, [this] { drawPlainBlocks(blocks); },
        [this](boost::intrusive_ptr<LineTexture>(&t)[4]) { assignLineTextures(blocks, t); },
        [this](ulk::ProgramObject& program) {
            program.setUniform4f("basecolor", ulk::vector4(1, 1, 2, 1));
            drawTexturedBlocks(blocks);
        });
    light.disable();
}

}  // namespace title
}  // namespace zorvan
