/*
 * Checks bloom and the blue trail without a GL context: what they save, when they refuse to build,
 * and how the trail's single instance changes hands. Records are compared as hex against bytes put
 * together field by field, then read back through the registry. Configuration values changed by a
 * test are saved first and restored at its end, because they outlive the fixture.
 */
#include <gtest/gtest.h>

#include "ulk/bbuffer.h"
#include "zorvan/actors/Bloom.h"
#include "zorvan/actors/BlueBlur.h"
#include "zorvan/core/Config.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/actors/support/EnemyKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

class ScreenEffects : public ::testing::Test {
protected:
    TestMatch game;
};

TEST_F(ScreenEffects, BloomRecordByteForByteAndRestoredWithNothingBuilt) {
    Bloom* bloom = new Bloom();
    bloom->processMessages();
    EXPECT_EQ(bloom->getDrawPriority(), 10.0f);
    // No target or shader goes into the record, which is why the restored copy starts unbuilt.
    Bytes expected;
    expected.str("class zorvan::Bloom")
        .gameObject(bloom->getId())
        .vec4(0, 0, 0, 1).identity().u8(1)  // position part
        .i32(240).i32(180);                  // width, height
    EXPECT_EQ(hex(recordOf(*bloom).bytes()), hex(expected.bytes));
    Bloom* copy = registryRoundTrip<Bloom>(game, *bloom);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isBuilt());
    EXPECT_EQ(copy->resultTarget, nullptr);
}

TEST_F(ScreenEffects, BloomBuildsNothingWhileSwitchedOff) {
    Config& config = getConfig();
    const bool shader = config.shader;
    const float strength = config.bloom;
    Bloom* bloom = new Bloom();
    // Either setting alone is enough to stop building, and a strength of 0.001 already counts as
    // off. One bloom goes through the three cases, so a build in one would still show in the next.
    struct Case {
        bool shader;
        float bloom;
    } cases[] = {{false, 1.0f}, {true, 0.0f}, {true, 0.001f}};
    for (const Case& c : cases) {
        config.shader = c.shader;
        config.bloom = c.bloom;
        bloom->draw();  // no GL context here: a GL call would fail loudly
        EXPECT_FALSE(bloom->isBuilt()) << c.shader << " " << c.bloom;
    }
    config.shader = shader;
    config.bloom = strength;
}

TEST_F(ScreenEffects, BlueBlurIsOneAtATime) {
    BlueBlur* blur = BlueBlur::getInstance();
    EXPECT_EQ(BlueBlur::getInstance(), blur);
    EXPECT_EQ(game.getObjects().back(), blur);
    try {
        new BlueBlur();
        FAIL() << "a second trail was made";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "BlueBlur::BlueBlur()");
    }
    // Releasing the trail clears the shared pointer. peekInstance() then reports null, while
    // getInstance() makes a new one on demand.
    game.releaseObject(blur);
    EXPECT_EQ(BlueBlur::peekInstance(), nullptr);
    EXPECT_NE(BlueBlur::getInstance(), nullptr);
}

TEST_F(ScreenEffects, BlueBlurCollectsAndClearsEveryFrameEvenWithShadersOff) {
    const bool shader = getConfig().shader;
    getConfig().shader = false;
    BlueBlur* blur = BlueBlur::getInstance();
    Probe* a = new Probe();
    blur->add(a);
    // draw() leaves the list alone even when it builds no target; emptying it is the work of
    // onUpdate(), so objects have to be added again every frame.
    blur->draw();
    EXPECT_EQ(blur->target, nullptr);
    EXPECT_EQ(blur->objects.size(), 1u);
    blur->onUpdate(nullptr);
    EXPECT_TRUE(blur->objects.empty());
    getConfig().shader = shader;
}

TEST_F(ScreenEffects, BlueBlurRecordRelinksItsObjectsAndTakesOver) {
    BlueBlur* blur = BlueBlur::getInstance();
    blur->processMessages();
    Probe* a = new Probe();
    Probe* b = new Probe();
    blur->add(a);
    blur->add(b);
    blur->setCenter(ulk::vector2(100, 50));
    // The record ends with b's id and the two centre floats, 4 + 8 = 12 bytes, which matches the
    // 12 passed to expectLinkRefused() below.
    Bytes expected;
    expected.str("class zorvan::BlueBlur")
        .gameObject(blur->getId())
        .vec4(0, 0, 0, 1).identity().u8(1)     // position part
        .i32(2).i32(a->getId()).i32(b->getId())  // objects
        .f32(100).f32(50);                     // center
    EXPECT_EQ(hex(recordOf(*blur).bytes()), hex(expected.bytes));
    BlueBlur* copy = registryRoundTrip<BlueBlur>(game, *blur);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(BlueBlur::peekInstance(), copy);
    ASSERT_EQ(copy->objects.size(), 2u);
    EXPECT_EQ(copy->objects[0], a);
    EXPECT_EQ(copy->objects[1], b);
    EXPECT_EQ(copy->center.x, 100.0f);

    // Cut short or naming no object: an error.
    expectCutRecordRaises(*blur, 3);
    // b's id with its high byte 0x7F: no such object.
    expectLinkRefused(game, recordOf(*blur).bytes(), 12, (b->getId() & 0x00FFFFFFu) | 0x7F000000u);
}

}  // namespace
