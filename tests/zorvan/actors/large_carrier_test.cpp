/*
 * Tests the LargeCarrier with its six hatches and the controllers that move it and hand work to
 * the hatches. make() builds a carrier facing +y with an optional controller, and ticks then move
 * carrier, controller and hatches together. The carrier can't be hurt while a hatch is left, so
 * the damage test has to clear them in order. The stream tests write controllers as records of
 * their own, and the last test brings one to life from such a record.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "ulk/bbuffer.h"
#include "zorvan/actors/Fighter.h"
#include "zorvan/actors/HatchControler.h"
#include "zorvan/actors/Impact.h"
#include "zorvan/actors/LargeCarrier.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/actors/support/EnemyKit.h"
#include "zorvan/actors/support/PlayerKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

class LargeCarrierTest : public ::testing::Test {
protected:
    LargeCarrierTest() { resetGlobals(); }
    ~LargeCarrierTest() override { clearLinkageQueue(); }

    // The raw controller goes straight into an intrusive_ptr, so callers pass a new object and
    // never delete it. Null gives a carrier without a controller, which keeps its hatches idle.
    LargeCarrier* make(IControler* c, const ulk::vector4& dir = ulk::vector4(0, 1, 0, 0)) {
        return game.construct(new LargeCarrier(boost::intrusive_ptr<IControler>(c)), dir);
    }

    EnemyMatch game;
};

}  // namespace

TEST_F(LargeCarrierTest, SixHatchesShareTheCarriersFreshGroup) {
    LargeCarrier* lc = make(nullptr);
    EXPECT_EQ(lc->getKind(), 0x402);
    EXPECT_TRUE(lc->invincible);
    EXPECT_EQ(lc->getLife(), 70.0f);
    EXPECT_EQ(lc->chargeBonus, 100.0f);
    EXPECT_EQ(bitsOf(lc->box), bitsOf(ulk::Box(ulk::vector4(165, -50, -30, 1), ulk::vector4(245, 50, 30, 1))));
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(lc->hatches[i], nullptr);
        EXPECT_EQ(lc->hatches[i]->getParent(), lc);
        EXPECT_EQ(lc->hatches[i]->getGroup(), lc->getGroup());
    }
    // Hatches 3 to 5 sit on the other side from 0 to 2. Number 3 shows it with a negative y both
    // in its place and in its facing.
    EXPECT_EQ(bitsOf(lc->hatches[3]->getRelativePosition()), bitsOf(ulk::vector4(105, -5, 0, 1)));
    EXPECT_EQ(lc->hatches[3]->direction.y, -1.0f);
    for (BoxModel* p : lc->parts) EXPECT_EQ(p->getParent(), lc);
    // Each carrier takes a group of its own. With a shared number, pieces of two carriers would
    // count as one unit.
    LargeCarrier* other = make(nullptr);
    EXPECT_NE(other->getGroup(), lc->getGroup());

    // Life and bonus double, 70 to 140 and 100 to 200, and the upgrade is passed on to the
    // hatches.
    lc->upgrade();
    EXPECT_EQ(lc->getLife(), 140.0f);
    EXPECT_EQ(lc->chargeBonus, 200.0f);
    EXPECT_TRUE(lc->hatches[0]->upgraded);
}

TEST_F(LargeCarrierTest, ImmuneUntilTheLastHatchIsGone) {
    LargeCarrier* lc = make(nullptr);
    hitWith(lc, nullptr, 5);
    game.tick();
    EXPECT_EQ(lc->getLife(), 70.0f);
    // Five of six hatches go and the carrier must still be immune. settle() carries out the
    // destruction, and the tick after it is what lets the carrier take notice.
    for (int i = 0; i < 5; ++i) destroyWith(lc->hatches[i], nullptr, 1);
    game.settle();
    game.tick();
    EXPECT_TRUE(lc->invincible);
    destroyWith(lc->hatches[5], nullptr, 1);
    game.settle();
    game.tick();
    EXPECT_FALSE(lc->invincible);
    // Lost hatches leave null slots in the array, so code that walks it has to check each one.
    for (LargeHatch* h : lc->hatches) EXPECT_EQ(h, nullptr);
    // The yellow flash, eased once in the same update it came.
    EXPECT_GT(lc->glowColor.x, 1.5f);
    // The same hit that did nothing at the start now costs 5 of the 70.
    hitWith(lc, nullptr, 5);
    game.tick();
    EXPECT_EQ(lc->getLife(), 65.0f);

    destroyWith(lc, nullptr, 0);
    game.settle();
    EXPECT_EQ(game.all<BigImpact>().size(), 1u);
}

TEST_F(LargeCarrierTest, FighterControllerStaggersItsHatchesAndGlidesIn) {
    LargeCarrier* lc = make(new LargeCarrier_GenFighter());
    // Both sides use the same three delays, 50 frames apart, so hatches open in pairs: 0 with 3, 1
    // with 4, 2 with 5.
    const int32_t waits[6] = {200, 250, 300, 200, 250, 300};
    for (int i = 0; i < 6; ++i) {
        Hatch_GenRushFighter* c = dynamic_cast<Hatch_GenRushFighter*>(lc->hatches[i]->getControler().get());
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->wait, waits[i]);
        EXPECT_EQ(c->interval, 150);
    }
    // A wait of 200 means 200 full frames closed. The hatch opens in the frame after them, and the
    // second pair is still shut then.
    game.ticks(200);
    EXPECT_FALSE(lc->hatches[0]->isOpen);
    game.tick();  // 201st
    EXPECT_TRUE(lc->hatches[0]->isOpen);
    EXPECT_TRUE(lc->hatches[3]->isOpen);
    EXPECT_FALSE(lc->hatches[1]->isOpen);

    LargeCarrier_GenFighter* c = dynamic_cast<LargeCarrier_GenFighter*>(lc->getControler().get());
    EXPECT_EQ(c->frame, 201);
    EXPECT_EQ(c->target.y, 500.0f);
    game.ticks(98);  // 299
    // The glide follows a quarter sine over 300 frames: frame 299 stands at 89.7 degrees, about
    // 499.99 of the 500. The comparison is exact, so the factors are multiplied as floats in this
    // very order; regrouping them may change the last bit.
    const float a = 299.0f * (1.0f / 300.0f) * 90.0f * (3.14159265f / 180.0f);
    EXPECT_EQ(lc->getRelativePosition().y, 500.0f * std::sin(a));
    // Frame 300 completes the glide, and the controller's speed goes from 0 to 0.005.
    game.tick();
    EXPECT_FLOAT_EQ(c->speed, 0.005f);
    EXPECT_GE(game.all<Fighter>().size(), 2u);  // hatches 0 and 3 at 251
}

TEST_F(LargeCarrierTest, StreamFormsRoundTripsAndCutRecords) {
    LargeCarrier* lc = make(new LargeCarrier_GenFighter());
    game.ticks(3);
    const std::vector<char> bytes = serialized(*lc);
    Bytes tail;
    // Hatches and hull parts are written as ids, hatches first. Three ticks since construction
    // give burnerFrame 3.
    for (LargeHatch* h : lc->hatches) tail.i32(h->getId());  // hatches
    for (BoxModel* p : lc->parts) tail.i32(p->getId());      // hull parts
    tail.i32(3)                                               // burnerFrame
        .u8(0);                                               // reserved
    EXPECT_EQ(hex(std::vector<char>(bytes.end() - tail.bytes.size(), bytes.end())), hex(tail.bytes));

    LargeCarrier_GenFighter* c = dynamic_cast<LargeCarrier_GenFighter*>(lc->getControler().get());
    ulk::bbuffer cb;
    SerializeControler(cb, lc->getControler());
    // The controller is stored with its class name in front and the carrier as an id. Speed is
    // still 0 because the glide is running.
    Bytes rec;
    rec.str("class zorvan::LargeCarrier_GenFighter")
        .i32(lc->getId())  // carrier
        .vec4(0, 0, 0, 1)  // start
        .vec4(0, 500, 0, 1)  // target
        .f32(0)            // speed
        .i32(3);           // frame
    EXPECT_EQ(hex(cb.bytes()), hex(rec.bytes));
    (void)c;

    LargeCarrier* copy = registryRoundTrip<LargeCarrier>(game, *lc);
    ASSERT_NE(copy, nullptr);
    // The stored id leads back to the living hatch, so original and copy share it.
    EXPECT_EQ(copy->hatches[4], lc->hatches[4]);

    expectCutRecordRaises(*lc, 1);

    // The sideways controller exists only in records.
    Bytes side;
    side.str("class zorvan::LargeCarrier_GenMissileShell")
        .i32(0)               // no carrier yet
        .vec4(450, 0, 0, 1)   // offset
        .i32(7)               // frame
        .u8(1);               // leftSide
    ulk::bbuffer sb;
    sb.write(side.bytes.data(), side.bytes.size());
    clearLinkageQueue();
    // No links are resolved before writing again, so the carrier id 0 passes through untouched and
    // the bytes must match exactly.
    boost::intrusive_ptr<IControler> read = DeserializeControler(sb);
    ulk::bbuffer again;
    SerializeControler(again, read);
    EXPECT_EQ(hex(again.bytes()), hex(side.bytes));
    ulk::bbuffer scut;
    // Leaves out the last byte, the leftSide flag. Even a record short by that much must raise an
    // error instead of falling back to a default side.
    scut.write(side.bytes.data(), side.bytes.size() - 1);
    clearLinkageQueue();
    EXPECT_THROW(DeserializeControler(scut), Error);
}

TEST_F(LargeCarrierTest, SidewaysControllerSlidesOffsetInThreeHundredFrames) {
    LargeCarrier* lc = make(nullptr);
    Bytes side;
    side.str("class zorvan::LargeCarrier_GenMissileShell").i32(lc->getId()).vec4(0, 0, 0, 1).i32(0).u8(1);
    ulk::bbuffer sb;
    sb.write(side.bytes.data(), side.bytes.size());
    clearLinkageQueue();
    boost::intrusive_ptr<IControler> c = DeserializeControler(sb);
    // The record holds just the carrier's id. This call turns it into a pointer, so it must come
    // before the controller is put to work.
    c->reconstructLinkage();
    lc->setControler(c);
    // The carrier was already constructed without a controller. Sending the construct message
    // again gives the new one its chance to set up the slide and to equip the hatches.
    game.sync().sendConstructMessage(nullptr, lc);
    game.settle();
    EXPECT_EQ(lc->direction.y, 1.0f);
    EXPECT_NE(dynamic_cast<Hatch_GenMissileShell*>(lc->hatches[2]->getControler().get()), nullptr);
    game.ticks(300);
    // The record's offset was zero, so the 450 is worked out during construction. With leftSide
    // set and the carrier facing +y, left is towards negative x.
    EXPECT_NEAR(lc->getRelativePosition().x, -450.0f, 0.01f);
    // Ten frames more must change nothing: the slide stops at its end and does not run on.
    game.ticks(10);
    EXPECT_NEAR(lc->getRelativePosition().x, -450.0f, 0.01f);
}
