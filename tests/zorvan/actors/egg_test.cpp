/*
 * Checks an Egg: a core held between two shell halves that carry three plates each, moved by a
 * controller that approaches, attacks and retreats. The tests count frames to the edge of each
 * phase, and use an Egg without a controller where shell, plates or core are examined alone.
 * Losing plates takes two steps: their destruction is settled first, and the Egg reacts in its
 * next update. The last test pins the stream layout of the Egg and its controller.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ulk/bbuffer.h"
#include "zorvan/actors/ActorServices.h"
#include "zorvan/actors/Egg.h"
#include "zorvan/actors/Laser.h"
#include "zorvan/actors/Layer.h"
#include "zorvan/actors/Mine.h"
#include "zorvan/actors/Missile.h"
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

class EggTest : public ::testing::Test {
protected:
    EggTest() { resetGlobals(); }

    // The controller may be null; the Egg then stays where it was put while its shell and plates
    // still work. The default direction is -y, down the field of the approach tests.
    Egg* make(IControler* c, const ulk::vector4& at = ulk::vector4(0, 0, 0, 1),
              const ulk::vector4& dir = ulk::vector4(0, -1, 0, 0)) {
        return game.spawn<Egg>(c, at, dir);
    }
    // Destroys the plates for nobody and settles the messages, but runs no frame: the Egg itself
    // has not yet reacted when this returns.
    void loseAllPlates(Egg* e) {
        for (Egg::Parts* p : e->plates) destroyWith(p, nullptr, 1);
        game.settle();
    }

    EnemyMatch game;
    // Collects the sounds played, so that a test can demand silence or one exact sound.
    RecordingResourceScope resource;
};

}  // namespace

TEST_F(EggTest, NewEggHasTwoHeldHalvesAndSixPlates) {
    Egg* e = make(new Egg_Laser());
    EXPECT_EQ(e->getLife(), 5.0f);
    EXPECT_EQ(e->chargeBonus, 25.0f);
    EXPECT_EQ(e->accelScale, 0.5f);
    EXPECT_EQ(bitsOf(e->box), bitsOf(ulk::Box(ulk::vector4(10, 10, 10, 1))));
    for (ChildLayer* h : e->halves) {
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->getParent(), e);
        EXPECT_EQ(h->getChildCount(), 4);  // the Egg's hold and three plates
    }
    // Plates 0 to 2 sit on the first half and 3 to 5 on the second, as mirror images in y. Plates
    // 0 and 3 are the central ones, spanning x from -15 to 15; these two matter for the attack.
    const ulk::Box boxes[6] = {
        ulk::Box(ulk::vector4(-15, 10, -25, 1), ulk::vector4(15, 40, 25, 1)),
        ulk::Box(ulk::vector4(10, 0, -15, 1), ulk::vector4(30, 30, 15, 1)),
        ulk::Box(ulk::vector4(-30, 0, -15, 1), ulk::vector4(-10, 30, 15, 1)),
        ulk::Box(ulk::vector4(-15, -40, -25, 1), ulk::vector4(15, -10, 25, 1)),
        ulk::Box(ulk::vector4(10, -30, -15, 1), ulk::vector4(30, 0, 15, 1)),
        ulk::Box(ulk::vector4(-30, -30, -15, 1), ulk::vector4(-10, 0, 15, 1)),
    };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(e->plates[i]->getParent(), e->halves[i / 3]) << i;
        EXPECT_EQ(e->plates[i]->getLife(), 5.0f);
        EXPECT_EQ(e->plates[i]->getGroup(), e->getGroup());
        EXPECT_EQ(bitsOf(e->plates[i]->box), bitsOf(boxes[i])) << i;
    }
    // The upgrade multiplies the plates' life by 2.5 and doubles the charge bonus, but leaves the
    // core at 5.
    e->upgrade();
    EXPECT_EQ(e->getLife(), 5.0f);
    EXPECT_EQ(e->chargeBonus, 50.0f);
    EXPECT_EQ(e->accelScale, 0.3f);
    EXPECT_EQ(e->plates[5]->getLife(), 12.5f);
}

TEST_F(EggTest, ApproachesItsDistanceInOneHundredEightyFramesTurningTwice) {
    Egg* e = make(new Egg_Mine(300, false), ulk::vector4(0, 200, 0, 1));
    Egg_Mine* c = dynamic_cast<Egg_Mine*>(e->getControler().get());
    EXPECT_EQ(bitsOf(c->startDirection), bitsOf(e->direction));
    game.ticks(90);
    // The way covered follows a sine: halfway through the 180 frames it is 300 sin 45 degrees,
    // about 212, so y is about -12 rather than 50.
    EXPECT_NEAR(e->getRelativePosition().y, 200 - 300 * std::sin(3.14159265f / 4), 1e-2f);
    game.ticks(90);
    EXPECT_EQ(c->phase, 1);
    EXPECT_NEAR(e->getRelativePosition().y, -100.0f, 1e-2f);
    // Despite the turning on the way, the Egg ends facing as it started.
    EXPECT_NEAR(e->direction.y, -1.0f, 1e-4f);
}

TEST_F(EggTest, AttackFromEachPresentCentralPlate) {
    Egg* e = make(new Egg_Mine(300, false));
    // Plate 0 is the upper central plate. Without it, plate 3 is left to release a single mine.
    destroyWith(e->plates[0], nullptr, 1);
    game.settle();
    // The 180 frames of approach release nothing; the attack starts, and the shell begins to open,
    // in the frame after.
    game.ticks(180);
    EXPECT_TRUE(game.all<MiniBurstMine>().empty());
    game.tick();
    EXPECT_EQ(e->shellState, 1);
    const std::vector<MiniBurstMine*> mines = game.all<MiniBurstMine>();
    ASSERT_EQ(mines.size(), 1u);
    EXPECT_EQ(mines[0]->getGroup(), e->getGroup());
    EXPECT_EQ(mines[0]->getParent(), getGlobals());
    // The lower muzzle, (0, -25) in the Egg's frame: facing -y it lies 25
    // to the side (which side depends on the upright flip).
    EXPECT_NEAR(std::fabs(mines[0]->getRelativePosition().x - e->getRelativePosition().x), 25.0f, 1e-2f);
    EXPECT_NEAR(mines[0]->getRelativePosition().y, e->getRelativePosition().y, 0.1f);

    // With both central plates in place two missiles appear, and they take over the drift setting
    // given to the controller.
    Egg* m = make(new Egg_Missile(300, true));
    game.ticks(181);
    const std::vector<BurstMissile*> missiles = game.all<BurstMissile>();
    ASSERT_EQ(missiles.size(), 2u);
    EXPECT_TRUE(missiles[0]->followStage);
    EXPECT_EQ(missiles[1]->getGroup(), m->getGroup());
}

TEST_F(EggTest, UpgradedLaserEggFiresFourBits) {
    Egg* e = make(new Egg_Laser());
    game.ticks(181);
    EXPECT_EQ(game.all<LaserBit>().size(), 2u);
    Egg* u = make(new Egg_Laser());
    u->upgrade();
    game.ticks(181);
    // The first Egg's two bits are still counted, and it fires no more during the second 181
    // frames, so the upgraded Egg accounts for four.
    EXPECT_EQ(game.all<LaserBit>().size(), 2u + 4u);
    (void)e;
}

TEST_F(EggTest, ShellOpensAndClosesInTwentyFiveFrames) {
    // No controller, so nothing but the test sets the shell state: 1 opens, 2 closes, and the Egg
    // returns it to 0 when the movement is done.
    Egg* e = make(nullptr);
    e->shellState = 1;
    game.ticks(24);
    EXPECT_EQ(e->shellState, 1);
    game.tick();
    EXPECT_EQ(e->shellState, 0);
    // The halves move apart by 25 units each, in opposite directions.
    EXPECT_EQ(e->halves[0]->getRelativePosition().y, 25.0f);
    EXPECT_EQ(e->halves[1]->getRelativePosition().y, -25.0f);
    e->shellState = 2;
    game.ticks(24);
    EXPECT_EQ(e->shellState, 2);
    game.tick();
    EXPECT_EQ(e->shellState, 0);
    EXPECT_EQ(e->halves[1]->getRelativePosition().y, 0.0f);
}

TEST_F(EggTest, RetreatEndsWithASilentKillOfTheWholeAssembly) {
    Egg* e = make(new Egg_Laser(300, false));
    // Approach 180, attack 220 and retreat 120 make 520 frames; this stops one short of the end.
    game.ticks(180 + 220 + 119);
    EXPECT_FALSE(e->isDead());
    game.tick();
    EXPECT_TRUE(e->isDead());
    // A kill leaves the Egg dead but not destroyed, which is what keeps the end silent.
    EXPECT_FALSE(e->isDestroyed());
    // The parts die after their parent, so the halves and then their plates get a few frames to
    // follow.
    game.ticks(3);
    for (ChildLayer* h : e->halves) EXPECT_TRUE(h->isDead());
    for (Egg::Parts* p : e->plates) {
        EXPECT_TRUE(p->isDead());
        EXPECT_FALSE(p->isDestroyed());
    }
    EXPECT_TRUE(resource->played.empty());
}

TEST_F(EggTest, WithoutPlatesItDestroysItselfForNobody) {
    Egg* e = make(nullptr);
    // In the match to show that the Egg's self-destruction credits no one, even with a ship there.
    Ship* ship = new Ship();
    loseAllPlates(e);
    // In this frame the Egg finds its plates gone and asks for its own destruction; the settle
    // after it carries that out.
    game.tick();
    game.settle();
    EXPECT_TRUE(e->isDestroyed());
    EXPECT_EQ(ship->charge, 0.0f);
    EXPECT_EQ(resource->played, std::vector<std::string>{"explosion2.wav 1 0"});
}

TEST_F(EggTest, PushChangesTheVelocityButNotThePosition) {
    Egg* e = make(nullptr, ulk::vector4(10, 10, 0, 1));
    push(e, nullptr, ulk::vector4(4, 0, 0, 0));
    game.ticks(3);
    // The push of 4 is scaled by the Egg's factor of 0.5, and three frames later the 2 is still
    // there.
    EXPECT_EQ(e->velocity.x, 2.0f);
    EXPECT_EQ(bitsOf(e->getRelativePosition()), bitsOf(ulk::vector4(10, 10, 0, 1)));
}

TEST_F(EggTest, PlatesGrindOrBreakAndTheBareCoreTakesContactDamage) {
    Egg* e = make(nullptr);
    Bulk* enemy = new Bulk(0x402, 1000);
    Bulk* huge = new Bulk(0x402, 1000000);
    touch(e->plates[1], enemy);
    touch(e->plates[2], huge);
    touch(e, enemy);
    game.settle();
    // The small enemy grinds 0.1 off its plate, while the huge one breaks its plate at once. The
    // core, touched by the same small enemy, loses nothing while it has plates.
    EXPECT_NEAR(e->plates[1]->getLife(), 4.9f, 1e-5f);
    EXPECT_TRUE(e->plates[2]->isDestroyed());
    EXPECT_EQ(e->getLife(), 5.0f);
    loseAllPlates(e);
    game.tick();
    Egg* bare = make(nullptr);
    for (Egg::Parts* p : bare->plates) destroyWith(p, nullptr, 1);
    game.settle();
    // Cleared by hand because a real update would also make an Egg without plates destroy itself
    // before the contact could be tested.
    for (Egg::Parts*& p : bare->plates) p = nullptr;  // as its next update finds them
    touch(bare, enemy);
    game.settle();
    // A bare core loses 1 per contact, ten times what a plate loses to the same enemy.
    EXPECT_EQ(bare->getLife(), 4.0f);
}

TEST_F(EggTest, StreamFormsAndRoundTrip) {
    Egg* e = make(new Egg_Missile(300, true));
    game.ticks(2);
    const std::vector<char> bytes = serialized(*e);
    Bytes tail;
    tail.i32(e->halves[0]->getId()).i32(e->halves[1]->getId());  // halves
    for (Egg::Parts* p : e->plates) tail.i32(p->getId());        // plates
    tail.i32(2)                                                   // frame counter
        .i32(0);                                                  // shell state
    // Ten 32-bit values close the record, eight ids and two counters: 40 bytes.
    EXPECT_EQ(hex(std::vector<char>(bytes.end() - 40, bytes.end())), hex(tail.bytes));

    // The missile controller derives from the mine controller, whose fields are read here.
    Egg_Mine* c = dynamic_cast<Egg_Mine*>(e->getControler().get());
    ulk::bbuffer cb;
    SerializeControler(cb, e->getControler());
    Bytes rec;
    rec.str("class zorvan::Egg_Missile")
        .i32(e->getId())                 // object
        .i32(2)                          // phase counter
        .f32(300)                        // travel distance
        .vec4(c->movement)               // movement vector
        .vec4(c->startDirection)         // start direction
        .u8(1)                           // drift
        .i32(0);                         // phase
    EXPECT_EQ(hex(cb.bytes()), hex(rec.bytes));
    // The movement vector is the direction -y times the distance of 300.
    EXPECT_NEAR(c->movement.y, -300.0f, 1e-3f);
    EXPECT_EQ(c->movement.w, 1.0f);

    Egg* copy = registryRoundTrip<Egg>(game, *e);
    ASSERT_NE(copy, nullptr);
    // Halves and plates are stored as ids, so the copy refers to the parts already in the match.
    EXPECT_EQ(copy->halves[1], e->halves[1]);
    EXPECT_EQ(copy->plates[4], e->plates[4]);
    // The class name at the head of the controller's record brings back the derived type, not just
    // the mine controller.
    EXPECT_NE(dynamic_cast<Egg_Missile*>(copy->getControler().get()), nullptr);
    registryRoundTrip<Egg::Parts>(game, *e->plates[0]);

    expectCutRecordRaises(*e, 4);
}
