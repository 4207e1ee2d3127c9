/*
 * Fires single blaster shots into a TestMatch and steps them by hand, checking motion, damage,
 * removal and the stored form. fire() places a shot and handles its pending messages, stepObject()
 * advances it one frame, and the spheres record the hits they receive. A hit reaches a sphere only
 * when that sphere processes its messages, so the tests do this before they look at the damage.
 * Explosions are counted through the shared particle set.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ulk/bbuffer.h"
#include "zorvan/actors/Blaster.h"
#include "zorvan/actors/Sprites.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/support/TestMatch.h"
#include "zorvan/actors/support/PlayerKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

class BlasterTest : public ::testing::Test {
protected:
    void SetUp() override { resetGlobals(); }

    Blaster* fire(const ulk::vector4& at, GameObject* owner, const ulk::vector4& d = ulk::vector4(1, 0, 0, 1)) {
        Blaster* b = new Blaster(d, owner);
        b->setPosition(at);
        // Messages waiting from the creation are handled here, so the first step of a test begins
        // with a settled shot.
        b->processMessages();
        return b;
    }
    size_t cubes() {
        // A null set counts as zero, so tests that expect no explosion need not create one.
        ParticleSet<CubeExplode>* set = ParticleSet<CubeExplode>::peekInstance();
        return set ? set->live.size() : 0;
    }

    TestMatch game;
};

TEST_F(BlasterTest, StreamFormAfterThePositionPart) {
    Probe* owner = new Probe();
    Blaster* b = fire(ulk::vector4(1, 2, 3, 1), owner, ulk::vector4(0, 1, 0, 1));
    // Speed and age get values unlike their neighbours, so that two swapped fields would show in
    // the bytes.
    b->speed = 0.5f;
    b->age = 7;
    ulk::bbuffer out;
    b->serialize(out);
    Bytes expected;
    expected.gameObject(b->getId())
        .vec4(1, 2, 3, 1)   // position
        .mat(b->matrix)     // matrix
        .u8(1)              // matrix dirty
        .i32(owner->getId())
        .vec4(0, 1, 0, 1)   // direction
        .f32(0.5f)          // speed
        .f32(0.02f)         // acceleration
        .i32(7);            // age
    EXPECT_EQ(hex(out.bytes()), hex(expected.bytes));
    EXPECT_EQ(b->getKind(), 0x08);
    EXPECT_EQ(b->getDrawPriority(), 1.0f);
    EXPECT_EQ(b->getOwner(), owner);
}

TEST_F(BlasterTest, RegistryRoundTripRelinksTheOwner) {
    Probe* owner = new Probe();
    Blaster* b = fire(ulk::vector4(1, 2, 3, 1), owner);
    stepObject(*b);
    Blaster* copy = registryRoundTrip<Blaster>(game, *b);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->owner, owner);
    EXPECT_EQ(copy->age, 1);

    // An owner id of no object fails the read. The record is written while
    // the owner still lives: writing reads its id.
    ulk::bbuffer record;
    SerializeObject(record, *b);
    game.releaseObject(owner);
    // The queue is cleared before the read, so that no link left by an earlier read is mixed in,
    // and again after the failed one.
    clearLinkageQueue();
    // Reading the record succeeds; the missing owner is noticed only when links are resolved. The
    // object therefore exists and has to be released here.
    GameObject* orphan = DeserializeObject(record);
    EXPECT_THROW(orphan->reconstructLinkage(), Error);
    orphan->release();
    clearLinkageQueue();
}

// Speed grows before the move, so the distance is 0.02 * (1 + 2 + ... + 50) = 25.5. Moving first
// would give 24.5, well outside the tolerance.
TEST_F(BlasterTest, SpeedGrowsByTheAccelerationEveryFrame) {
    Blaster* b = fire(ulk::vector4(0, 0, 0, 1), nullptr);
    const int n = 50;
    for (int i = 0; i < n; ++i) stepObject(*b);
    EXPECT_NEAR(b->speed, 0.02f * n, 1e-5);
    EXPECT_NEAR(b->getPosition().x, 0.01f * n * (n + 1), 1e-3);
    EXPECT_EQ(b->getPosition().y, 0.0f);
    // A cube explosion every fifth frame.
    EXPECT_EQ(cubes(), static_cast<size_t>(n / 5));
}

TEST_F(BlasterTest, DamagesAShipInEveryFrameOfOverlapAndFliesOn) {
    Probe* owner = new Probe();
    Sphere* ship = new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0x401);
    // Three steps move the shot by only 0.02 + 0.04 + 0.06 = 0.12, so it stays inside the sphere
    // of radius 5 and does 1 damage per frame. The owner counts as sender, the shot itself as
    // source.
    Blaster* b = fire(ulk::vector4(-2, 0, 0, 1), owner);
    for (int i = 0; i < 3; ++i) {
        stepObject(*b);
        ship->processMessages();
    }
    EXPECT_FALSE(b->isDead());
    ASSERT_EQ(ship->senders.size(), 3u);
    EXPECT_EQ(ship->damage, 3.0f);
    EXPECT_EQ(ship->senders[0], owner);
    EXPECT_EQ(ship->sources[0], b);
}

TEST_F(BlasterTest, SparesItsOwnerTheOwnersGroupAndDebris) {
    // All three spheres reach over the origin, so the shot overlaps each of them and only the
    // rules for owner, group and debris can keep the damage at 0.
    Sphere* owner = new Sphere(ulk::vector4(0, 0, 0, 1), 5);
    Sphere* wingman = new Sphere(ulk::vector4(0, 3, 0, 1), 5);
    wingman->setGroup(owner->getGroup());
    Piece* debris = new Piece(ulk::vector4(0, -3, 0, 1), 5);
    Blaster* b = fire(ulk::vector4(0, 0, 0, 1), owner);
    stepObject(*b);
    settleAll(game.getObjects());
    EXPECT_EQ(owner->damage, 0.0f);
    EXPECT_EQ(wingman->damage, 0.0f);
    EXPECT_EQ(debris->damage, 0.0f);
    EXPECT_FALSE(b->isDead());
    // The piece below is shoved by 0.2 along the contact normal, in the plane.
    EXPECT_NEAR(std::hypot(debris->vel.x, debris->vel.y), 0.2f, 1e-5);
    EXPECT_GT(std::fabs(debris->vel.y), 0.19f);
    EXPECT_EQ(debris->vel.z, 0.0f);
    EXPECT_EQ(debris->vel.w, 1.0f);
}

TEST_F(BlasterTest, TerrainDestroysItWithThreeCubeExplosions) {
    // The sphere at x = 3 with radius 5 already covers the starting point, so the first step makes
    // contact.
    new Sphere(ulk::vector4(3, 0, 0, 1), 5, 0x404);
    Blaster* b = fire(ulk::vector4(0, 0, 0, 1), nullptr);
    stepObject(*b);  // the destroy message is handled in the same pass
    EXPECT_TRUE(b->isDestroyed());
    EXPECT_TRUE(b->isDead());
    EXPECT_EQ(cubes(), 3u);
}

TEST_F(BlasterTest, LeavingThePlayBoxRemovesItWithoutExplosions) {
    // The first step adds 0.02 and takes x from 499.99 to 500.01. The shot is then dead but not
    // destroyed, the state that goes without explosions.
    Blaster* b = fire(ulk::vector4(499.99f, 0, 0, 1), nullptr);
    stepObject(*b);
    EXPECT_TRUE(b->isDead());
    EXPECT_FALSE(b->isDestroyed());
    EXPECT_EQ(cubes(), 0u);
}

TEST_F(BlasterTest, TruncatedRecordIsAnError) {
    Blaster* b = fire(ulk::vector4(0, 0, 0, 1), nullptr);
    ulk::bbuffer record;
    SerializeObject(record, *b);
    std::vector<char> bytes = record.bytes();
    ulk::bbuffer cut;
    // Two bytes short cuts into the age, the last field. Here the read itself throws, so there is
    // no object to release, but links may already be queued and are cleared.
    cut.write(bytes.data(), static_cast<int32_t>(bytes.size() - 2));
    clearLinkageQueue();
    EXPECT_THROW(DeserializeObject(cut), Error);
    clearLinkageQueue();
}

}  // namespace
