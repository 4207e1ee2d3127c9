/*
 * Checks a bolt with its fin under two controllers: both slide it 60 units in 30 frames, after
 * which one accelerates it straight on and the other first steers it towards a ship. The frame
 * numbers a controller stores are absolute, so the tests count ticks up to the frame before a
 * change of phase and then one more. Contacts are settled before their damage is read, and the
 * last test pins the stream layout of bolt and controller.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ulk/bbuffer.h"
#include "zorvan/actors/Bolt.h"
#include "zorvan/core/BoxModel.h"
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

class BoltTest : public ::testing::Test {
protected:
    BoltTest() { resetGlobals(); }

    // As a hatch fires it: position, direction, then the construction message.
    Bolt* fire(IControler* c, const ulk::vector4& at = ulk::vector4(0, 0, 0, 1),
               const ulk::vector4& dir = ulk::vector4(1, 0, 0, 0)) {
        return game.spawn<Bolt>(c, at, dir);
    }
    EnemyMatch game;
};

}  // namespace

TEST_F(BoltTest, NewBoltHasItsBodyAndFin) {
    Bolt* b = fire(new Bolt_Straight());
    EXPECT_EQ(b->getLife(), 2.0f);
    EXPECT_EQ(b->chargeBonus, 5.0f);
    EXPECT_EQ(bitsOf(b->box), bitsOf(ulk::Box(ulk::vector4(15, 7, 7, 1))));
    // Asserted rather than expected, because the lines below dereference it.
    ASSERT_NE(b->fin, nullptr);
    EXPECT_EQ(b->fin->getParent(), b);
    EXPECT_EQ(bitsOf(b->fin->box), bitsOf(ulk::Box(ulk::vector4(5, 10, 10, 1))));
    EXPECT_EQ(b->getFractionCount(), 1);
    EXPECT_EQ(b->getExplodeCount(), 1);
}

TEST_F(BoltTest, SlidesSixtyUnitsInThirtyFramesOnTopOfTheDrift) {
    // Starting at 100 shows that the controller stores match frames, not a count from zero: the
    // slide runs from 100 to 130.
    game.frame = 100;
    getGlobals()->scroll = ulk::vector4(0, -1, 0, 0);
    Bolt* b = fire(new Bolt_Straight(), ulk::vector4(10, 0, 0, 1));
    Bolt_Straight* c = controlerOf<Bolt_Straight>(b);
    EXPECT_EQ(c->startFrame, 100);
    EXPECT_EQ(c->endFrame, 130);
    EXPECT_NEAR(c->target.x, 70.0f, 1e-4f);
    EXPECT_EQ(c->target.w, 1.0f);
    // After 29 frames the slide is still on; the 30th ends it and already applies the first
    // acceleration.
    game.ticks(29);
    EXPECT_EQ(c->phase, 0);
    game.tick();
    EXPECT_EQ(c->phase, 1);
    // The slide's 60 (y 0.06: a direction on the x axis is kept 0.001 off
    // it), the drift, and the first acceleration, added in the same update.
    EXPECT_NEAR(b->getRelativePosition().x, 70.0f + 0.05f, 1e-3f);
    // Thirty frames of drift at -1 give the -30.
    EXPECT_NEAR(b->getRelativePosition().y, -30.0f + 0.06f, 1e-4f);
    EXPECT_NEAR(b->acceleration.x, 0.05f, 1e-6f);
    EXPECT_EQ(b->maxSpeed, 3.0f);
    // Then twice its velocity a frame: once by the controller (the velocity
    // before the step), once by itself (after it).
    game.tick();
    EXPECT_NEAR(b->getRelativePosition().x, 70.05f + 0.05f + 0.1f, 1e-3f);
    game.tick();
    // The velocity was 0.1 before this step and 0.15 after it, so the bolt gains 0.25 and reaches
    // 70.45.
    EXPECT_NEAR(b->getRelativePosition().x, 70.2f + 0.1f + 0.15f, 1e-3f);
}

TEST_F(BoltTest, RushSteersForFortyFramesAfterTheSlide) {
    Ship* ship = new Ship();
    // The slide along +x ends near x = 60, right below the ship, so steering has to turn the bolt
    // from +x towards +y.
    ship->setPosition(ulk::vector4(60, 400, 0, 1));
    game.seat(ship);
    Bolt* b = fire(new Bolt_Rush());
    Bolt_Rush* c = controlerOf<Bolt_Rush>(b);
    game.ticks(30);
    EXPECT_EQ(c->phase, 1);
    EXPECT_EQ(c->startFrame, 30);
    EXPECT_EQ(c->endFrame, 70);
    // Steering runs from frame 30 to 70, so 39 more frames are still inside it and the next one
    // ends it.
    game.ticks(39);
    EXPECT_EQ(c->phase, 1);
    EXPECT_GT(b->direction.y, 0.5f);
    game.tick();
    EXPECT_EQ(c->phase, 2);
    EXPECT_EQ(b->maxSpeed, 2.0f);
    EXPECT_NEAR(b->acceleration.y, 0.03f * b->direction.y, 1e-6f);
    // Once steering is over the direction is frozen, so five more frames must leave the same bits.
    const ulk::vector4 d = b->direction;
    game.ticks(5);
    EXPECT_EQ(bitsOf(b->direction), bitsOf(d));
}

TEST_F(BoltTest, RollsTwoDegreesAnUpdate) {
    Bolt* b = fire(new Bolt_Straight(), ulk::vector4(0, 0, 0, 1), ulk::vector4(0, 1, 0, 0));
    game.ticks(45);
    // The counter holds updates, not degrees: 45 updates at two degrees make the 90 used below.
    EXPECT_EQ(b->roll, 45);
    ulk::matrix44 expected;
    expected.translate(b->getRelativePosition());
    expected.alignToDirectionUpright(b->direction);
    // The roll must follow the alignment. The bolt flies along +y, so the two turns swapped would
    // give a different matrix.
    expected.rotateX(90);
    ulk::matrix44 m;
    b->updateMatrix(m);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i], expected.m[i], 1e-5f) << i;
}

TEST_F(BoltTest, TouchingASolidDealsFiveAndBreaks) {
    Bolt* b = fire(new Bolt_Straight());
    // Debris is the exception among solids: the bolt passes it unharmed.
    Sphere* debris = new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0xC02);
    touch(b, debris);
    game.settle();
    EXPECT_FALSE(b->isDead());
    Sphere* ship = new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0x401);
    touch(b, ship);
    game.settle();
    EXPECT_EQ(ship->damage, 5.0f);
    // The bolt is the sender itself, where a block deals its damage in the partner's name.
    EXPECT_EQ(ship->senders[0], b);
    EXPECT_TRUE(b->isDestroyed());
    // The fin follows its parent one frame later.
    game.tick();
    EXPECT_TRUE(b->fin->isDead());
}

TEST_F(BoltTest, StreamFormsAndRoundTripContinueTheSlideInStep) {
    game.frame = 7;
    // Fired along +y, the target is exactly 60 above the start, (5, 66); the 0.001 offset applies
    // to directions on the x axis.
    Bolt* b = fire(new Bolt_Rush(), ulk::vector4(5, 6, 0, 1), ulk::vector4(0, 1, 0, 0));
    game.ticks(10);
    const std::vector<char> bytes = serialized(*b);
    Bytes tail;
    tail.i32(b->fin->getId())  // fin
        .i32(10);              // roll counter
    // The bolt's own part is the last eight bytes: two 32-bit integers.
    EXPECT_EQ(hex(std::vector<char>(bytes.end() - 8, bytes.end())), hex(tail.bytes));

    Bolt_Rush* c = controlerOf<Bolt_Rush>(b);
    ulk::bbuffer cb;
    SerializeControler(cb, b->getControler());
    Bytes rec;
    rec.str("class zorvan::Bolt_Rush")
        .i32(b->getId())     // object
        .i32(7)              // start frame
        .i32(37)             // end frame
        .i32(0)              // reserved word
        .f32(c->lastEase)    // previous ease value
        .vec4(5, 6, 0, 1)    // start point
        .vec4(5, 66, 0, 1)   // target point
        .i32(0);             // phase
    EXPECT_EQ(hex(cb.bytes()), hex(rec.bytes));

    Bolt* copy = registryRoundTrip<Bolt>(game, *b);
    ASSERT_NE(copy, nullptr);
    // The fin is stored as an id and found again in the match, so the copy points at the same fin,
    // not at a second one.
    EXPECT_EQ(copy->fin, b->fin);
    EXPECT_EQ(copy->roll, 10);

    expectCutRecordRaises(*b, 5);
}
