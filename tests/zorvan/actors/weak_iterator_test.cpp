/*
 * Checks a WeakIterator assembly, a body with two rings and four guards, from construction through
 * damage, contact, removal, movement and streaming. Each test spawns one in an EnemyMatch and acts
 * on it either by calling a handler directly or by queueing a message. Direct calls take effect at
 * once, but whatever they send to other objects arrives only with settle or a tick, so the order
 * of those calls matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ulk/bbuffer.h"
#include "zorvan/actors/ActorServices.h"
#include "zorvan/actors/Blocks.h"
#include "zorvan/actors/GLaser.h"
#include "zorvan/actors/Impact.h"
#include "zorvan/actors/Laser.h"
#include "zorvan/actors/Layer.h"
#include "zorvan/actors/Ray.h"
#include "zorvan/actors/WeakIterator.h"
#include "zorvan/actors/Zab.h"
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

class WeakIteratorTest : public ::testing::Test {
protected:
    WeakIteratorTest() { resetGlobals(); }

    // A null controller gives a body for tests that need no movement pattern. The controller
    // passed in is held by an intrusive pointer from then on, so tests do not delete it.
    WeakIterator* make(IControler* c, const ulk::vector4& at = ulk::vector4(0, 0, 0, 1),
                       const ulk::vector4& dir = ulk::vector4(0, -1, 0, 0)) {
        return game.spawn<WeakIterator>(c, at, dir);
    }
    EnemyMatch game;
};

}  // namespace

TEST_F(WeakIteratorTest, NewBodyHasTwoRingsAndFourGuards) {
    WeakIterator* w = make(new WeakIterator_Defense());
    EXPECT_EQ(w->getLife(), 50.0f);
    EXPECT_EQ(w->chargeBonus, 200.0f);
    EXPECT_EQ(w->rotSpeed, 0.3f);
    // The axis is a unit vector with equal parts, 1/sqrt(3) or about 0.577; the tolerance covers
    // float rounding.
    EXPECT_NEAR(w->axis.x, 1 / std::sqrt(3.0f), 1e-6f);
    EXPECT_EQ(w->outer->getChildCount(), 4);  // the body's hold, the inner ring, guards 0 and 1
    EXPECT_EQ(w->outer->rotSpeed, 0.5f);
    EXPECT_EQ(w->inner->getParent(), w->outer);
    EXPECT_EQ(w->inner->rotSpeed, 0.7f);
    EXPECT_NEAR(w->inner->axis.z, 1 / std::sqrt(2.0f), 1e-6f);
    for (int i = 0; i < 4; ++i) {
        WeakIterator::Guard* g = w->guards[i];
        EXPECT_EQ(g->getParent(), i < 2 ? static_cast<GameObject*>(w->outer) : w->inner) << i;
        EXPECT_EQ(g->owner, w);
        EXPECT_EQ(g->getLife(), 9999.0f);
        EXPECT_EQ(g->getGroup(), w->getGroup());
    }
    EXPECT_EQ(bitsOf(w->guards[2]->box), bitsOf(ulk::Box(ulk::vector4(55, -25, -10, 1), ulk::vector4(130, 25, 10, 1))));
    // An upgrade doubles the values checked here: life 50 to 100, bonus 200 to 400, guard life
    // 9999 to 19998.
    w->upgrade();
    EXPECT_EQ(w->getLife(), 100.0f);
    EXPECT_EQ(w->chargeBonus, 400.0f);
    EXPECT_EQ(w->guards[0]->getLife(), 19998.0f);
    WeakIterator_Controler* c = dynamic_cast<WeakIterator_Controler*>(w->getControler().get());
    EXPECT_EQ(c->getGuard(3), w->guards[3]);
    // Guards are numbered 0 to 3, and an index past the last gives null instead of reading beyond
    // the array.
    EXPECT_EQ(c->getGuard(4), nullptr);
}

TEST_F(WeakIteratorTest, PlayerBeamsNeverHurtItAndGuardsRelayNinetyPercentOfTheRest) {
    WeakIterator* w = make(nullptr);
    Ship* ship = new Ship();
    GLaser* beam = new GLaser(ship);
    Ray* ray = new Ray(ulk::vector4(0, 0, 0, 1), ship, ulk::vector4(1, 0, 0, 0), nullptr);
    Laser* laser = new Laser(nullptr);
    // The sender is the same ship for each hit in this test, so the differing results come from
    // the source object alone.
    hitWith(w, ship, 5, beam);
    hitWith(w, ship, 5, ray);
    hitWith(w->guards[0], ship, 5, beam);
    hitWith(w->guards[1], ship, 5, ray);
    hitWith(w->guards[2], ship, 5, laser);
    game.settle();
    EXPECT_EQ(w->getLife(), 50.0f);
    Zab* zab = new Zab(nullptr);
    hitWith(w->guards[3], ship, 10, zab);
    // The guard passes its share on as a queued message, so the body's life changes only here: 10
    // * 0.9 = 9, and 50 - 9 = 41. The guard's own life stays as it was.
    game.settle();
    EXPECT_NEAR(w->getLife(), 41.0f, 1e-4f);
    EXPECT_EQ(w->guards[3]->getLife(), 9999.0f);
    // A direct hit costs the full amount, 41 - 10 = 31, and needs no settle because the body's
    // handler runs inside hitWith.
    hitWith(w, ship, 10, zab);
    EXPECT_NEAR(w->getLife(), 31.0f, 1e-4f);
}

TEST_F(WeakIteratorTest, BodyWipesDebrisAndGuardsGrindBlocks) {
    WeakIterator* w = make(nullptr);
    Piece* debris = new Piece(ulk::vector4(0, 0, 0, 1), 1);
    touch(w, debris);
    MediumBlock* block = new MediumBlock();
    touch(w->guards[1], block);
    // Delivers what the two contacts queued: a destroy message for the debris and damage for the
    // block.
    game.settle();
    EXPECT_EQ(debris->destroys, 1);
    EXPECT_NEAR(block->getLife(), 49.6f, 1e-4f);
}

TEST_F(WeakIteratorTest, DestroyingTheBodyTakesTheWholeAssemblyWithAnImpact) {
    WeakIterator* w = make(nullptr);
    destroyWith(w, nullptr, 0);
    // Checked before settle: the impact is made inside the body's own destroy handler, not by a
    // later message.
    EXPECT_EQ(game.all<MediumImpact>().size(), 1u);
    game.settle();
    EXPECT_TRUE(w->outer->isDestroyed());
    // Destruction travels by messages from object to object, so the inner ring and the guards get
    // a few frames for it to reach them.
    game.ticks(4);
    EXPECT_TRUE(w->inner->isDestroyed());
    // The index relies on all four guards still being listed by the match after their destruction.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(game.all<WeakIterator::Guard>()[i]->isDestroyed()) << i;
}

TEST_F(WeakIteratorTest, KillingTheBodyRemovesTheAssemblySilently) {
    WeakIterator* w = make(nullptr);
    // A kill sets isDead without isDestroyed, which is how this test tells silent removal from the
    // destruction that leaves an impact.
    game.sync().sendKillMessage(nullptr, w);
    game.settle();
    EXPECT_TRUE(w->outer->isDead());
    game.ticks(4);
    for (WeakIterator::Guard* g : game.all<WeakIterator::Guard>()) {
        EXPECT_TRUE(g->isDead());
        EXPECT_FALSE(g->isDestroyed());
    }
    EXPECT_TRUE(game.all<MediumImpact>().empty());
}

TEST_F(WeakIteratorTest, GuardWithoutOwnerStaysButIsNoLongerLinked) {
    WeakIterator* w = make(nullptr);
    WeakIterator::Guard* g = w->guards[0];
    g->owner = w;
    // Cuts the link in one direction only: the body forgets guard 0, while guard 0 still names the
    // body as its owner.
    w->guards[0] = nullptr;
    game.sync().sendKillMessage(nullptr, w);
    game.settle();
    game.tick();
    // Once the body is gone the guard must hold no stale owner pointer, and its damage value drops
    // to zero.
    EXPECT_EQ(g->owner, nullptr);
    EXPECT_EQ(g->getDamage(), 0.0f);
}

TEST_F(WeakIteratorTest, DefensePassGlidesInFiresAndGlidesOut) {
    Ship* ship = new Ship();
    ship->setPosition(ulk::vector4(0, -600, 0, 1));
    game.seat(ship);
    WeakIterator* w = make(new WeakIterator_Defense(), ulk::vector4(0, 500, 0, 1));
    WeakIterator_Defense* c = dynamic_cast<WeakIterator_Defense*>(w->getControler().get());
    // The first phase takes 360 frames and carries the body from y = 500 to y = -500, about 2.8
    // units a frame on average.
    game.ticks(360);
    EXPECT_EQ(c->phase, 1);
    EXPECT_NEAR(w->getRelativePosition().y, -500.0f, 1e-2f);
    // The outer ring must follow the body bit for bit, not just closely.
    EXPECT_EQ(bitsOf(w->outer->getRelativePosition()), bitsOf(w->getRelativePosition()));
    EXPECT_TRUE(game.all<PararelLaser>().empty());
    // Frame 361 is the first of the firing phase. Its fan of 5 beams spaced 65 apart spans 4 * 65
    // = 260 units.
    game.tick();
    const std::vector<PararelLaser*> fans = game.all<PararelLaser>();
    ASSERT_EQ(fans.size(), 1u);
    EXPECT_EQ(fans[0]->count, 5);
    EXPECT_EQ(fans[0]->spacing, 65.0f);
    // Frame 361 + 89 = 450, so the firing phase has ended after 90 frames.
    game.ticks(89);
    EXPECT_EQ(c->phase, 2);
    // The way out takes 360 frames as well: the body is still alive at frame 809 and is removed at
    // 810, without counting as destroyed.
    game.ticks(359);
    EXPECT_FALSE(w->isDead());
    game.tick();
    EXPECT_TRUE(w->isDead());
    EXPECT_FALSE(w->isDestroyed());
}

TEST_F(WeakIteratorTest, StreamFormsAndRoundTrip) {
    WeakIterator* w = make(new WeakIterator_Defense());
    // Two frames bring the controller's phase counter to 2, the value expected in its record
    // below.
    game.ticks(2);
    const std::vector<char> bytes = serialized(*w);
    Bytes tail;
    tail.i32(w->outer->getId())  // outer ring
        .i32(w->inner->getId());  // inner ring
    for (WeakIterator::Guard* g : w->guards) tail.i32(g->getId());  // guards
    // The body's record ends in six 4-byte ids, 24 bytes in all; this order must match the one the
    // reader uses.
    EXPECT_EQ(hex(std::vector<char>(bytes.end() - 24, bytes.end())), hex(tail.bytes));
    const std::vector<char> guard = serialized(*w->guards[1]);
    // A guard adds just its owner's id at the very end, which is why the refused-link check below
    // overwrites the last 4 bytes.
    EXPECT_EQ(hex(std::vector<char>(guard.end() - 4, guard.end())), hex(Bytes().i32(w->getId()).bytes));

    WeakIterator_Defense* c = dynamic_cast<WeakIterator_Defense*>(w->getControler().get());
    ulk::bbuffer cb;
    SerializeControler(cb, w->getControler());
    Bytes rec;
    rec.str("class zorvan::WeakIterator_Defense")
        .i32(w->getId())      // object
        .i32(2)               // phase counter
        .vec4(c->movement)    // movement vector
        .i32(0);              // phase
    EXPECT_EQ(hex(cb.bytes()), hex(rec.bytes));

    // The copy's links are resolved by id to the live rings and guards, so the pointers must equal
    // the original's rather than lead to duplicates.
    WeakIterator* copy = registryRoundTrip<WeakIterator>(game, *w);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->outer, w->outer);
    EXPECT_EQ(copy->inner, w->inner);
    EXPECT_EQ(copy->guards[2], w->guards[2]);
    WeakIterator::Guard* g = registryRoundTrip<WeakIterator::Guard>(game, *w->guards[0]);
    EXPECT_EQ(g->owner, w);

    // A guard whose owner id names a ring: refused.
    expectLinkRefused(game, recordOf(*w->guards[0]).bytes(), 4, w->outer->getId());
}
