/*
 * Builds enemies, drifting blocks and hatch platforms from fixed settings plus the caller's
 * position and motion. Most enemy factories create the object with its controller and pass it
 * through placed, which sets position and direction and then applies the late-phase upgrade.
 * Blocks share setUpBlock, which changes only their bonus in that phase. The platforms share
 * hatchPlatform, which attaches four hatches and links them to their platform. The phase is read
 * once, during the spawn call, so a later change of phase does not reach objects already built
 * here.
 */
#include "zorvan/actors/SpawnFactory.h"

#include "zorvan/actors/Blocks.h"
#include "zorvan/actors/Egg.h"
#include "zorvan/actors/Fighter.h"
#include "zorvan/actors/Hatch.h"
#include "zorvan/actors/HatchControler.h"
#include "zorvan/actors/HeavyFighter.h"
#include "zorvan/actors/HeavyFighterControler.h"
#include "zorvan/actors/LargeCarrier.h"
#include "zorvan/actors/RuleGrounds.h"
#include "zorvan/actors/Shell.h"
#include "zorvan/actors/WeakIterator.h"
#include "zorvan/actors/Zab.h"
#include "zorvan/core/StageState.h"

namespace zorvan {

namespace {

// Returns the same pointer so that a factory can end with it. The type is deduced, so the caller
// keeps the concrete class and needs no cast.
template <typename E>
E* lateUpgrade(E* enemy) {
    if (isLatePhase()) enemy->upgrade();
    return enemy;
}

// Blocks keep their life and look in the late phase; only their pay rises.
template <typename B>
B* setUpBlock(B* block, const ulk::vector4& position, const ulk::vector4& velocity, float life, float maxSpeed) {
    block->bound = ulk::Box(ulk::vector4(700, 700, 700, 1));
    block->setPosition(position);
    block->setVel(velocity);
    // Acceleration takes the same vector as velocity, so the two start out parallel and a faster
    // block also gets a stronger push. maxSpeed is passed separately and does not follow from the
    // velocity given.
    block->setAccel(velocity);
    block->setLife(life);
    block->setMaxSpeed(maxSpeed);
    if (isLatePhase()) block->chargeBonus *= 2;
    return block;
}

// The upgrade runs last, on an enemy that already has its position and direction. Anything else
// that must be in place before upgrade(), such as a bound, has to be set before calling this.
template <typename E>
E* placed(E* enemy, const ulk::vector4& position, const ulk::vector4& direction) {
    enemy->setPosition(position);
    enemy->setDirection(direction);
    return lateUpgrade(enemy);
}

// Four hatches round the platform at distance r, facing out, in the order
// +x, +y, -x, -y; hatch i gets the controller makeControler(i).
template <typename H, typename P, typename Make>
P* hatchPlatform(P* platform, const ulk::vector4& position, const ulk::vector4& velocity, float rotateSpeed,
                 float halfBound, float r, Make makeControler) {
    // The platform itself never goes through lateUpgrade; in the late phase only its hatches are
    // upgraded.
    platform->setPosition(position);
    platform->setVel(velocity);
    platform->setRotateSpeed(rotateSpeed);
    platform->bound = ulk::Box(ulk::vector4(halfBound, halfBound, halfBound, 1));
    static const float place[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    H* hatches[4];
    for (int i = 0; i < 4; ++i) {
        // makeControler runs once per hatch, so the four hatches do not share a controller and its
        // counters.
        H* hatch = new H(makeControler(i));
        hatch->setParent(platform);
        // One collision group, so the platform never hits its own hatches.
        if (platform->getKind() & 0x400) hatch->setGroup(platform->getGroup());
        // The offset leaves out the platform's position because the hatch is already its child.
        // With r = 70 the hatches sit at (70, 0), (0, 70), (-70, 0) and (0, -70), and the same
        // table row gives the outward direction.
        hatch->setPosition(ulk::vector4(r * place[i][0], r * place[i][1], 0, 1));
        hatch->setDirection(ulk::vector4(place[i][0], place[i][1], 0, 1));
        hatches[i] = lateUpgrade(hatch);
    }
    // The linkage is created only after all four hatches exist, since it takes every one of them.
    // Its pointer is not kept here, so callers reach only the platform.
    new rule::Ground_Enemy4_Linkage(platform, hatches[0], hatches[1], hatches[2], hatches[3]);
    return platform;
}

}  // namespace

// Takes no direction, so it cannot use placed and calls lateUpgrade itself.
Zab* spawnZabRush(const ulk::vector4& position) {
    Zab* zab = new Zab(new Zab_Rush(true));
    zab->setPosition(position);
    return lateUpgrade(zab);
}

Egg* spawnEggLaser(const ulk::vector4& position, const ulk::vector4& direction) {
    return placed(new Egg(new Egg_Laser(300, true)), position, direction);
}

// 300 is the distance the launcher emerges and true turns on its drift; the burst version differs
// only in the controller, and so in what fire() launches.
Shell* spawnShellGravityMissile(const ulk::vector4& position, const ulk::vector4& direction) {
    return placed(new Shell(new Shell_GravityMissile(300, true)), position, direction);
}

Shell* spawnShellBurstMissile(const ulk::vector4& position, const ulk::vector4& direction) {
    return placed(new Shell(new Shell_BurstMissile(300, true)), position, direction);
}

Fighter* spawnFighterStraight(const ulk::vector4& position, const ulk::vector4& direction, float speed) {
    return placed(new Fighter(new Fighter_Straight(speed, false)), position, direction);
}

MediumBlock* spawnMediumBlock(const ulk::vector4& position, const ulk::vector4& velocity) {
    return setUpBlock(new MediumBlock(), position, velocity, 40, 2);
}

// Twice the life of the medium block, but a lower top speed: 1.5 against 2.
LargeBlock* spawnLargeBlock(const ulk::vector4& position, const ulk::vector4& velocity) {
    return setUpBlock(new LargeBlock(), position, velocity, 80, 1.5f);
}

WeakIterator* spawnWeakIteratorDefense(const ulk::vector4& position, const ulk::vector4& direction) {
    WeakIterator* w = new WeakIterator(new WeakIterator_Defense());
    // The bound is set here because placed does not touch it. This one is larger than the 1200
    // given to the heavy fighter and the carrier.
    w->bound = ulk::Box(ulk::vector4(1500, 1500, 1500, 1));
    return placed(w, position, direction);
}

HeavyFighter* spawnHeavyFighterStraight(const ulk::vector4& position, const ulk::vector4& direction) {
    HeavyFighter* fighter = new HeavyFighter(new HeavyFighter_Straight());
    fighter->bound = ulk::Box(ulk::vector4(1200, 1200, 1200, 1));
    // The upgrade reaches the parts and arms as well.
    return placed(fighter, position, direction);
}

LargeCarrier* spawnLargeCarrierGenFighter(const ulk::vector4& position, const ulk::vector4& direction) {
    LargeCarrier* carrier = new LargeCarrier(new LargeCarrier_GenFighter());
    carrier->bound = ulk::Box(ulk::vector4(1200, 1200, 1200, 1));
    // The direction first: the carrier's hatches hang on its matrix.
    carrier->setDirection(direction);
    // placed would set the position first, which is why this factory does its own placing and
    // calls lateUpgrade at the end.
    carrier->setPosition(position);
    return lateUpgrade(carrier);
}

rule::LargeBlockGround* spawnLargeBlockGround(const ulk::vector4& position, const ulk::vector4& velocity) {
    rule::LargeBlockGround* ground = new rule::LargeBlockGround();
    ground->bound = ulk::Box(ulk::vector4(1000, 1000, 1000, 1));
    ground->setPosition(position);
    ground->setVel(velocity);
    // Only x, y and z are scaled, and w is fixed at 1. A velocity of (0, -1, 0) gives an
    // acceleration of (0, -0.4, 0), weaker than for the drifting blocks, which take the whole
    // velocity.
    ground->setAccel(ulk::vector4(0.4f * velocity.x, 0.4f * velocity.y, 0.4f * velocity.z, 1));
    ground->setMaxSpeed(1.5f);
    return ground;
}

rule::LargeSpinningGround* spawnRushFighterHatches(const ulk::vector4& position, const ulk::vector4& velocity,
                                                   float rotateSpeed) {
    // Only the hatch type is named; the platform type and the lambda are deduced from the
    // arguments.
    return hatchPlatform<LargeHatch>(new rule::LargeSpinningGround(), position, velocity, rotateSpeed, 750, 70,
                                     [](int i) {
                                         Hatch_GenRushFighter* c = new Hatch_GenRushFighter();
                                         // The waits are 40, 80, 120 and 160 for hatches 0 to 3.
                                         // The step of 40 is a quarter of the interval of 160,
                                         // which spreads the four evenly over one interval. They
                                         // are set through the concrete pointer, before it is
                                         // wrapped as an IControler.
                                         c->wait = 40 * (i + 1);
                                         c->interval = 160;
                                         return boost::intrusive_ptr<IControler>(c);
                                     });
}

rule::MediumSpinningGround* spawnLaserHatches(const ulk::vector4& position, const ulk::vector4& velocity,
                                              float rotateSpeed) {
    return hatchPlatform<SmallHatch>(new rule::MediumSpinningGround(), position, velocity, rotateSpeed, 700, 50,
                                     [](int i) {
                                         Hatch_Laser* c = new Hatch_Laser();
                                         // Waits of 260, 270, 280 and 290: the hatches follow one
                                         // another closely round the platform, in the order of
                                         // their places.
                                         c->wait = 260 + 10 * i;
                                         return boost::intrusive_ptr<IControler>(c);
                                     });
}

rule::MediumSpinningGround* spawnMiniMineHatches(const ulk::vector4& position, const ulk::vector4& velocity,
                                                 float rotateSpeed) {
    return hatchPlatform<SmallHatch>(new rule::MediumSpinningGround(), position, velocity, rotateSpeed, 700, 50,
                                     [](int i) {
                                         Hatch_MiniMine* c = new Hatch_MiniMine();
                                         // Waits of 60, 100, 140 and 180, again a quarter of the
                                         // interval apart, but starting 20 later than the fighter
                                         // hatches.
                                         c->wait = 60 + 40 * i;
                                         c->interval = 160;
                                         return boost::intrusive_ptr<IControler>(c);
                                     });
}

}  // namespace zorvan
