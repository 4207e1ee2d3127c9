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

Zab* spawnZabRush(const ulk::vector4& position);
Egg* spawnEggLaser(const ulk::vector4& position, const ulk::vector4& direction);
Shell* spawnShellGravityMissile(const ulk::vector4& position, const ulk::vector4& direction);
Shell* spawnShellBurstMissile(const ulk::vector4& position, const ulk::vector4& direction);
Fighter* spawnFighterStraight(const ulk::vector4& position, const ulk::vector4& direction, float speed);
MediumBlock* spawnMediumBlock(const ulk::vector4& position, const ulk::vector4& velocity);
LargeBlock* spawnLargeBlock(const ulk::vector4& position, const ulk::vector4& velocity);
WeakIterator* spawnWeakIteratorDefense(const ulk::vector4& position, const ulk::vector4& direction);

}  // namespace zorvan
