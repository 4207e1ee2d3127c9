#include "zorvan/actors/SpawnFactory.h"

#include "zorvan/actors/Blocks.h"
#include "zorvan/actors/Egg.h"
#include "zorvan/actors/Fighter.h"
#include "zorvan/actors/Shell.h"
#include "zorvan/actors/WeakIterator.h"
#include "zorvan/actors/Zab.h"
#include "zorvan/core/StageState.h"

namespace zorvan {

namespace {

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
    block->setAccel(velocity);
    block->setLife(life);
    block->setMaxSpeed(maxSpeed);
    if (isLatePhase()) block->chargeBonus *= 2;
    return block;
}

template <typename E>
E* placed(E* enemy, const ulk::vector4& position, const ulk::vector4& direction) {
    enemy->setPosition(position);
    enemy->setDirection(direction);
    return lateUpgrade(enemy);
}

}  // namespace

Zab* spawnZabRush(const ulk::vector4& position) {
    Zab* zab = new Zab(new Zab_Rush(true));
    zab->setPosition(position);
    return lateUpgrade(zab);
}

Egg* spawnEggLaser(const ulk::vector4& position, const ulk::vector4& direction) {
    return placed(new Egg(new Egg_Laser(300, true)), position, direction);
}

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

LargeBlock* spawnLargeBlock(const ulk::vector4& position, const ulk::vector4& velocity) {
    return setUpBlock(new LargeBlock(), position, velocity, 80, 1.5f);
}

WeakIterator* spawnWeakIteratorDefense(const ulk::vector4& position, const ulk::vector4& direction) {
    WeakIterator* w = new WeakIterator(new WeakIterator_Defense());
    w->bound = ulk::Box(ulk::vector4(1500, 1500, 1500, 1));
    return placed(w, position, direction);
}

}  // namespace zorvan
