#pragma once
#include <cstdint>
#include <string>

namespace zorvan {

// The start settings of a match.
struct GameSettings {
    std::string file;  // replay to play, empty for a new match
    int32_t level = 2;  // 0 "light" .. 4 "future"
    int32_t mode = 0;   // 0 horde, 1 deathmatch, 2 team fortress
    int32_t seed = 0;
    int32_t delay = 0;  // input delay in frames, run time only
    int32_t startWave = 1;
    int32_t minutes = 3;
    float strength = 1.0f;
};

}  // namespace zorvan
