/*
 * Calls the spawn functions and checks what they produce: controler, place, direction, bounds and
 * whether the object is upgraded. Two globals matter here: the late-phase flag, which takes effect
 * at the moment of spawning, and the stage generator, which the platform tests install first.
 * Draws from the generator are counted because one more or fewer would change the values that
 * later draws get. The spawn calls return the platform and not its hatches, so the tests collect
 * those from the match by type.
 */
#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>

#include "zorvan/actors/Blocks.h"
#include "zorvan/actors/Egg.h"
#include "zorvan/actors/Fighter.h"
#include "zorvan/actors/Hatch.h"
#include "zorvan/actors/HatchControler.h"
#include "zorvan/actors/LargeCarrier.h"
#include "zorvan/actors/RuleGrounds.h"
#include "zorvan/actors/Shell.h"
#include "zorvan/actors/SpawnFactory.h"
#include "zorvan/actors/WeakIterator.h"
#include "zorvan/actors/Zab.h"
#include "ulk/Random.h"
#include "zorvan/core/StageState.h"
#include "zorvan/actors/support/EnemyKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

class SpawnFactoryTest : public ::testing::Test {
protected:
    // The late-phase flag is global, so it is cleared before and after a test; one that leaves it
    // on cannot affect the next.
    SpawnFactoryTest() {
        resetGlobals();
        setLatePhase(false);
    }
    ~SpawnFactoryTest() override { setLatePhase(false); }

    void expectAt(const ulk::vector4& p) {
        EXPECT_FLOAT_EQ(p.x, at.x);
        EXPECT_FLOAT_EQ(p.y, at.y);
        EXPECT_FLOAT_EQ(p.z, at.z);
    }

    EnemyMatch game;
    const ulk::vector4 at{100, -200, 0, 1};
};

TEST_F(SpawnFactoryTest, EnemiesGetTheirBehaviourAndPlace) {
    Zab* zab = spawnZabRush(at);
    ASSERT_NE(controlerOf<Zab_Rush>(zab), nullptr);
    EXPECT_TRUE(controlerOf<Zab_Rush>(zab)->drift);
    EXPECT_EQ(controlerOf<Zab_Rush>(zab)->counter, 0);
    expectAt(zab->getPosition());

    // The direction goes in with length 2 and comes out with y = 1, so callers need not normalise
    // it.
    Egg* egg = spawnEggLaser(at, ulk::vector4(0, 2, 0, 1));
    ASSERT_NE(controlerOf<Egg_Laser>(egg), nullptr);
    EXPECT_FLOAT_EQ(controlerOf<Egg_Laser>(egg)->distance, 300);
    EXPECT_TRUE(controlerOf<Egg_Laser>(egg)->drift);
    expectAt(egg->getPosition());
    EXPECT_FLOAT_EQ(egg->direction.y, 1);

    Shell* gravity = spawnShellGravityMissile(at, ulk::vector4(-1, 0, 0, 1));
    ASSERT_NE(controlerOf<Shell_GravityMissile>(gravity), nullptr);
    EXPECT_FLOAT_EQ(controlerOf<Shell_GravityMissile>(gravity)->distance, 300);
    EXPECT_TRUE(controlerOf<Shell_GravityMissile>(gravity)->drift);
    EXPECT_NEAR(gravity->direction.x, -1, 1e-5);

    Shell* burst = spawnShellBurstMissile(at, ulk::vector4(1, 0, 0, 1));
    ASSERT_NE(controlerOf<Shell_BurstMissile>(burst), nullptr);
    EXPECT_FLOAT_EQ(controlerOf<Shell_BurstMissile>(burst)->distance, 300);

    // The speed comes from the caller, and drift is off here, unlike for the zab, the egg and the
    // gravity shell.
    Fighter* fighter = spawnFighterStraight(at, ulk::vector4(0, -1, 0, 1), 2.5f);
    ASSERT_NE(controlerOf<Fighter_Straight>(fighter), nullptr);
    EXPECT_FLOAT_EQ(controlerOf<Fighter_Straight>(fighter)->speed, 2.5f);
    EXPECT_FALSE(controlerOf<Fighter_Straight>(fighter)->drift);
    EXPECT_NEAR(fighter->direction.y, -1, 1e-5);

    WeakIterator* weak = spawnWeakIteratorDefense(at, ulk::vector4(0, 1, 0, 1));
    ASSERT_NE(controlerOf<WeakIterator_Defense>(weak), nullptr);
    expectAt(weak->getPosition());
    EXPECT_FLOAT_EQ(weak->bound.max.x, 1500);

    for (BasicEnemy* e : std::initializer_list<BasicEnemy*>{zab, egg, gravity, burst, fighter, weak})
        EXPECT_FALSE(e->upgraded);
}

