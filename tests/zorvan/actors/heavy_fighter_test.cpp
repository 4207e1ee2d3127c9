/*
 * Drives a HeavyFighter through a scripted match and checks its core, three parts and two arms as
 * one unit. Tests get the ship from make(), write its public fields directly and advance time with
 * tick() or ticks(), while settle() handles what is queued without a frame passing. The pieces
 * carry their own life, and the core falls once they are gone. The last test pins the stored form
 * to exact bytes, so a change in field order or width shows up there.
 */
#include <gtest/gtest.h>

#include <vector>

#include <boost/intrusive_ptr.hpp>

#include "ulk/bbuffer.h"
#include "zorvan/actors/HeavyFighter.h"
#include "zorvan/actors/Impact.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/actors/support/EnemyKit.h"
#include "zorvan/actors/support/PlayerKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

class HeavyFighterTest : public ::testing::Test {
protected:
    // The member game is constructed before this body runs, so the globals are reset with the
    // match already in place. The destructor body likewise runs before the match is torn down.
    HeavyFighterTest() { resetGlobals(); }
    ~HeavyFighterTest() override { clearLinkageQueue(); }

    // Settles but does not tick, so per-frame counters such as burnerAngle still stand at zero
    // when a test receives the ship.
    HeavyFighter* make() {
        HeavyFighter* f = new HeavyFighter(boost::intrusive_ptr<IControler>());
        game.settle();
        return f;
    }
    EnemyMatch game;
};

}  // namespace

TEST_F(HeavyFighterTest, CoreCarriesThreePartsAndTwoArmsInOneGroup) {
    HeavyFighter* f = make();
    EXPECT_EQ(f->getKind(), 0x402);
    EXPECT_EQ(f->getLife(), 20.0f);
    EXPECT_EQ(f->chargeBonus, 80.0f);
    EXPECT_EQ(bitsOf(f->bound), bitsOf(ulk::Box(ulk::vector4(1400, 1400, 1400, 1))));
    const float lives[5] = {60, 35, 35, 50, 50};
    const BasicEnemy* pieces[5] = {f->parts[0], f->parts[1], f->parts[2], f->arms[0], f->arms[1]};
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(pieces[i], nullptr);
        EXPECT_EQ(pieces[i]->getLife(), lives[i]) << i;
        EXPECT_EQ(pieces[i]->chargeBonus, 0.0f);
        EXPECT_EQ(pieces[i]->getGroup(), f->getGroup());
        EXPECT_EQ(pieces[i]->getParent(), f);
    }
    EXPECT_EQ(bitsOf(f->arms[1]->box), bitsOf(ulk::Box(ulk::vector4(-100, -70, -20, 1), ulk::vector4(0, -40, 20, 1))));
    // The upgrade does not use one factor. The core keeps its life of 20 while its bonus doubles,
    // parts[0] doubles from 60 to 120, and parts[1] and the arms grow by 2.5: 35 to 87.5 and 50 to
    // 125.
    f->upgrade();
    EXPECT_EQ(f->getLife(), 20.0f);
    EXPECT_EQ(f->chargeBonus, 160.0f);
    EXPECT_EQ(f->parts[0]->getLife(), 120.0f);
    EXPECT_EQ(f->parts[1]->getLife(), 87.5f);
    EXPECT_EQ(f->arms[0]->getLife(), 125.0f);
}

TEST_F(HeavyFighterTest, ArmsSpreadAndFoldHalfAUnitAFrame) {
    HeavyFighter* f = make();
    game.tick();  // folding from 0: folded at once
    EXPECT_EQ(f->armState, 1);
    // State 2 opens the arms by 0.5 a frame: 59 frames give 29.5, still opening, and the 60th
    // reaches 30 and moves the state to 3. State 0 runs the same way back and ends in 1.
    f->armState = 2;
    game.ticks(59);
    EXPECT_EQ(f->armState, 2);
    game.tick();
    EXPECT_EQ(f->armState, 3);
    EXPECT_EQ(f->armSpread, 30.0f);
    EXPECT_EQ(f->arms[0]->getRelativePosition().y, 30.0f);
    EXPECT_EQ(f->arms[1]->getRelativePosition().y, -30.0f);
    f->armState = 0;
    game.ticks(60);
    EXPECT_EQ(f->armState, 1);
    EXPECT_EQ(f->arms[0]->getRelativePosition().y, 0.0f);
    // The burner turns 53 a frame whatever the arms do and is not wrapped at a full turn. The test
    // has run 1 + 59 + 1 + 60 = 121 frames, which gives 6413.
    EXPECT_EQ(f->burnerAngle, 53.0f * 121);
}

