/*
 * Steps a small match by hand and compares a Zab, its four fins and its two controllers with exact
 * numbers and bytes. A test builds the body through make(), then either advances whole updates
 * with tick() and ticks(), or delivers a push, touch or hit and calls settle() to let it take
 * effect. Fading, lunging and the fins' following of the body depend on updates, so the tick
 * counts are part of what is checked. The last tests fix the stream layout, the relinking of ids
 * on reading, and the refusal of broken records.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ulk/bbuffer.h"
#include "zorvan/actors/Laser.h"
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

// gtest builds a new fixture for each test, so a changed scroll or a seated ship starts over. The
// member game is constructed before the constructor body runs, so resetGlobals() acts after the
// match exists.
class ZabTest : public ::testing::Test {
protected:
    ZabTest() { resetGlobals(); }

    // The raw controller goes straight into an intrusive_ptr, so callers can pass a fresh new
    // expression; null gives a Zab without a controller. The settle() here is not an update: a Zab
    // fresh from make() still has alpha 0 and a controller counter of 0.
    Zab* make(IControler* c = nullptr, const ulk::vector4& at = ulk::vector4(0, 0, 0, 1)) {
        Zab* z = new Zab(c ? boost::intrusive_ptr<IControler>(c) : boost::intrusive_ptr<IControler>());
        z->setPosition(at);
        game.settle();
        return z;
    }
    EnemyMatch game;
};

}  // namespace

TEST_F(ZabTest, NewZabHasItsValuesAndFourFinsInItsGroup) {
    Zab* z = make(new Zab_Rush(true));
    EXPECT_EQ(z->getKind(), 0x402);
    EXPECT_EQ(z->getLife(), 1.0f);
    EXPECT_EQ(z->chargeBonus, 25.0f);
    EXPECT_EQ(z->alpha, 0.0f);
    EXPECT_EQ(bitsOf(z->glow), bitsOf(ulk::vector4(0.8f, 0.8f, 1.5f, 1)));
    EXPECT_EQ(bitsOf(z->box), bitsOf(ulk::Box(ulk::vector4(10, 10, 10, 1))));
    EXPECT_EQ(z->collision.type, 0);
    EXPECT_EQ(z->accelScale, 1.0f);
    EXPECT_EQ(z->getParent(), getGlobals());
    // One box per quadrant of the x/y plane, counter-clockwise from +x +y. Each stays 2 units off
    // both axes, which leaves a gap 4 wide between neighbours. The index matters: parts[1] is the
    // fin at -x +y.
    const ulk::Box boxes[4] = {
        ulk::Box(ulk::vector4(2, 2, -15, 1), ulk::vector4(25, 25, 15, 1)),
        ulk::Box(ulk::vector4(-25, 2, -15, 1), ulk::vector4(-2, 25, 15, 1)),
        ulk::Box(ulk::vector4(-25, -25, -15, 1), ulk::vector4(-2, -2, 15, 1)),
        ulk::Box(ulk::vector4(2, -25, -15, 1), ulk::vector4(25, -2, 15, 1)),
    };
    for (int i = 0; i < 4; ++i) {
        Zab::Parts* p = z->parts[i];
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getLife(), 3.0f);
        EXPECT_EQ(p->chargeBonus, 0.0f);
        EXPECT_EQ(p->collision.type, 0);
        EXPECT_EQ(p->getParent(), z);
        EXPECT_EQ(p->getGroup(), z->getGroup());
        EXPECT_EQ(bitsOf(p->box), bitsOf(boxes[i])) << i;
    }
    // A later group change on the body must reach the fins too, not just the group they were
    // created with.
    z->setGroup(77);
    for (Zab::Parts* p : z->parts) EXPECT_EQ(p->getGroup(), 77u);
}

TEST_F(ZabTest, UpgradeTurnsItRedAndToughensTheFins) {
    Zab* z = make(new Zab_Rush(true));
    z->upgrade();
    EXPECT_EQ(z->getLife(), 2.5f);
    EXPECT_EQ(z->chargeBonus, 50.0f);
    EXPECT_EQ(bitsOf(z->glow), bitsOf(ulk::vector4(1.5f, 0.2f, 0.2f, 1)));
    EXPECT_EQ(z->accelScale, 0.5f);
    for (Zab::Parts* p : z->parts) {
        EXPECT_TRUE(p->upgraded);
        EXPECT_EQ(p->getLife(), 6.0f);
    }
}

TEST_F(ZabTest, FadesInAndBecomesSolidAtItsFiftyThirdUpdate) {
    Zab* z = make(new Zab_Rush(false));
    // The threshold is strict: after 52 updates alpha may equal 0.8 and nothing collides yet. The
    // 53rd passes it, and body and fins turn solid in that same update.
    game.ticks(52);
    EXPECT_LE(z->alpha, 0.8f);
    EXPECT_EQ(z->collision.type, 0);
    EXPECT_EQ(z->parts[0]->collision.type, 0);
    game.tick();
    EXPECT_GT(z->alpha, 0.8f);
    EXPECT_EQ(z->collision.type, ulk::ICollision::kBox);
    for (Zab::Parts* p : z->parts) {
        EXPECT_EQ(p->collision.type, ulk::ICollision::kBox);
        // The fins must show this update's alpha and glow, the first decay step included; a copy
        // one frame late fails here.
        EXPECT_EQ(p->alpha, z->alpha);
        EXPECT_EQ(bitsOf(p->glow), bitsOf(z->glow));
    }
    // The blue decays from then on, by 2 % a frame, until z <= 0.5.
    EXPECT_NEAR(z->glow.z, 1.5f * 0.98f, 1e-6f);
    // From 1.5, the 55th decay step gives about 0.494, the first value not above 0.5, and the
    // decay stops. The lower bound proves the stop: without it, the 81 steps taken by now would
    // have brought the blue to about 0.29.
    game.ticks(80);
    EXPECT_LE(z->glow.z, 0.5f);
    EXPECT_GT(z->glow.z, 0.5f * 0.98f);
}

TEST_F(ZabTest, RushLungesAtTheNearestShipFromFrameSixtyToSeventyEight) {
    Ship* ship = new Ship();
    ship->setPosition(ulk::vector4(0, 300, 0, 1));
    game.seat(ship);
    Zab* z = make(new Zab_Rush(false));
    game.ticks(59);
    EXPECT_EQ(z->acceleration.y, 0.0f);
    EXPECT_EQ(z->velocity.y, 0.0f);
    game.tick();  // counter 60: the acceleration is added in the same update
    EXPECT_NEAR(z->acceleration.y, 0.1f, 1e-6f);
    EXPECT_NEAR(z->velocity.y, 0.1f, 1e-6f);
    // Counters 60 to 78 are 19 updates of 0.1 each, hence 1.9. At 79 the acceleration is cleared,
    // and the speed gained is kept.
    game.ticks(18);  // counter 78
    EXPECT_NEAR(z->velocity.y, 1.9f, 1e-5f);
    game.tick();  // counter 79
    EXPECT_EQ(z->acceleration.y, 0.0f);
    EXPECT_NEAR(z->velocity.y, 1.9f, 1e-5f);
    EXPECT_EQ(z->velocity.x, 0.0f);
}

TEST_F(ZabTest, UpgradedRushLungesHarder) {
    Ship* ship = new Ship();
    ship->setPosition(ulk::vector4(-300, 0, 0, 1));
    game.seat(ship);
    Zab* z = make(new Zab_Rush(false));
    z->upgrade();
    game.ticks(60);
    EXPECT_NEAR(z->acceleration.x, -0.125f, 1e-6f);
}

TEST_F(ZabTest, DriftFlagAddsTheScrollAndOffLeavesItsOwnMotionOnly) {
    getGlobals()->scroll = ulk::vector4(0, -2, 0, 0);
    Zab* drifting = make(new Zab_Rush(true));
    Zab* still = make(new Zab_Rush(false), ulk::vector4(100, 0, 0, 1));
    still->setVel(ulk::vector4(1, 0, 0, 0));
    game.ticks(3);
    // Three updates of scroll -2 give y = -6. The other Zab moves from 100 to 103 by its own
    // velocity, and its y shows no scroll.
    EXPECT_EQ(bitsOf(drifting->getRelativePosition()), bitsOf(ulk::vector4(0, -6, 0, 1)));
    EXPECT_EQ(bitsOf(still->getRelativePosition()), bitsOf(ulk::vector4(103, 0, 0, 1)));
}

TEST_F(ZabTest, StraightLungesAlongItsDirectionForFifteenFrames) {
    Zab_Straight* c = new Zab_Straight();
    c->direction = ulk::vector4(1, 0, 0, 0);
    Zab* z = make(c);
    // No ship is seated, so the aim comes from the controller's direction alone. 1.5 equals
    // fifteen steps of 0.1; the check five updates later shows that the push has ended.
    game.ticks(74);
    EXPECT_NEAR(z->velocity.x, 1.5f, 1e-5f);
    game.ticks(5);
    EXPECT_EQ(z->acceleration.x, 0.0f);
    EXPECT_NEAR(z->velocity.x, 1.5f, 1e-5f);
}

TEST_F(ZabTest, LeavingThePlayBoxKillsItAndItsFinsSilently) {
    Zab* z = make(new Zab_Rush(false), ulk::vector4(499.5f, 0, 0, 1));
    z->setVel(ulk::vector4(1, 0, 0, 0));
    // One step takes it from 499.5 to 500.5, out of the box. It is dead but not destroyed, and the
    // fins end the same way one update later.
    game.tick();
    EXPECT_TRUE(z->isDead());
    EXPECT_FALSE(z->isDestroyed());
    game.tick();
    for (Zab::Parts* p : z->parts) {
        EXPECT_TRUE(p->isDead());
        EXPECT_FALSE(p->isDestroyed());
    }
}

TEST_F(ZabTest, EnemyBeamHurtsNeitherBodyNorFins) {
    Zab* z = make(new Zab_Rush(false));
    Laser* beam = new Laser(nullptr);
    hitWith(z, nullptr, 5, beam);
    hitWith(z->parts[1], nullptr, 5, beam);
    EXPECT_EQ(z->getLife(), 1.0f);
    EXPECT_EQ(z->parts[1]->getLife(), 3.0f);
    // The control case: the same kind of hit from another source does cost the fin life, so it is
    // the beam that is ignored, not hits in general.
    Probe* other = new Probe();
    hitWith(z->parts[1], nullptr, 1, other);
    EXPECT_EQ(z->parts[1]->getLife(), 2.0f);
}

TEST_F(ZabTest, PushedIntoAnEnemyFasterThanFourItRamsForThePusher) {
    struct Case {
        float speed;
        bool rams;
    };
    // The limit is exclusive: exactly 4 does not ram. The pusher is recorded in both cases, and in
    // a ram it is named as sender and receives the Zab's chargeBonus of 25.
    for (const Case& c : {Case{4.01f, true}, Case{4.0f, false}}) {
        Ship* ship = new Ship();
        Zab* z = make(new Zab_Rush(false));
        push(z, ship, ulk::vector4(c.speed, 0, 0, 0));
        EXPECT_EQ(z->pusher, ship);
        Sphere* enemy = new Sphere(ulk::vector4(20, 0, 0, 1), 5, 0x402);
        touch(z, enemy);
        game.settle();
        EXPECT_EQ(z->isDestroyed(), c.rams) << c.speed;
        EXPECT_EQ(enemy->damage, c.rams ? 10.0f : 0.0f);
        if (c.rams) {
            EXPECT_EQ(enemy->senders[0], ship);
            EXPECT_EQ(enemy->sources[0], z);
            EXPECT_EQ(ship->charge, 25.0f);
        }
    }
}

TEST_F(ZabTest, GroundDestroysItAtAnySpeedAndOtherContactsDoNothing) {
    Zab* z = make(new Zab_Rush(false));
    touch(z, new Partner(0xC02));
    touch(z, new Partner(0x401));
    game.settle();
    EXPECT_FALSE(z->isDead());
    Partner* ground = new Partner(0x404);
    touch(z, ground);
    // The fin gets its own contact, because following a destroyed body takes an update and none
    // runs here.
    touch(z->parts[2], ground);
    game.settle();
    EXPECT_TRUE(z->isDestroyed());
    EXPECT_TRUE(z->parts[2]->isDestroyed());
}

TEST_F(ZabTest, DestroyedBodyTakesItsFinsAlongOnTheirNextUpdate) {
    Zab* z = make(new Zab_Rush(false));
    destroyWith(z, nullptr, 1);
    game.tick();
    for (Zab::Parts* p : z->parts) EXPECT_TRUE(p->isDestroyed());
}

TEST_F(ZabTest, DeadFinsAndPusherAreLetGo) {
    Ship* ship = new Ship();
    Zab* z = make(new Zab_Rush(false));
    push(z, ship, ulk::vector4(1, 0, 0, 0));
    destroyWith(z->parts[0], nullptr, 1);
    game.sync().sendKillMessage(nullptr, ship);
    game.settle();
    game.tick();
    // Slots in parts can become null during play, so code that walks the four fins has to allow
    // for it.
    EXPECT_EQ(z->parts[0], nullptr);
    EXPECT_EQ(z->pusher, nullptr);
}

TEST_F(ZabTest, StreamTailIsPartsPusherGlowAndAlpha) {
    Ship* ship = new Ship();
    Zab* z = make(new Zab_Rush(true));
    push(z, ship, ulk::vector4(0, 0, 0, 0));
    z->alpha = 0.25f;
    const std::vector<char> bytes = serialized(*z);
    Bytes tail;
    for (Zab::Parts* p : z->parts) tail.i32(p->getId());  // the four fins
    tail.i32(ship->getId())                               // pusher
        .vec4(0.8f, 0.8f, 1.5f, 1)                        // glow
        .f32(0.25f);                                      // alpha
    ASSERT_GE(bytes.size(), tail.bytes.size());
    EXPECT_EQ(hex(std::vector<char>(bytes.end() - tail.bytes.size(), bytes.end())), hex(tail.bytes));

    const std::vector<char> part = serialized(*z->parts[3]);
    Bytes partTail;
    // The fin's alpha is still 0 although the body's was set to 0.25: the value is passed on
    // during an update, and none has run.
    partTail.vec4(0.8f, 0.8f, 1.5f, 1).f32(0);  // glow, alpha
    EXPECT_EQ(hex(std::vector<char>(part.end() - 20, part.end())), hex(partTail.bytes));
}

TEST_F(ZabTest, ControlerRecordsAreNameIdAndFields) {
    Zab_Rush* rush = new Zab_Rush(true);
    Zab* z = make(rush);
    game.ticks(3);
    ulk::bbuffer b;
    SerializeControler(b, z->getControler());
    Bytes expected;
    // The class name is stored as text, "class " included, so its spelling belongs to the format.
    expected.str("class zorvan::Zab_Rush")
        .i32(z->getId())  // object
        .i32(3)           // frame counter
        .u8(1);           // drift flag
    EXPECT_EQ(hex(b.bytes()), hex(expected.bytes));

    Zab_Straight* straight = new Zab_Straight();
    straight->direction = ulk::vector4(0, 1, 0, 0);
    Zab* y = make(straight);
    ulk::bbuffer s;
    SerializeControler(s, y->getControler());
    Bytes e2;
    // The counter is 0 because this Zab has had no update; the direction comes before the closing
    // flag byte.
    e2.str("class zorvan::Zab_Straight").i32(y->getId()).i32(0).vec4(0, 1, 0, 0).u8(0);
    EXPECT_EQ(hex(s.bytes()), hex(e2.bytes));
}

TEST_F(ZabTest, RoundTripKeepsAHalfFadedZabWithItsLinks) {
    Ship* ship = new Ship();
    Zab* z = make(new Zab_Rush(true));
    push(z, ship, ulk::vector4(0.5f, 0, 0, 0));
    game.ticks(20);
    Zab* copy = registryRoundTrip<Zab>(game, *z);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->alpha, z->alpha);
    EXPECT_EQ(copy->pusher, ship);
    // The links are resolved by id to the objects already in the match, so the copy shares the
    // original's fins and gets no new ones.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(copy->parts[i], z->parts[i]);
    Zab_Rush* c = dynamic_cast<Zab_Rush*>(copy->getControler().get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->counter, 20);
    EXPECT_TRUE(c->drift);
    registryRoundTrip<Zab::Parts>(game, *z->parts[2]);
}

TEST_F(ZabTest, HostileRecordsAreRefused) {
    Zab* z = make(new Zab_Rush(true));
    // Cut short: the reader raises and builds nothing.
    expectCutRecordRaises(*z, 3);

    // A fin id that names the ship: wrong type at linkage.
    Ship* ship = new Ship();
    Zab* y = make(new Zab_Rush(false));
    // The 40 bytes are four fin ids (16), the pusher id (4), glow (16) and alpha (4), so a field
    // added to the tail moves this offset. The ship is a live object, which makes its type the
    // reason for the refusal, not a missing id.
    y->parts[0] = reinterpret_cast<Zab::Parts*>(0);
    // The first fin id sits 40 bytes before the end; it is 0 now.
    expectLinkRefused(game, recordOf(*y).bytes(), 40, ship->getId());
}
