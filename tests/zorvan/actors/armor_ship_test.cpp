/*
 * Drives the fort's cycle of cooling, aiming, charging and firing one match update at a time, and
 * checks how plates and cores react to beams, pushes and contacts. Ships are seated in an
 * EnemyMatch as targets, and the fort's state, timer and direction are read between ticks, so the
 * expected numbers are exact update counts. The last test compares the serialized tail of each
 * type byte by byte and then reads records back through the registry. Messages and links take
 * effect only as the match runs, which is why settle() or a tick stands between an action and its
 * check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ulk/bbuffer.h"
#include "zorvan/actors/ArmorShip.h"
#include "zorvan/actors/GLaser.h"
#include "zorvan/actors/Impact.h"
#include "zorvan/actors/Laser.h"
#include "zorvan/actors/Ray.h"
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

const float kPi = 3.14159265358979f;

// Gives a point in the z = 0 plane, r away from the origin, with w = 1 as a position: at(0) is
// (1000, 0, 0, 1).
ulk::vector4 at(float degrees, float r = 1000) {
    return ulk::vector4(r * std::cos(degrees * kPi / 180), r * std::sin(degrees * kPi / 180), 0, 1);
}

// The result lies between -180 and 180, so the targets at 40 and -40 degrees never meet the wrap.
float barrelDegrees(const ArmorShip::Fort* f) { return std::atan2(f->direction.y, f->direction.x) * 180 / kPi; }

class ArmorShipTest : public ::testing::Test {
protected:
    ArmorShipTest() { resetGlobals(); }

    // As the fortress builder leaves it, at the origin, aimed along +x.
    ArmorShip::Fort* fortressFort() {
        // The short timer and narrow cone replace the defaults of 240 and 90. The aim is passed
        // with length 2 and stored with length 1, as the stream test shows.
        ArmorShip::Fort* f = new ArmorShip::Fort();
        f->group = 42;
        f->timer = 100;
        f->coneAngle = 8;
        aimFort(ulk::vector4(2, 0, 0, 0), f);
        game.settle();
        return f;
    }
    Ship* shipAt(const ulk::vector4& p) {
        Ship* s = new Ship();
        s->setPosition(p);
        game.seat(s);
        return s;
    }
    EnemyMatch game;
};

}  // namespace

TEST_F(ArmorShipTest, FortDefaultsAndAim) {
    ArmorShip::Fort* f = new ArmorShip::Fort();
    EXPECT_EQ(f->getKind(), 0);
    EXPECT_EQ(f->laser, nullptr);
    EXPECT_EQ(f->timer, 240);
    EXPECT_EQ(f->coneAngle, 90.0f);
    EXPECT_EQ(f->state, 0);
    EXPECT_EQ(bitsOf(f->aim), bitsOf(ulk::vector4(1, 0, 0, 0)));
    // aimFort normalises and clears w: (0, 3, 0, 1) becomes (0, 1, 0, 0), written to both the aim
    // and the barrel direction.
    aimFort(ulk::vector4(0, 3, 0, 1), f);
    EXPECT_EQ(bitsOf(f->aim), bitsOf(ulk::vector4(0, 1, 0, 0)));
    EXPECT_EQ(bitsOf(f->direction), bitsOf(ulk::vector4(0, 1, 0, 0)));
}

// Counted in updates: 100 of cooling, one that finds the ship dead ahead, 90 of charging up to
// 191, and the shot at 192. The new timer of 150 then lets the laser go after 90 updates and
// returns the fort to aiming after all 150.
TEST_F(ArmorShipTest, FortressFortFiresAfterCoolingAimingAndChargingThenFadesAndAimsAgain) {
    shipAt(at(0));
    ArmorShip::Fort* f = fortressFort();
    game.ticks(100);
    EXPECT_EQ(f->state, ArmorShip::Fort::kAiming);
    game.tick();  // on target at once
    EXPECT_EQ(f->state, ArmorShip::Fort::kCharging);
    game.ticks(90);
    EXPECT_EQ(f->state, ArmorShip::Fort::kFiring);
    EXPECT_EQ(f->laser, nullptr);
    game.tick();  // update 192
    ASSERT_NE(f->laser, nullptr);
    Laser* l = f->laser;
    EXPECT_EQ(l->getParent(), f);
    EXPECT_EQ(l->owner, nullptr);
    EXPECT_EQ(l->group, 42);  // no solid parent: the fort's group
    EXPECT_EQ(l->step, 30.0f);
    EXPECT_EQ(l->damage, 1.0f);
    EXPECT_EQ(l->growth, 20.0f);
    EXPECT_EQ(f->timer, 150);
    EXPECT_EQ(f->state, ArmorShip::Fort::kCooling);
    EXPECT_GT(f->glowLevel, 0.2f);

    // Checking one update early and then at the update itself pins the release to exactly 90
    // updates after the shot, with 60 of the 150 still to run.
    game.ticks(89);
    EXPECT_FALSE(l->released);
    game.tick();
    EXPECT_TRUE(l->released);
    EXPECT_EQ(f->glowLevel, 0.0f);
    game.ticks(59);
    EXPECT_EQ(f->state, ArmorShip::Fort::kCooling);
    game.tick();
    EXPECT_EQ(f->state, ArmorShip::Fort::kAiming);
}

TEST_F(ArmorShipTest, FortIgnoresShipsOutsideItsCone) {
    shipAt(at(10));
    ArmorShip::Fort* f = fortressFort();
    // Ten degrees is outside the cone of 8. The 300 updates cover 100 of cooling and 200 of
    // aiming, and the bitwise comparison rules out even a tiny turn.
    const std::string before = bitsOf(f->direction);
    game.ticks(300);
    EXPECT_EQ(f->state, ArmorShip::Fort::kAiming);
    EXPECT_EQ(bitsOf(f->direction), before);
}

// At 0.4 degrees per update a target 40 degrees off takes at most 100 updates. The fort may lock
// on slightly before the exact angle, so 97 to 100 updates and an error of two steps, 0.8 degrees,
// are accepted.
TEST_F(ArmorShipTest, FortTurnsFourTenthsOfADegreePerUpdateTowardTheTarget) {
    struct Case {
        float target;
        float step;
    };
    for (const Case c : {Case{40, 0.4f}, Case{-40, -0.4f}}) {
        // Each case gets its own match, so the ship at 40 degrees is not a second target when the
        // one at -40 is tried.
        EnemyMatch local;
        Ship* s = new Ship();
        s->setPosition(at(c.target));
        local.seat(s);
        ArmorShip::Fort* f = new ArmorShip::Fort();
        aimFort(ulk::vector4(1, 0, 0, 0), f);
        // Setting state and timer by hand skips the cooling phase, which makes the first tick a
        // turning step. Both targets lie inside the default cone of 90.
        f->state = ArmorShip::Fort::kAiming;
        f->timer = 0;
        local.settle();
        const float start = barrelDegrees(f);
        local.tick();
        EXPECT_NEAR(barrelDegrees(f) - start, c.step, 1e-3f) << c.target;
        int updates = 1;
        // The count starts at 1 for the tick already measured, and the cap of 200 ends the loop if
        // the fort never locks on.
        while (f->state == ArmorShip::Fort::kAiming && updates < 200) {
            local.tick();
            ++updates;
        }
        EXPECT_GE(updates, 97) << c.target;
        EXPECT_LE(updates, 100) << c.target;
        EXPECT_NEAR(barrelDegrees(f), c.target, 0.8f) << c.target;
    }
}

TEST_F(ArmorShipTest, FortOfATeamIgnoresItsOwnShips) {
    Side* side = new Side();
    Ship* own = new Ship(7, side);
    own->setPosition(at(0));
    game.seat(own);
    ArmorShip::Fort* f = fortressFort();
    f->setTeam(side);
    // Cooling is cut to one update, so the other nine are spent aiming at a ship dead ahead, where
    // the firing test locks on in a single update.
    f->timer = 1;
    game.ticks(10);
    EXPECT_EQ(f->state, ArmorShip::Fort::kAiming);
}

TEST_F(ArmorShipTest, PlatesShrugOffBeamsButNotOtherDamage) {
    ArmorShip::Parts* p = new ArmorShip::Parts();
    p->setLife(10);
    Probe* other = new Probe();
    GameObject* beams[] = {new Laser(nullptr), new GLaser(nullptr),
                           new Ray(ulk::vector4(0, 0, 0, 1), nullptr, ulk::vector4(1, 0, 0, 0), nullptr)};
    // The sender is the same in all four hits and only the damage source differs. Three beams at 4
    // each would use up the life of 10, so an unchanged life shows that none counted.
    for (GameObject* b : beams) hitWith(p, other, 4, b);
    EXPECT_EQ(p->getLife(), 10.0f);
    hitWith(p, other, 4, other);
    EXPECT_EQ(p->getLife(), 6.0f);
}

TEST_F(ArmorShipTest, CorePassesPushesOnAndBreaksOnTerrain) {
    Probe* ship = new Probe();
    ArmorShip::Core* c = new ArmorShip::Core();
    c->setParent(ship);
    EXPECT_EQ(c->getKind() & 0x402, 0x402);
    EXPECT_EQ(c->getFractionCount(), 0);
    push(c, nullptr, ulk::vector4(1, 0, 0, 0));
    game.settle();
    EXPECT_EQ(std::count(ship->log.begin(), ship->log.end(), "accel"), 1);

    // The two spheres differ only in kind: contact with 0x402 leaves the core alive, contact with
    // 0x404 destroys it and leaves one small impact.
    touch(c, new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0x402));
    game.settle();
    EXPECT_FALSE(c->isDead());
    touch(c, new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0x404));
    game.settle();
    EXPECT_TRUE(c->isDestroyed());
    EXPECT_EQ(game.all<SmallImpact>().size(), 1u);

    // The impact count staying at 1 to the end shows that neither a plate broken on terrain nor a
    // core destroyed directly adds another.
    ArmorShip::Parts* plate = new ArmorShip::Parts();
    touch(plate, new Sphere(ulk::vector4(0, 0, 0, 1), 5, 0x404));
    game.settle();
    EXPECT_TRUE(plate->isDestroyed());
    destroyWith(new ArmorShip::Core(), nullptr, 1);
    EXPECT_EQ(game.all<SmallImpact>().size(), 1u);
}

TEST_F(ArmorShipTest, StreamFormsRoundTripsAndRefusals) {
    shipAt(at(0));
    ArmorShip::Fort* f = fortressFort();
    // The laser first exists at update 192, and its id must be nonzero in the record for the link
    // checks below.
    game.ticks(192);
    ASSERT_NE(f->laser, nullptr);
    const std::vector<char> bytes = serialized(*f);
    Bytes tail;
    // Only the last 40 bytes are compared: six 4-byte fields and a 16-byte vector. The laser id
    // comes first, so the full tail size, counted from the end of the record, is also the place
    // where the last check puts a wrong id.
    tail.i32(f->laser->getId())  // laser
        .i32(42)                 // group
        .vec4(1, 0, 0, 0)        // aim
        .i32(150)                // timer
        .f32(f->glowLevel)       // glowLevel
        .f32(8)                  // coneAngle
        .i32(0);                 // state
    EXPECT_EQ(hex(std::vector<char>(bytes.end() - tail.bytes.size(), bytes.end())), hex(tail.bytes));

    ArmorShip::Core* core = new ArmorShip::Core();
    core->glow = ulk::vector4(0.5f, 0.25f, 0, 1);
    ArmorShip::Parts* plate = new ArmorShip::Parts();
    plate->glow = ulk::vector4(0.125f, 0, 0, 1);
    game.settle();
    for (GameObject* o : {static_cast<GameObject*>(core), static_cast<GameObject*>(plate)}) {
        const std::vector<char> b = serialized(*o);
        // The glow members belong to the two concrete types and cannot be reached through
        // GameObject, so the pointer decides which one to compare.
        const ulk::vector4 g = o == core ? core->glow : plate->glow;
        EXPECT_EQ(hex(std::vector<char>(b.end() - 16, b.end())), hex(Bytes().vec4(g).bytes));  // glow
    }

    ArmorShip::Fort* copy = registryRoundTrip<ArmorShip::Fort>(game, *f);
    ASSERT_NE(copy, nullptr);
    // The copy points at the very same laser: the stream carries an id that is resolved to the
    // living object, not a second laser.
    EXPECT_EQ(copy->laser, f->laser);
    EXPECT_EQ(copy->coneAngle, 8.0f);
    registryRoundTrip<ArmorShip::Core>(game, *core);
    registryRoundTrip<ArmorShip::Parts>(game, *plate);

    for (GameObject* o : {static_cast<GameObject*>(f), static_cast<GameObject*>(core), static_cast<GameObject*>(plate)}) {
        expectCutRecordRaises(*o, 3);
    }

    // A laser id that names the core is refused.
    expectLinkRefused(game, recordOf(*f).bytes(), tail.bytes.size(), core->getId());
}