TEST_F(SpawnFactoryTest, LatePhaseUpgradesEnemiesAtBirthOnly) {
    // Spawned before the switch and checked after it: an enemy already alive when the late phase
    // begins stays as it was.
    Fighter* before = spawnFighterStraight(at, ulk::vector4(1, 0, 0, 1), 1);
    setLatePhase(true);
    EXPECT_TRUE(spawnZabRush(at)->upgraded);
    EXPECT_TRUE(spawnEggLaser(at, ulk::vector4(1, 0, 0, 1))->upgraded);
    EXPECT_TRUE(spawnShellGravityMissile(at, ulk::vector4(1, 0, 0, 1))->upgraded);
    EXPECT_TRUE(spawnShellBurstMissile(at, ulk::vector4(1, 0, 0, 1))->upgraded);
    EXPECT_TRUE(spawnFighterStraight(at, ulk::vector4(1, 0, 0, 1), 1)->upgraded);
    EXPECT_TRUE(spawnWeakIteratorDefense(at, ulk::vector4(1, 0, 0, 1))->upgraded);
    EXPECT_FALSE(before->upgraded);
}

// Blocks: their own life, a narrower bound, and double pay (not an upgrade)
// in the late phase.
TEST_F(SpawnFactoryTest, BlocksByPhase) {
    // Life does not depend on the phase, 40 for medium and 80 for large; the bonus doubles, 30 to
    // 60 and 60 to 120.
    struct Case {
        bool late;
        bool large;
        float life, bonus, maxSpeed;
    } cases[] = {
        {false, false, 40, 30, 2},
        {true, false, 40, 60, 2},
        {false, true, 80, 60, 1.5f},
        {true, true, 80, 120, 1.5f},
    };
    const ulk::vector4 v(0, -0.03f, 0, 1);
    for (const Case& c : cases) {
        setLatePhase(c.late);
        // A large block is also a MediumBlock, so one pointer serves both; the cast below tells
        // which was made.
        MediumBlock* b = c.large ? spawnLargeBlock(at, v) : spawnMediumBlock(at, v);
        SCOPED_TRACE(c.large ? "large" : "medium");
        EXPECT_EQ(dynamic_cast<LargeBlock*>(b) != nullptr, c.large);
        EXPECT_FLOAT_EQ(b->getLife(), c.life);
        EXPECT_FLOAT_EQ(b->chargeBonus, c.bonus);
        EXPECT_FALSE(b->upgraded);
        EXPECT_FLOAT_EQ(b->maxSpeed, c.maxSpeed);
        expectAt(b->getPosition());
        EXPECT_FLOAT_EQ(b->velocity.y, -0.03f);
        // Velocity and acceleration are both -0.03 here, whereas the large ground further down
        // starts at -0.05 and accelerates at -0.02.
        EXPECT_FLOAT_EQ(b->acceleration.y, -0.03f);
        EXPECT_FLOAT_EQ(b->bound.max.x, 700);
        EXPECT_FLOAT_EQ(b->bound.min.y, -700);
    }
}

}  // namespace

