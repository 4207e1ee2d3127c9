#pragma once
#include <cstdint>
#include <string>

#include "ulk/bstream.h"

namespace zorvan {

// A match's start settings; the record heads every replay file and sits in
// every snapshot.
struct GameSettings {
    std::string file;  // replay to play, empty for a new match
    int32_t level;     // 0 .. 4
    int32_t mode;      // 0 horde, 1 deathmatch, 2 team fortress
    int32_t seed;
    int32_t delay;     // input delay, run time only: never on a stream
    int32_t startWave;
    int32_t minutes;
    float strength;

    // Empty file, level 2, mode 0, seed 0, delay 0, wave 1, 3 minutes, 1.0.
    GameSettings();

    // file, level, mode, seed, start wave, minutes, strength
    static void write(const GameSettings& settings, ulk::bostream& out);
    // The delay keeps its value. A short record fails the stream. The values
    // read are bounded as bound() says.
    static void read(GameSettings& settings, ulk::bistream& in);

    // Holds what came from a replay, a snapshot or a host to what a match
    // can use, so that no value overflows the rules' arithmetic: level 0..4,
    // start wave 1..30, minutes 1..60, strength 0.5..5 (1 when not a
    // number). The mode stays: one outside 0..2 plays without a rule. Seed
    // and delay stay too.
    void bound();
};

}  // namespace zorvan