TEST_F(HeavyFighterTest, AnArmPushedAsideSpringsBack) {
    HeavyFighter* f = make();
    f->arms[0]->setPosition(ulk::vector4(10, 0, 0, 1));
    f->arms[0]->velocity = ulk::vector4(1, 0, 0, 0);
    game.tick();
    // The velocity is damped to 0.87 before it is added, and the sum is then drawn in: (10 + 0.87)
    // x 0.98 = 10.6526. Another order of these steps gives a different number.
    EXPECT_FLOAT_EQ(f->arms[0]->getRelativePosition().x, (10 + 0.87f) * 0.98f);
    game.ticks(300);
    EXPECT_LT(f->arms[0]->getRelativePosition().x, 0.1f);  // 0.98 a frame towards the hinge
}

TEST_F(HeavyFighterTest, LosingEveryPieceDestroysTheCoreWithoutCredit) {
    HeavyFighter* f = make();
    const BasicEnemy* pieces[5] = {f->arms[1], f->parts[2], f->arms[0], f->parts[0], f->parts[1]};
    // The pieces are copied into an array first and go in mixed order, so the result can't depend
    // on which is lost last. The tick afterwards lets the core notice, and the second settle
    // carries out its end. Five lost pieces still leave a single MediumImpact.
    for (const BasicEnemy* p : pieces) destroyWith(const_cast<BasicEnemy*>(p), nullptr, 1);
    game.settle();
    game.tick();
    game.settle();
    EXPECT_TRUE(f->isDestroyed());
    EXPECT_EQ(game.all<MediumImpact>().size(), 1u);
}

TEST_F(HeavyFighterTest, PartsBreakOnAHugeSolidAndWearOnOthers) {
    HeavyFighter* f = make();
    // The two solids differ by one on purpose. 999999 is below the limit and costs the part 0.1 of
    // its 35, while 1000000 already counts as huge and breaks the arm, whose slot in the core then
    // becomes null.
    touch(f->parts[1], new Bulk(0x402, 999999));
    touch(f->arms[0], new Bulk(0x402, 1000000));
    game.settle();
    game.tick();
    EXPECT_FLOAT_EQ(f->parts[1]->getLife(), 34.9f);
    EXPECT_EQ(f->arms[0], nullptr);
}

TEST_F(HeavyFighterTest, RollTurnsTheShipAboutItsOwnAxis) {
    HeavyFighter* f = make();
    f->setDirection(ulk::vector4(0, 1, 0, 0));
    const ulk::matrix44 before = f->getMatrix();
    f->roll = 90;
    f->setDirection(ulk::vector4(0, 1, 0, 0));  // marks the matrix for rebuilding
    const ulk::matrix44 after = f->getMatrix();
    // With w = 0 the vector is transformed as a direction, so the ship's position plays no part. A
    // quarter roll takes local z from fully upright (z = 1) to lying flat (z = 0).
    const ulk::vector4 z = ulk::matrix44::transform(after, ulk::vector4(0, 0, 1, 0));
    const ulk::vector4 z0 = ulk::matrix44::transform(before, ulk::vector4(0, 0, 1, 0));
    EXPECT_NEAR(z0.z, 1.0f, 1e-5f);
    EXPECT_NEAR(z.z, 0.0f, 1e-5f);
}

TEST_F(HeavyFighterTest, StreamFormsRoundTripsAndCutRecords) {
    HeavyFighter* f = make();
    f->armState = 2;
    game.ticks(4);
    const std::vector<char> bytes = serialized(*f);
    // Four frames after make() give burnerAngle 4 x 53 = 212 and armSpread 4 x 0.5 = 2. Five ids
    // and four values of four bytes make a tail of 36 bytes, compared from the end so the
    // inherited fields need not be spelled out.
    Bytes tail;
    for (HeavyFighter::Parts* p : f->parts) tail.i32(p->getId());  // parts
    for (HeavyFighter::Arm* a : f->arms) tail.i32(a->getId());     // arms
    tail.f32(4 * 53.0f)                                             // burnerAngle
        .f32(0)                                                     // roll
        .f32(2)                                                     // armSpread
        .i32(2);                                                    // armState
    EXPECT_EQ(hex(std::vector<char>(bytes.end() - tail.bytes.size(), bytes.end())), hex(tail.bytes));
    f->arms[1]->velocity = ulk::vector4(1, 2, 3, 0);
    const std::vector<char> arm = serialized(*f->arms[1]);
    Bytes v;
    v.vec4(1, 2, 3, 0);  // velocity, after the enemy fields
    EXPECT_EQ(hex(std::vector<char>(arm.end() - 16, arm.end())), hex(v.bytes));

    HeavyFighter* copy = registryRoundTrip<HeavyFighter>(game, *f);
    ASSERT_NE(copy, nullptr);
    // Pieces are stored as ids, so the copy ends up pointing at the same live arm and not at a
    // duplicate.
    EXPECT_EQ(copy->arms[1], f->arms[1]);
    registryRoundTrip<HeavyFighter::Parts>(game, *f->parts[0]);
    registryRoundTrip<HeavyFighter::Arm>(game, *f->arms[1]);

    const GameObject* objects[2] = {f, f->arms[0]};
    for (const GameObject* o : objects) {
        expectCutRecordRaises(*o, 2);
    }
}
