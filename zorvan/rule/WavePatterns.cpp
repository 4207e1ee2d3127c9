/*
 * Helpers that stage scripts call with a frame number to decide when to spawn, and with positions
 * and velocities to decide where. The rain and the mine platform consume random numbers, while the
 * two formations are fixed layouts.
 */
#include "zorvan/rule/WavePatterns.h"

#include <cmath>

#include "zorvan/actors/Blocks.h"
#include "zorvan/actors/SpawnFactory.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/StageState.h"

namespace zorvan {
namespace rule {

const ulk::vector4 LEFT(-1, 0, 0, 1), RIGHT(1, 0, 0, 1), UP(0, 1, 0, 1), DOWN(0, -1, 0, 1);

void setPreset(Preset preset) {
    // Rows are indexed by Preset, so their order must match the enum. The area values are half
    // extents: PRESET_TALL spans (50, 170) to (-50, -170).
    static const float area[3][2] = {{50, 100}, {50, 170}, {100, 170}};
    static const float box[3][3] = {{432, 387, 100}, {432, 456, 100}, {483, 456, 100}};
    // With no current game the area is skipped, but the box is still set.
    if (IGame* game = getCurrentGame())
        game->setPlayerArea(ulk::vector2(area[preset][0], area[preset][1]),
                            ulk::vector2(-area[preset][0], -area[preset][1]));
    setGlobalsBox2(ulk::Box(ulk::vector4(box[preset][0], box[preset][1], box[preset][2], 1)));
}

ulk::vector4 at(double x, double y) { return ulk::vector4(static_cast<float>(x), static_cast<float>(y), 0, 1); }

// x and y must not both be 0, or the division yields NaN. Example: (3, 4) gives (0.6, 0.8).
ulk::vector4 unit(double x, double y) {
    const double n = std::sqrt(x * x + y * y);
    return at(x / n, y / n);
}

// Multiples count from frame 0, not from first: first 10, last 30, period 8 hits 16 and 24.
bool window(int32_t a, int32_t first, int32_t last, int32_t period) {
    return a >= first && a <= last && a % period == 0;
}

bool listed(int32_t a, std::initializer_list<int32_t> frames) {
    for (int32_t f : frames)
        if (f == a) return true;
    return false;
}

ulk::vector4 rainVelocity() {
    const ulk::vector4& d = getDriftVelocity();
    return ulk::vector4(d.x * 2.5f, d.y * 2.5f, d.z * 2.5f, 1);
}

MediumBlock* mediumBlock(const ulk::vector4& p, const ulk::vector4& v) { return spawnMediumBlock(p, v); }
MediumBlock* largeBlock(const ulk::vector4& p, const ulk::vector4& v) { return spawnLargeBlock(p, v); }

MediumBlock* blockRain(int32_t a, int32_t period, double spread, double height, BlockMaker maker) {
    // Returns before the draws, so skipped frames leave the random sequence untouched.
    if (a % period != 0) return nullptr;
    const double s1 = drawStageRandom();
    const double s2 = drawStageRandom();
    return maker(at(spread * s2, height + 50 * s1), rainVelocity());
}

void minePlatform(float side) {
    const float t1 = getStageRandom();
    const float t2 = getStageRandom();
    const float t3 = getStageRandom();
    // side mirrors both the start x and the x velocity, so the platform heads inward from either
    // edge.
    spawnMiniMineHatches(ulk::vector4(650 * side, 280 * t2 - 50, 0, 1),
                         ulk::vector4(-1.3f * side, 1.3f * 0.4f * t1, 0, 1), 0.9f * t3);
}

void zabFormationA() {
    static const float base[4][2] = {{120, 280}, {120, -280}, {-120, 280}, {-120, -280}};
    // The sign test pushes each row away from the centre: x runs 120, 220, 320 or -120, -220,
    // -320.
    for (const auto& b : base)
        for (int j = 0; j < 3; ++j) spawnZabRush(at(b[0] + 100.0 * j * (b[0] > 0 ? 1 : -1), b[1]));
}

void zabFormationB() {
    static const float base[2][2] = {{-370, 300}, {370, 300}};
    // Each column runs down from y = 300 to -300 in steps of 120.
    for (const auto& b : base)
        for (int j = 0; j < 6; ++j) spawnZabRush(at(b[0], b[1] - 120.0 * j));
}

}  // namespace rule
}  // namespace zorvan