namespace {

using namespace zorvan;

class PlatformFactoryTest : public SpawnFactoryTest {
protected:
    // The base constructor has already reset the globals, so that reset cannot touch the generator
    // installed here. The fixed seed gives the same draws on every run.
    PlatformFactoryTest() { setStageGenerator(new ulk::Random(3)); }
    ~PlatformFactoryTest() override { setStageGenerator(nullptr); }
};

TEST_F(PlatformFactoryTest, GroundDrawsSixAndIgnoresThePhase) {
    for (bool late : {false, true}) {
        setLatePhase(late);
        // The generator runs on through both passes, the second starting six draws further along,
        // so the count is taken as a difference. The late phase must not add a draw.
        const uint32_t before = getStageGenerator()->getDrawCount();
        rule::LargeBlockGround* g = spawnLargeBlockGround(at, ulk::vector4(0, -0.05f, 0, 1));
        EXPECT_EQ(getStageGenerator()->getDrawCount() - before, 6u);
        expectAt(g->getPosition());
        EXPECT_FLOAT_EQ(g->velocity.y, -0.05f);
        EXPECT_FLOAT_EQ(g->acceleration.y, -0.02f);
        EXPECT_FLOAT_EQ(g->maxSpeed, 1.5f);
        EXPECT_FLOAT_EQ(g->bound.max.x, 1000);
        EXPECT_FLOAT_EQ(g->bound.min.z, -1000);
    }
}

TEST_F(PlatformFactoryTest, RushFighterPlatformPlacesFourHatches) {
    setLatePhase(true);
    const uint32_t before = getStageGenerator()->getDrawCount();
    rule::LargeSpinningGround* p = spawnRushFighterHatches(at, ulk::vector4(1, 0, 0, 1), 0.6f);
    EXPECT_EQ(getStageGenerator()->getDrawCount(), before);
    expectAt(p->getPosition());
    EXPECT_FLOAT_EQ(p->bound.max.x, 750);
    std::vector<LargeHatch*> hatches = game.all<LargeHatch>();
    ASSERT_EQ(hatches.size(), 4u);
    // Hatch i sits 70 from the centre, i quarter turns round, so hatch 2 is at (-70, 0) and faces
    // along -x, outwards.
    const float place[4][2] = {{70, 0}, {0, 70}, {-70, 0}, {0, -70}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Hatch_GenRushFighter* c = dynamic_cast<Hatch_GenRushFighter*>(hatches[i]->getControler().get());
        ASSERT_NE(c, nullptr);
        // The waits are 40, 80, 120 and 160, spaced by a quarter of the interval of 160, which
        // spreads the four hatches evenly over it.
        EXPECT_EQ(c->wait, 40 * (i + 1));
        EXPECT_EQ(c->interval, 160);
        EXPECT_FALSE(c->followDrift);
        EXPECT_EQ(hatches[i]->getParent(), p);
        EXPECT_FLOAT_EQ(hatches[i]->getRelativePosition().x, place[i][0]);
        EXPECT_FLOAT_EQ(hatches[i]->getRelativePosition().y, place[i][1]);
        EXPECT_EQ(hatches[i]->getGroup(), p->getGroup());
        EXPECT_TRUE(hatches[i]->upgraded);
    }
    EXPECT_NEAR(hatches[2]->direction.x, -1, 1e-5);
    // One linkage object for the platform, not one per hatch; the small-hatch test counts two
    // after two platforms.
    EXPECT_EQ(game.all<rule::Ground_Enemy4_Linkage>().size(), 1u);
}

TEST_F(PlatformFactoryTest, SmallHatchPlatforms) {
    rule::MediumSpinningGround* lasers = spawnLaserHatches(at, ulk::vector4(0, -1, 0, 1), 0.5f);
    EXPECT_FLOAT_EQ(lasers->bound.max.y, 700);
    std::vector<SmallHatch*> hatches = game.all<SmallHatch>();
    ASSERT_EQ(hatches.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        Hatch_Laser* c = dynamic_cast<Hatch_Laser*>(hatches[i]->getControler().get());
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->wait, 260 + 10 * i);
        EXPECT_FALSE(hatches[i]->upgraded);
    }
    EXPECT_FLOAT_EQ(hatches[1]->getRelativePosition().y, 50);

    spawnMiniMineHatches(at, ulk::vector4(0, -1, 0, 1), 0.9f);
    // The list is fetched again because the earlier one does not follow later spawns. It now holds
    // eight, with the new hatches behind the first four, hence the 4 + i.
    hatches = game.all<SmallHatch>();
    ASSERT_EQ(hatches.size(), 8u);
    for (int i = 0; i < 4; ++i) {
        Hatch_MiniMine* c = dynamic_cast<Hatch_MiniMine*>(hatches[4 + i]->getControler().get());
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->wait, 60 + 40 * i);
        EXPECT_EQ(c->interval, 160);
    }
    EXPECT_EQ(game.all<rule::Ground_Enemy4_Linkage>().size(), 2u);
}

TEST_F(PlatformFactoryTest, CarrierTakesItsDirectionBeforeItsPlace) {
    LargeCarrier* c = spawnLargeCarrierGenFighter(at, ulk::vector4(0, 1, 0, 1));
    ASSERT_NE(dynamic_cast<LargeCarrier_GenFighter*>(c->getControler().get()), nullptr);
    // Place and direction are both checked once the spawn is done: setting one must not disturb
    // the other.
    expectAt(c->getPosition());
    EXPECT_NEAR(c->direction.y, 1, 1e-5);
    EXPECT_FLOAT_EQ(c->bound.max.x, 1200);
    EXPECT_FALSE(c->upgraded);
}

}  // namespace
