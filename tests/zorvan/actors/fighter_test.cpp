/*
 * Spawns fighters into a small match, advances it by ticks and checks what those frames did to
 * life, flight, wings and saved bytes. A controller handed over at spawn steers the fighter, while
 * its two wing parts carry their own life, box and contacts. Tests that deal damage or contact let
 * the match settle before they look at the result, and count ticks from there. The exact tick
 * counts matter, because several checks sit right on the frame where a state changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ulk/bbuffer.h"
#include "zorvan/actors/ActorServices.h"
#include "zorvan/actors/Fighter.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/actors/support/ActorKit.h"
#include "zorvan/actors/support/EnemyKit.h"
#include "zorvan/actors/support/PlayerKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

// gtest builds a new fixture for each test. Members are constructed before the constructor body
// runs, so resetGlobals() is called with the match already in place.
class FighterTest : public ::testing::Test {
protected:
    FighterTest() { resetGlobals(); }

    Fighter* make(IControler* c, const ulk::vector4& at = ulk::vector4(0, 0, 0, 1),
                  const ulk::vector4& dir = ulk::vector4(1, 0, 0, 0)) {
        return game.spawn<Fighter>(c, at, dir);
    }
    // Degrees counterclockwise from +x, in the range -180 to 180. The tests read it near 90, far
    // from the wrap.
    float heading(Fighter* f) { return std::atan2(f->direction.y, f->direction.x) * 180.0f / 3.14159265f; }

    EnemyMatch game;
    RecordingResourceScope resource;
};

}  // namespace

TEST_F(FighterTest, NewFighterHasItsValuesAndTwoWings) {
    Fighter* f = make(new Fighter_Straight(2));
    EXPECT_EQ(f->getLife(), 5.0f);
    EXPECT_EQ(f->chargeBonus, 15.0f);
    EXPECT_EQ(f->getDrawPriority(), 1.1f);
    EXPECT_EQ(bitsOf(f->box), bitsOf(ulk::Box(ulk::vector4(-5, -12.5f, -12.5f, 1), ulk::vector4(20, 12.5f, 12.5f, 1))));
    // Wing 0 lies on the +y side (y from 2 to 25) and wing 1 mirrors it on the -y side. The
    // wing-loss test relies on this order.
    EXPECT_EQ(bitsOf(f->wings[0]->box), bitsOf(ulk::Box(ulk::vector4(-30, 2, -12.5f, 1), ulk::vector4(5, 25, 5, 1))));
    EXPECT_EQ(bitsOf(f->wings[1]->box), bitsOf(ulk::Box(ulk::vector4(-30, -25, -12.5f, 1), ulk::vector4(5, -2, 5, 1))));
    for (Fighter::Parts* w : f->wings) {
        EXPECT_EQ(w->getLife(), 2.0f);
        EXPECT_EQ(w->getParent(), f);
        EXPECT_EQ(w->getGroup(), f->getGroup());
    }
    // Life of body and wings grows by 2.5 (5 to 12.5, 2 to 5), while the charge bonus doubles.
    f->upgrade();
    EXPECT_EQ(f->getLife(), 12.5f);
    EXPECT_EQ(f->chargeBonus, 30.0f);
    EXPECT_EQ(f->accelScale, 0.5f);
    EXPECT_EQ(f->wings[1]->getLife(), 5.0f);
}

TEST_F(FighterTest, StraightFliesAtItsSpeedAlongItsDirection) {
    Fighter* f = make(new Fighter_Straight(2), ulk::vector4(0, 0, 0, 1), ulk::vector4(0, -1, 0, 0));
    game.ticks(10);
    EXPECT_NEAR(f->getRelativePosition().y, -20.0f, 1e-4f);
    EXPECT_EQ(f->frame, 10);
}

TEST_F(FighterTest, LosingAWingCripplesItAndSpinsItTowardTheMissingSide) {
    // A positive sign is a counterclockwise turn. Flying along +y, losing wing 0 gives +1 and
    // losing wing 1 gives -1.
    struct Case {
        int lost;
        float sign;
    };
    for (const Case& c : {Case{0, 1}, Case{1, -1}}) {
        Fighter* f = make(new Fighter_Straight(0), ulk::vector4(0, 0, 0, 1), ulk::vector4(0, 1, 0, 0));
        destroyWith(f->wings[c.lost], nullptr, 1);
        game.settle();
        game.tick();
        EXPECT_FALSE(f->getControler());
        // The spin grows by 0.1 a tick and is added to the heading: 90.1 after one tick, then 90.1
        // + 0.2 = 90.3 after two. After 42 ticks it would be 4.2, but it stops at exactly 3.
        EXPECT_NEAR(f->spin, 0.1f * c.sign, 1e-6f);
        EXPECT_NEAR(heading(f), 90 + 0.1f * c.sign, 1e-3f);
        game.tick();
        EXPECT_NEAR(heading(f), 90 + 0.3f * c.sign, 1e-3f);
        game.ticks(40);
        EXPECT_EQ(f->spin, 3.0f * c.sign);
        // The drift velocity bends it: (-0.01, 0) a frame after a reset.
        EXPECT_NEAR(f->velocity.x, -0.42f, 1e-4f);
    }
}

TEST_F(FighterTest, LosingBothWingsAtOnceKeepsTheSpin) {
    Fighter* f = make(new Fighter_Straight(0), ulk::vector4(0, 0, 0, 1), ulk::vector4(0, 1, 0, 0));
    destroyWith(f->wings[0], nullptr, 1);
    // Both wings go before the match settles, so neither loss is handled alone and no side wins:
    // the spin stays 0.
    destroyWith(f->wings[1], nullptr, 1);
    game.settle();
    game.ticks(5);
    EXPECT_EQ(f->spin, 0.0f);
    EXPECT_NEAR(heading(f), 90.0f, 1e-3f);
}

TEST_F(FighterTest, RammingASolidDealsTwoAndBreaksInItsName) {
    Fighter* f = make(new Fighter_Straight(0));
    Sphere* ship = new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0x401);
    touch(f, ship);
    game.settle();
    EXPECT_EQ(ship->damage, 2.0f);
    EXPECT_EQ(ship->senders[0], f);
    EXPECT_EQ(ship->sources[0], nullptr);
    EXPECT_TRUE(f->isDestroyed());
    EXPECT_EQ(resource->played, std::vector<std::string>{"explosion2.wav 1 0"});

    Fighter* g = make(new Fighter_Straight(0));
    // Kind 0xC02 is what debris pieces report. Touching it leaves the wing alive, while the 0x401
    // sphere below destroys it.
    Sphere* debris = new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0xC02);
    touch(g->wings[0], debris);
    game.settle();
    EXPECT_FALSE(g->wings[0]->isDead());
    touch(g->wings[0], ship);
    game.settle();
    EXPECT_TRUE(g->wings[0]->isDestroyed());
    // The total of 4 is 2 from the first fighter's body plus 2 from this wing.
    EXPECT_EQ(ship->damage, 4.0f);
}

TEST_F(FighterTest, RushEmergesTurnsAndAccelerates) {
    Ship* ship = new Ship();
    ship->setPosition(ulk::vector4(0, 300, 0, 1));
    game.seat(ship);
    Fighter* f = make(new Fighter_Rush(90, false));
    const uint32_t hatchGroup = f->getGroup();
    Fighter_Rush* c = dynamic_cast<Fighter_Rush*>(f->getControler().get());
    // A distance of 90 is covered in 30 ticks, 3 units a tick on average, so tick 29 must still be
    // phase 0. The group changes with the phase, and the wings have to follow it.
    game.ticks(29);
    EXPECT_EQ(c->phase, 0);
    EXPECT_EQ(f->getGroup(), hatchGroup);
    game.tick();
    EXPECT_EQ(c->phase, 1);
    EXPECT_NEAR(f->getRelativePosition().x, 90.0f, 1e-3f);
    EXPECT_NE(f->getGroup(), hatchGroup);
    EXPECT_EQ(f->wings[0]->getGroup(), f->getGroup());
    game.ticks(39);
    EXPECT_EQ(c->phase, 1);
    game.tick();
    EXPECT_EQ(c->phase, 2);
    // Phase 2 starts from rest and gains 0.1 a tick. The 101 ticks would give 10.1, so a speed
    // between 5 and 5.1 shows that the gain stops at about 5.
    EXPECT_EQ(f->velocity.length(), 0.0f);
    game.tick();
    EXPECT_NEAR(f->velocity.length(), 0.1f, 1e-5f);
    game.ticks(100);
    EXPECT_GE(f->velocity.length(), 5.0f);
    EXPECT_LT(f->velocity.length(), 5.1f);
}

TEST_F(FighterTest, RushWithoutDistanceStaysFinite) {
    // A distance of 2 is less than one average step of 3. isfinite() fails on both infinity and
    // NaN.
    Fighter* f = make(new Fighter_Rush(2, false));
    game.ticks(3);
    EXPECT_EQ(dynamic_cast<Fighter_Rush*>(f->getControler().get())->phase, 1);
    EXPECT_TRUE(std::isfinite(f->getRelativePosition().x));
}

TEST_F(FighterTest, StreamFormsAndRoundTrip) {
    Fighter* f = make(new Fighter_Rush(90, true));
    game.ticks(4);
    f->spin = 0.5f;
    const std::vector<char> bytes = serialized(*f);
    Bytes tail;
    tail.i32(f->wings[0]->getId())  // wing 0
        .i32(f->wings[1]->getId())  // wing 1
        .i32(4)                     // frame counter
        .f32(0.5f);                 // spin
    // The last 16 bytes are four 4-byte values, so this pins the end of the record whatever comes
    // before it.
    EXPECT_EQ(hex(std::vector<char>(bytes.end() - 16, bytes.end())), hex(tail.bytes));

    ulk::bbuffer b;
    SerializeControler(b, f->getControler());
    Bytes rush;
    rush.str("class zorvan::Fighter_Rush")
        .i32(f->getId())  // object
        .i32(4)           // phase counter
        .f32(90)          // emerge distance
        .u8(1)            // drift
        .i32(0);          // phase
    EXPECT_EQ(hex(b.bytes()), hex(rush.bytes));

    Fighter* s = make(new Fighter_Straight(2.5f, false));
    ulk::bbuffer sb;
    SerializeControler(sb, s->getControler());
    Bytes straight;
    straight.str("class zorvan::Fighter_Straight").i32(s->getId()).f32(2.5f).u8(0);
    EXPECT_EQ(hex(sb.bytes()), hex(straight.bytes));

    Fighter* copy = registryRoundTrip<Fighter>(game, *f);
    ASSERT_NE(copy, nullptr);
    // Wings are stored as ids, so the copy points at the same live wing and not at a duplicate.
    EXPECT_EQ(copy->wings[1], f->wings[1]);
    EXPECT_EQ(copy->spin, 0.5f);
    registryRoundTrip<Fighter::Parts>(game, *f->wings[0]);

    expectCutRecordRaises(*f, 2);
}
