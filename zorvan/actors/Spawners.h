#pragma once
#include <cstdint>
#include <map>

#include "ulk/Box.h"
#include "ulk/matrix.h"
#include "ulk/vector.h"

namespace zorvan {

// Ready-made sprites taken from their pools. Looks only: their randomness
// comes from getRandomFloat, never from the match's generators.
void spawnFlash(const ulk::vector4& position, float size);
void spawnCubeExplode(const ulk::vector4& position);
void spawnExplodes(const ulk::vector4& position, float spread);
// count <= 0 does nothing and draws nothing.
void spawnExplodesInBox(const ulk::Box& box, const ulk::matrix44& matrix, int32_t count, float spread);
void spawnBlueRing(const ulk::vector4& position);
void spawnBigRedRing(const ulk::vector4& position);
void spawnMediumRedRing(const ulk::vector4& position);
void spawnSmallRedRing(const ulk::vector4& position);

// The live impacts' current intensities by object id. Written only by the
// impacts themselves; empty whenever no impact exists.
std::map<int32_t, float>& getImpactRegistry();
// Sum of the squares, capped at 0.99; 0 when empty.
float getTotalImpactIntensity();
// The largest entry; 0 when empty (negative entries never win).
float getMaxImpactIntensity();

}  // namespace zorvan
