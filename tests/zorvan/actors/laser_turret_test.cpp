/*
 * Runs a LaserTurret through simulated frames and checks how its shell opens, when its controller
 * fires the laser, what destroys it and how it is written to a stream. The tests share one
 * fixture, whose match steps the objects, and build each turret through make(), with a controller
 * when timing matters and without one when only contacts or deaths are tested. Frame counts in the
 * expectations start after make() has settled the match, so an extra tick in that helper would
 * shift them all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ulk/bbuffer.h"
#include "zorvan/actors/Impact.h"
#include "zorvan/actors/Laser.h"
#include "zorvan/actors/LaserTurret.h"
#include "zorvan/actors/Layer.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/actors/support/EnemyKit.h"
#include "zorvan/actors/support/PlayerKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

class LaserTurretTest : public ::testing::Test {
protected:
    LaserTurretTest() { resetGlobals(); }

    LaserTurret* make(IControler* c) {
        // Both branches of the conditional need the same type, hence the explicit empty pointer.
        // The intrusive pointer holds a reference, so a test can pass a controller straight from
        // new.
        LaserTurret* t =
            new LaserTurret(c ? boost::intrusive_ptr<IControler>(c) : boost::intrusive_ptr<IControler>());
        game.settle();
        return t;
    }
    EnemyMatch game;
};

// Logs the contacts passed on to it.
typedef Probe Mount;

}  // namespace

// Ten ticks use up the delay with the state still 0. The eleventh sets state 1 and already moves
// the first half by one unit.
TEST_F(LaserTurretTest, WithDelayTenItOpensOnItsEleventhUpdate) {
    LaserTurret* t = make(new LaserTurret_Normal(10));
    EXPECT_EQ(t->getKind(), 0x404);
    game.ticks(10);
    EXPECT_EQ(t->shellState, 0);
    game.tick();
    EXPECT_EQ(t->shellState, 1);
    EXPECT_EQ(t->halves[0]->getRelativePosition().y, 1.0f);
}

// The halves move one unit per frame: 15 ticks bring the second half to y = -15 and the state from
// 1 to 3. Glow is checked one tick later.
TEST_F(LaserTurretTest, OpensInFifteenFramesChargesItsGlowAndFiresAtOneHundredTwenty) {
    LaserTurret* t = make(new LaserTurret_Normal(0));
    LaserTurret_Normal* c = dynamic_cast<LaserTurret_Normal*>(t->getControler().get());
    game.ticks(14);
    EXPECT_EQ(t->shellState, 1);
    game.tick();
    EXPECT_EQ(t->shellState, 3);
    EXPECT_EQ(t->halves[1]->getRelativePosition().y, -15.0f);
    game.tick();
    EXPECT_NEAR(t->glow.x, 0.005f, 1e-6f);
    EXPECT_NEAR(t->glow.z, 0.01f, 1e-6f);
    EXPECT_EQ(t->glow.w, 1.0f);
    // 14 + 1 + 1 + 104 = 120 updates have run by now. The counter starts at 0, so it reaches 120
    // only in the next one.
    game.ticks(104);
    EXPECT_EQ(c->laser, nullptr);
    game.tick();  // the controller's 121st update: counter 120
    ASSERT_NE(c->laser, nullptr);
    EXPECT_EQ(c->laser->getParent(), t);
    EXPECT_EQ(c->laser->owner, t);
    EXPECT_EQ(c->laser->step, 25.0f);
    EXPECT_EQ(c->laser->damage, 0.5f);
    EXPECT_EQ(c->laser->growth, 20.0f);
    game.ticks(400);
    // State 0 stands both before the opening and long after the shot, so it does not by itself
    // mean a closed shell.
    EXPECT_EQ(t->shellState, 0);
    EXPECT_GE(t->glow.z, 0.99f);
    EXPECT_EQ(game.all<Laser>().size(), 1u);  // never fires again, never closes
}

TEST_F(LaserTurretTest, LosingAllPartsDestroysItWithAnImpact) {
    LaserTurret* t = make(nullptr);
    for (LaserTurret::Parts* p : t->parts) destroyWith(p, nullptr, 1);
    game.settle();
    // The parts are settled first, so the turret's update in this tick finds them gone. The second
    // settle delivers what that update sent.
    game.tick();
    game.settle();
    EXPECT_TRUE(t->isDestroyed());
    EXPECT_EQ(game.all<SmallImpact>().size(), 1u);
}

TEST_F(LaserTurretTest, ContactsGoOnToTheParentAndTerrainBreaksIt) {
    Mount* mount = new Mount();
    LaserTurret* t = make(nullptr);
    t->setParent(mount);
    Sphere* enemy = new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0x402);
    touch(t, enemy, ulk::vector4(0, 1, 0, 0));
    game.settle();
    // Counted before the second touch, so the single entry comes from the 0x402 contact, which is
    // passed on without breaking the turret.
    EXPECT_EQ(std::count(mount->log.begin(), mount->log.end(), "collide"), 1);
    EXPECT_FALSE(t->isDead());
    touch(t, new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0x404));
    game.settle();
    EXPECT_TRUE(t->isDestroyed());

    // A single part follows the same rule as the whole turret: kind 0x402 leaves it alive, kind
    // 0x404 destroys it.
    LaserTurret* u = make(nullptr);
    touch(u->parts[2], enemy);
    game.settle();
    EXPECT_FALSE(u->parts[2]->isDead());
    touch(u->parts[2], new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0x404));
    game.settle();
    EXPECT_TRUE(u->parts[2]->isDestroyed());
}

TEST_F(LaserTurretTest, KillingItLetsGoOfTheHalves) {
    LaserTurret* t = make(nullptr);
    game.sync().sendKillMessage(nullptr, t);
    game.settle();
    game.ticks(3);
    for (ChildLayer* h : t->halves) EXPECT_TRUE(h->isDead());
    for (LaserTurret::Parts* p : game.all<LaserTurret::Parts>()) EXPECT_TRUE(p->isDead());
}

TEST_F(LaserTurretTest, StreamFormsAndRoundTrip) {
    LaserTurret* t = make(new LaserTurret_Normal(0));
    // 125 updates are past the shot at the 121st, so the controller's record holds a real laser
    // id.
    game.ticks(125);
    LaserTurret_Normal* c = dynamic_cast<LaserTurret_Normal*>(t->getControler().get());
    ASSERT_NE(c->laser, nullptr);
    const std::vector<char> bytes = serialized(*t);
    Bytes tail;
    tail.i32(t->halves[0]->getId()).i32(t->halves[1]->getId());  // halves
    for (LaserTurret::Parts* p : t->parts) tail.i32(p->getId());  // parts
    tail.i32(125)                                                   // frame counter
        .vec4(t->glow)                                              // glow
        .i32(t->shellState);                                        // shell state
    // Compares only the end of the record, as long as the tail built above; the bytes before it
    // are not checked here.
    EXPECT_EQ(hex(std::vector<char>(bytes.end() - tail.bytes.size(), bytes.end())), hex(tail.bytes));

    ulk::bbuffer cb;
    SerializeControler(cb, t->getControler());
    Bytes rec;
    rec.str("class zorvan::LaserTurret_Normal")
        .i32(t->getId())         // object
        .i32(c->laser->getId())  // laser
        .i32(125)                // frame counter
        .i32(0);                 // delay
    EXPECT_EQ(hex(cb.bytes()), hex(rec.bytes));

    LaserTurret* copy = registryRoundTrip<LaserTurret>(game, *t);
    ASSERT_NE(copy, nullptr);
    // Ids are resolved within the same match, so the copy points at the very parts and laser of
    // the original, not at duplicates.
    EXPECT_EQ(copy->parts[5], t->parts[5]);
    EXPECT_EQ(dynamic_cast<LaserTurret_Normal*>(copy->getControler().get())->laser, c->laser);
    registryRoundTrip<LaserTurret::Parts>(game, *t->parts[0]);

    expectCutRecordRaises(*t, 6);
}
