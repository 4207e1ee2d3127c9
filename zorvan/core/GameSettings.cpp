/*
 * Sets default match settings and carries them over a binary stream. The fields are written
 * without tags, so write() and read() must keep the same order. read() ends in bound(), which
 * pulls most out-of-range numbers to the nearest limit.
 */
#include "zorvan/core/GameSettings.h"

#include <cmath>

#include "ulk/streamio.h"

namespace zorvan {

GameSettings::GameSettings()
    : level(2), mode(0), seed(0), delay(0), startWave(1), minutes(3), strength(1.0f) {}

void GameSettings::write(const GameSettings& s, ulk::bostream& out) {
    ulk::writeString(out, s.file);
    ulk::writeInt32(out, s.level);
    ulk::writeInt32(out, s.mode);
    ulk::writeInt32(out, s.seed);
    ulk::writeInt32(out, s.startWave);
    ulk::writeInt32(out, s.minutes);
    ulk::writeInt32(out, s.strength);
}

void GameSettings::read(GameSettings& s, ulk::bistream& in) {
    ulk::readString(in, s.file);
    ulk::readInt32(in, s.level);
    ulk::readInt32(in, s.mode);
    ulk::readInt32(in, s.seed);
    ulk::readInt32(in, s.startWave);
    ulk::readInt32(in, s.minutes);
    ulk::readInt32(in, s.strength);
    s.bound();
}

namespace {
int32_t clampInt(int32_t v, int32_t low, int32_t high) { return v < low ? low : (v > high ? high : v); }
}  // namespace

void GameSettings::bound() {
    // A stored level of 9 becomes 4, and -1 becomes 0.
    level = clampInt(level, 0, 4);
    startWave = clampInt(startWave, 1, 30);
    minutes = clampInt(minutes, 1, 60);
    // NaN compares false with both limits, so the clamp below would let it through.
    if (std::isnan(strength)) strength = 1.0f;
    strength = strength < 0.5f ? 0.5f : (strength > 5.0f ? 5.0f : strength);
}

}  // namespace zorvan
