#pragma once
// The only way stage scripts make enemies: each factory builds one enemy
// with its behaviour and start values and returns it. While the late-phase
// flag is set every enemy is upgraded at birth (the drifting blocks pay
// double instead). The object registers itself with the Game.
#include "ulk/vector.h"

namespace zorvan {

class Zab;
class Egg;
class Shell;
class Fighter;
class MediumBlock;
class LargeBlock;
class WeakIterator;
class HeavyFighter;
class LargeCarrier;
namespace rule {
class LargeBlockGround;
class LargeSpinningGround;
class MediumSpinningGround;
}  // namespace rule

Zab* spawnZabRush(const ulk::vector4& position);
Egg* spawnEggLaser(const ulk::vector4& position, const ulk::vector4& direction);
Shell* spawnShellGravityMissile(const ulk::vector4& position, const ulk::vector4& direction);
Shell* spawnShellBurstMissile(const ulk::vector4& position, const ulk::vector4& direction);
Fighter* spawnFighterStraight(const ulk::vector4& position, const ulk::vector4& direction, float speed);
MediumBlock* spawnMediumBlock(const ulk::vector4& position, const ulk::vector4& velocity);
LargeBlock* spawnLargeBlock(const ulk::vector4& position, const ulk::vector4& velocity);
WeakIterator* spawnWeakIteratorDefense(const ulk::vector4& position, const ulk::vector4& direction);
HeavyFighter* spawnHeavyFighterStraight(const ulk::vector4& position, const ulk::vector4& direction);
LargeCarrier* spawnLargeCarrierGenFighter(const ulk::vector4& position, const ulk::vector4& direction);

// Terrain: the same in the late phase. Six stage draws (the ground's own).
rule::LargeBlockGround* spawnLargeBlockGround(const ulk::vector4& position, const ulk::vector4& velocity);
// Spinning platforms with four hatches, removed once the hatches are gone.
// No stage draws. rotateSpeed in degrees per frame.
rule::LargeSpinningGround* spawnRushFighterHatches(const ulk::vector4& position, const ulk::vector4& velocity,
                                                   float rotateSpeed);
rule::MediumSpinningGround* spawnLaserHatches(const ulk::vector4& position, const ulk::vector4& velocity,
                                              float rotateSpeed);
rule::MediumSpinningGround* spawnMiniMineHatches(const ulk::vector4& position, const ulk::vector4& velocity,
                                                 float rotateSpeed);

}  // namespace zorvan
