/*
 * Checks the lock-on marker: its record, its shrinking onto the target, its fading in, its sound
 * and the conditions that end it. Markers are created through a TCache and live in a set that the
 * Drawer updates; one onUpdate() call steps the live markers and hands finished ones back to the
 * cache. Target and owner are set after creation, and each must be present and alive at the next
 * update for the marker to go on.
 */
#include <gtest/gtest.h>

#include "ulk/bbuffer.h"
#include "zorvan/actors/ActorServices.h"
#include "zorvan/actors/LockOnMarker.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/TCache.h"
#include "zorvan/core/support/TestMatch.h"
#include "zorvan/actors/support/PlayerKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

class LockOn : public ::testing::Test {
protected:
    // The resource is global state. Left in place, it would go on receiving sounds from markers
    // made in later tests.
    void TearDown() override { setActorResource(nullptr); }

    LockOnMarker* mark(Solid* target, GameObject* owner) {
        LockOnMarker* m = TCache<LockOnMarker>::getInstance().create();
        m->target = target;
        m->owner = owner;
        return m;
    }
    // Updates the marker set alone; other objects handle their messages only when a test settles
    // them.
    void stepSet() { LockOnMarker::Drawer::getInstance()->onUpdate(nullptr); }
    size_t liveCount() {
        // There may be no set yet, in which case the pointer is null and the count is 0.
        ParticleSet<LockOnMarker>* set = ParticleSet<LockOnMarker>::peekInstance();
        return set ? set->live.size() : 0;
    }

    TestMatch game;
};

TEST_F(LockOn, StreamFormIsTheParticlePartThenTargetOwnerAndSize) {
    Sphere& enemy = *new Sphere(ulk::vector4(10, 20, 0, 1), 5);
    Probe& ship = *new Probe();
    LockOnMarker* m = mark(&enemy, &ship);
    // Written straight into the field, so the scale in the record still shows the 120 from the
    // constructor. The two differ until an update runs.
    m->size = 44;
    ulk::bbuffer b;
    m->serialize(b);
    Bytes expected;
    expected.i32(m->getId())
        .vec4(0, 0, 0, 1)          // position
        .vec4(0, 0, 0, 1)          // rotate
        .vec4(120, 120, 120, 1)    // scale set by the constructor
        .mat(m->matrix)            // matrix as last built
        .u8(1)                     // matrix dirty
        .u8(0)                     // dead
        .i32(enemy.getId())        // target
        .i32(ship.getId())         // owner
        .f32(44);                  // size
    EXPECT_EQ(hex(b.bytes()), hex(expected.bytes));
}

TEST_F(LockOn, DrawerRoundTripKeepsTheMarkersSizeAndRelinksThem) {
    Sphere& enemy = *new Sphere(ulk::vector4(10, 20, 0, 1), 5);
    Probe& ship = *new Probe();
    LockOnMarker* m = mark(&enemy, &ship);
    for (int i = 0; i < 4; ++i) stepSet();
    // Size falls by 8 per update: 120 - 4 * 8 = 88, and the copy's next update gives 80.
    ASSERT_EQ(m->size, 88.0f);

    LockOnMarker::Drawer* original = LockOnMarker::Drawer::getInstance();
    settleAll(game.getObjects());
    LockOnMarker::Drawer* copy = registryRoundTrip<LockOnMarker::Drawer>(game, *original);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->live.size(), 1u);
    LockOnMarker* read = copy->live[0];
    EXPECT_EQ(read->getId(), m->getId());
    // The ids lead back to the live objects of this match, so the pointers are the same, not
    // merely equal in content.
    EXPECT_EQ(read->target, &enemy);
    EXPECT_EQ(read->owner, &ship);
    EXPECT_EQ(copy->findItem(m->getId()), read);
    EXPECT_EQ(copy->findItem(0), nullptr);
    // The shrinking goes on from the size read.
    copy->onUpdate(nullptr);
    EXPECT_EQ(read->size, 80.0f);
}

