/*
 * Drives burst and gravity missiles frame by frame and checks their flight, their ends and their
 * stream form. launch() builds a missile and delivers its construction message, after which
 * game.stepOne() advances it by one frame. Collisions are fed straight into onCollide(), kills go
 * through destroyWith(), and the effects left behind are looked up in the match with objectsOf().
 * Stream checks build the expected bytes by hand, then read records back whole and cut short.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ulk/bbuffer.h"
#include "zorvan/actors/Gravity.h"
#include "zorvan/actors/MineBurst.h"
#include "zorvan/actors/Missile.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/IPlayer.h"
#include "zorvan/core/Message.h"
#include "zorvan/actors/support/ActorKit.h"
#include "zorvan/actors/support/EnemyKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

class MissileTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the reset acts after the match has been
    // constructed.
    MissileTest() { resetGlobals(); }

    // Launched as the launchers do: position, direction, swing, then the
    // construction message.
    template <typename M>
    M* launch(const ulk::vector4& at, const ulk::vector4& dir, const ulk::vector4& swing = ulk::vector4(0, 0, 0, 1),
              bool follow = false) {
        M* m = new M(follow);
        m->setPosition(at);
        m->setDirection(dir);
        m->swing = swing;
        // Position, direction and swing must all be in place by now: handling the message fixes
        // start, swingEnd and acceleration from them.
        m->processMessages();
        return m;
    }
    EnemyMatch game;
};

TEST_F(MissileTest, NewMissileHasItsBodyLifeAndDefaults) {
    BurstMissile* m = new BurstMissile(true);
    EXPECT_EQ(m->getKind(), 0x402);
    EXPECT_EQ(m->getLife(), 3.0f);
    // The box reaches 30 ahead along x and 10 to each side, so its centre lies 15 ahead of the
    // missile's position. The detonation point checked further down depends on that offset.
    EXPECT_EQ(bitsOf(m->box), bitsOf(ulk::Box(ulk::vector4(30, 10, 10, 1), ulk::vector4(0, -10, -10, 1))));
    EXPECT_EQ(m->frame, 0);
    EXPECT_EQ(m->trailLength, 30.0f);
    EXPECT_EQ(m->swingFrames, 30);
    EXPECT_TRUE(m->followStage);
    EXPECT_EQ(m->getFractionCount(), 0);
    EXPECT_EQ(m->getExplodeCount(), 1);
    EXPECT_EQ(m->getParent(), getGlobals());
}

TEST_F(MissileTest, ConstructionFixesTheGlideAndAcceleratesAlongTheFacing) {
    BurstMissile* m = launch<BurstMissile>(ulk::vector4(10, 20, 0, 1), ulk::vector4(0, -1, 0, 0),
                                           ulk::vector4(50, 0, 0, 1));
    EXPECT_EQ(bitsOf(m->start), bitsOf(ulk::vector4(10, 20, 0, 1)));
    // The end point is the launch position plus the swing as an offset: 10 + 50 gives 60 in x,
    // while w stays 1 and is not summed.
    EXPECT_EQ(bitsOf(m->swingEnd), bitsOf(ulk::vector4(60, 20, 0, 1)));
    EXPECT_NEAR(m->acceleration.y, -0.04f, 1e-6f);
    EXPECT_EQ(m->acceleration.w, 0.0f);
}

TEST_F(MissileTest, SwingIsAppliedWithASineEaseOverThirtyFrames) {
    // Flying along z, the whole y offset comes from the swing.
    BurstMissile* m = launch<BurstMissile>(ulk::vector4(0, 0, 0, 1), ulk::vector4(0, 0, 1, 0),
                                           ulk::vector4(0, 100, 0, 1));
    // Thirty frames sweep a quarter turn, 3 degrees a frame. After 15 frames the angle is 45
    // degrees, so the offset is 100 x 0.7071, about 70.71.
    for (int f = 1; f <= 15; ++f) game.stepOne(m);
    EXPECT_NEAR(m->getRelativePosition().y, 100 * std::sin(3.14159265f / 4), 1e-3f);
    for (int f = 16; f <= 30; ++f) game.stepOne(m);
    EXPECT_NEAR(m->getRelativePosition().y, 100.0f, 1e-3f);
    const float after = m->getRelativePosition().y;
    for (int f = 31; f <= 40; ++f) game.stepOne(m);
    // Exact equality is possible because nothing at all is added in y once the swing has ended at
    // frame 30.
    EXPECT_EQ(m->getRelativePosition().y, after);
    EXPECT_EQ(m->getRelativePosition().x, 0.0f);
    EXPECT_GT(m->getRelativePosition().z, 0.0f);  // its own flight
}

TEST_F(MissileTest, ZeroSwingFliesStraight) {
    BurstMissile* m = launch<BurstMissile>(ulk::vector4(0, 0, 0, 1), ulk::vector4(0, 0, 1, 0));
    for (int f = 1; f <= 40; ++f) game.stepOne(m);
    EXPECT_EQ(m->getRelativePosition().x, 0.0f);
    EXPECT_EQ(m->getRelativePosition().y, 0.0f);
}

TEST_F(MissileTest, TrailGrowsToOneHundredTwenty) {
    BurstMissile* m = launch<BurstMissile>(ulk::vector4(-400, 0, 0, 1), ulk::vector4(0, 0, 1, 0));
    m->setMaxSpeed(0);  // stays in the play box
    game.stepOne(m);
    EXPECT_EQ(m->trailLength, 31.0f);
    // One unit is added a frame: 30 at launch plus 90 frames makes 120. The step after that shows
    // the cap holding while frame goes on counting to 91.
    for (int f = 2; f <= 90; ++f) game.stepOne(m);
    EXPECT_EQ(m->trailLength, 120.0f);
    game.stepOne(m);
    EXPECT_EQ(m->trailLength, 120.0f);
    EXPECT_EQ(m->frame, 91);
}

TEST_F(MissileTest, FollowingTheStageAddsTheScroll) {
    getGlobals()->scroll = ulk::vector4(0, -2, 0, 0);
    BurstMissile* drifting = launch<BurstMissile>(ulk::vector4(0, 0, 0, 1), ulk::vector4(0, 0, 1, 0),
                                                  ulk::vector4(0, 0, 0, 1), true);
    BurstMissile* still = launch<BurstMissile>(ulk::vector4(0, 0, 0, 1), ulk::vector4(0, 0, 1, 0));
    game.stepOne(drifting);
    game.stepOne(still);
    EXPECT_EQ(drifting->getRelativePosition().y, -2.0f);
    EXPECT_EQ(still->getRelativePosition().y, 0.0f);
}

TEST_F(MissileTest, LeavingThePlayBoxVanishesWithoutDetonating) {
    BurstMissile* m = launch<BurstMissile>(ulk::vector4(499.5f, 0, 0, 1), ulk::vector4(1, 0, 0, 0));
    m->setVel(ulk::vector4(1, 0, 0, 0));
    game.stepOne(m);
    EXPECT_TRUE(m->isDead());
    // Dead without being destroyed is what tells vanishing from being shot: detonation belongs to
    // the destroy path, so no burst may appear.
    EXPECT_FALSE(m->isDestroyed());
    EXPECT_TRUE(objectsOf<MineBurst>(game).empty());
}

TEST_F(MissileTest, BurstMissileShotByAPlayerCreditsItAndDetonates) {
    BurstMissile* m = launch<BurstMissile>(ulk::vector4(100, 0, 0, 1), ulk::vector4(0, 1, 0, 0));
    m->chargeBonus = 7;
    Ship* ship = new Ship(0, nullptr, ulk::vector4(0, 400, 0, 1));
    destroyWith(m, ship, 0);
    EXPECT_EQ(ship->charge, 7.0f);
    const std::vector<MineBurst*> bursts = objectsOf<MineBurst>(game);
    ASSERT_EQ(bursts.size(), 1u);
    // The body's centre, 15 ahead along the facing.
    EXPECT_NEAR(bursts[0]->getPosition().x, 100.0f, 0.05f);
    EXPECT_NEAR(bursts[0]->getPosition().y, 15.0f, 0.05f);
    EXPECT_EQ(bursts[0]->radius, 50.0f);
    EXPECT_EQ(bursts[0]->duration, 30);
}

TEST_F(MissileTest, DetonatesWhateverTheDestroyValue) {
    BurstMissile* burst = launch<BurstMissile>(ulk::vector4(0, 0, 0, 1), ulk::vector4(1, 0, 0, 0));
    destroyWith(burst, nullptr, 1);
    EXPECT_EQ(objectsOf<MineBurst>(game).size(), 1u);
    GravityMissile* gravity = launch<GravityMissile>(ulk::vector4(30, 40, 25, 1), ulk::vector4(1, 0, 0, 0));
    destroyWith(gravity, nullptr, 1);
    const std::vector<Gravity*> wells = objectsOf<Gravity>(game);
    ASSERT_EQ(wells.size(), 1u);
    // The well opens at the missile's own position, not at the centre of its body 15 ahead, so x
    // stays 30. Its z is flattened from 25 to 0.
    EXPECT_EQ(bitsOf(wells[0]->getPosition()), bitsOf(ulk::vector4(30, 40, 0, 1)));
    EXPECT_EQ(wells[0]->radius, 200.0f);
}

TEST_F(MissileTest, TouchingASolidThatIsNotDebrisDestroysItInThePartnersName) {
    struct Case {
        uint16_t kind;
        bool destroyed;
    } cases[] = {{0x404, true}, {0x401, true}, {0x402, true}, {0xC02, false}, {0x010, false}};
    for (const Case& c : cases) {
        BurstMissile* m = launch<BurstMissile>(ulk::vector4(0, 0, 0, 1), ulk::vector4(1, 0, 0, 0));
        Partner* partner = new Partner(c.kind);
        CollideMessage hit;
        hit.sender = partner;
        hit.receiver = m;
        // The handler does not kill at once: it queues a destroy message on the missile itself, so
        // the queue's last entry is what has to be examined. The emptiness test comes first, since
        // back() on an empty vector is undefined.
        m->onCollide(&hit);
        const std::vector<Message*>& queue = m->getMessages();
        const bool sent = !queue.empty() && queue.back()->getType() == Message::kDestroy;
        EXPECT_EQ(sent, c.destroyed) << c.kind;
        if (sent) {
            EXPECT_EQ(queue.back()->sender, partner);
            EXPECT_EQ(static_cast<DestroyMessage*>(queue.back())->value, 0u);
        }
    }
}

TEST_F(MissileTest, StreamFormAndRegistryRoundTrips) {
    BurstMissile* m = launch<BurstMissile>(ulk::vector4(1, 2, 0, 1), ulk::vector4(1, 0, 0, 0),
                                           ulk::vector4(0, 10, 0, 1), true);
    game.stepOne(m);
    ulk::bbuffer base;
    // The qualified call writes just the inherited part. Taking it from the same object after the
    // same step leaves only the missile's own fields to spell out: trailLength is 30 + 1, and
    // swingEnd is start (1, 2) plus swing (0, 10), giving (1, 12).
    m->Missile::Base::serialize(base);
    const std::vector<char> expected = concatBytes(base.bytes(), Bytes()
                                                                     .i32(1)                 // frame
                                                                     .f32(31)                // trailLength
                                                                     .vec4(0, 10, 0, 1)      // swing
                                                                     .vec4(1, 2, 0, 1)       // start
                                                                     .vec4(1, 12, 0, 1)      // swingEnd
                                                                     .i32(30)                // swingFrames
                                                                     .f32(m->lastSine)       // lastSine
                                                                     .u8(1)                  // followStage
                                                                     .bytes);
    EXPECT_EQ(hex(serialized(*m)), hex(expected));
    // One frame is 3 degrees of the sweep, so the sine remembered after the first step is about
    // 0.0523.
    EXPECT_EQ(m->lastSine, std::sin(3.0f * 3.14159265f / 180.0f));

    BurstMissile* copy = registryRoundTrip<BurstMissile>(game, *m);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->frame, 1);
    EXPECT_TRUE(copy->followStage);
    GravityMissile* g = launch<GravityMissile>(ulk::vector4(0, 0, 0, 1), ulk::vector4(1, 0, 0, 0));
    ASSERT_NE(registryRoundTrip<GravityMissile>(game, *g), nullptr);

    EXPECT_EQ(recordName(*g), "class zorvan::GravityMissile");
    EXPECT_EQ(recordName(*m), "class zorvan::BurstMissile");
}

TEST_F(MissileTest, TruncatedMissileRecordRaises) {
    GravityMissile* g = launch<GravityMissile>(ulk::vector4(0, 0, 0, 1), ulk::vector4(1, 0, 0, 0));
    std::vector<char> all = serialized(*g);
    all.pop_back();
    ulk::bbuffer cut;
    cut.write(all.data(), static_cast<int32_t>(all.size()));
    clearLinkageQueue();
    // Braces are needed here: GravityMissile(cut) as a statement would declare a new variable
    // called cut instead of constructing from the buffer.
    EXPECT_THROW(GravityMissile{cut}, Error);
    clearLinkageQueue();
}

}  // namespace
