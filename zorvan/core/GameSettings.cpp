#include "zorvan/core/GameSettings.h"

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
}

}  // namespace zorvan