TEST_F(LockOn, ShrinksOntoTheTargetsCentreInThirteenFramesAndFadesIn) {
    Sphere& enemy = *new Sphere(ulk::vector4(10, 20, 0, 1), 5);
    Probe& ship = *new Probe();
    LockOnMarker* m = mark(&enemy, &ship);
    BatchRecord record;
    m->writeMatrix(record);
    EXPECT_EQ(record.color[3], 0);
    int frames = 0;
    // The cap of 100 ends the loop if the size stops falling, so that a failure does not hang the
    // run.
    while (m->size > 20 && frames < 100) {
        stepSet();
        ++frames;
    }
    // Twelve updates give 120 - 96 = 24. The thirteenth would give 16 and is held at 20.
    EXPECT_EQ(frames, 13);
    EXPECT_EQ(bitsOf(m->getScale()), bitsOf(ulk::vector4(20, 20, 20, 1)));
    EXPECT_EQ(bitsOf(m->getPosition()), bitsOf(ulk::vector4(10, 20, 0, 1)));
    m->writeMatrix(record);
    // Alpha grows as the marker shrinks: 255 * (120 - 20) / 120 = 212.5, cut to 212.
    EXPECT_EQ(record.color[3], 212);
    EXPECT_EQ(record.color[0], 255);

    enemy.moveTo(ulk::vector4(-3, 4, 5, 1));
    // One update is enough to bring the marker to the target's new centre, and the size stays at
    // its lower limit.
    stepSet();
    EXPECT_EQ(m->size, 20.0f);
    EXPECT_EQ(bitsOf(m->getPosition()), bitsOf(ulk::vector4(-3, 4, 5, 1)));

    // A size above the start one (from a stream) gives alpha 0, not a wrap.
    m->size = 500;
    m->writeMatrix(record);
    EXPECT_EQ(record.color[3], 0);
}

TEST_F(LockOn, DiesWhenTargetOrOwnerIsGoneOrDead) {
    Sphere& enemy = *new Sphere(ulk::vector4(0, 0, 0, 1), 5);
    Probe& ship = *new Probe();
    Probe& ray = *new Probe();
    Sphere& other = *new Sphere(ulk::vector4(0, 0, 0, 1), 5);
    LockOnMarker* ownerDies = mark(&enemy, &ray);
    LockOnMarker* targetDies = mark(&other, &ship);
    LockOnMarker* noTarget = mark(nullptr, &ship);
    LockOnMarker* lives = mark(&enemy, &ship);
    (void)ownerDies;
    (void)targetDies;
    (void)noTarget;
    game.sync().sendKillMessage(nullptr, &ray);
    game.sync().sendKillMessage(nullptr, &other);
    // The kills must be processed before the update, which looks at whether target and owner are
    // dead.
    settleAll(game.getObjects());
    const size_t freeBefore = TCache<LockOnMarker>::getInstance().getFreeCount();
    stepSet();
    ASSERT_EQ(liveCount(), 1u);
    EXPECT_EQ(LockOnMarker::Drawer::getInstance()->live[0], lives);
    // Three markers went back to the cache, so their pointers must not be used after the update.
    EXPECT_EQ(TCache<LockOnMarker>::getInstance().getFreeCount(), freeBefore + 3);
}

TEST_F(LockOn, EveryNewMarkerPlaysTheLockSoundOnChannelFive) {
    boost::intrusive_ptr<RecordingResource> resource(new RecordingResource());
    setActorResource(resource);
    mark(nullptr, nullptr);
    mark(nullptr, nullptr);
    ASSERT_EQ(resource->played.size(), 2u);
    EXPECT_EQ(resource->played[0], "lock.wav 5 0");

    // A marker read from a stream is silent.
    ulk::bbuffer b;
    // No update may run before this: a marker without a target would be dropped and live[0] would
    // be gone.
    LockOnMarker::Drawer::getInstance()->live[0]->serialize(b);
    clearLinkageQueue();
    LockOnMarker* read = TCache<LockOnMarker>::getInstance().create(b);
    EXPECT_EQ(resource->played.size(), 2u);
    read->release();
    clearLinkageQueue();
}

TEST_F(LockOn, TruncatedRecordIsAnError) {
    LockOnMarker* m = mark(nullptr, nullptr);
    ulk::bbuffer b;
    m->serialize(b);
    std::vector<char> bytes = b.bytes();
    // The record ends in target, owner and size, 4 bytes each. The cuts leave 3 bytes of the size,
    // none of it, and 3 bytes of the target.
    for (size_t cut : {bytes.size() - 1, bytes.size() - 4, bytes.size() - 9}) {
        ulk::bbuffer shortBuffer;
        shortBuffer.write(bytes.data(), cut);
        // A read that fails part way may already have queued links, so each attempt starts with an
        // empty queue.
        clearLinkageQueue();
        EXPECT_THROW(TCache<LockOnMarker>::getInstance().create(shortBuffer), Error) << cut;
    }
    clearLinkageQueue();
}

}  // namespace
