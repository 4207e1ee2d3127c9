#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace resgen {

constexpr int kSampleRate = 44100;

// A finished sound: interleaved 16-bit samples.
struct Wave {
    std::string name;
    int channels = 1;
    std::vector<int16_t> samples;
};

// Every sound effect, in the resource manager's preload order.
std::vector<Wave> makeSounds();

// The bytes of a canonical 44-byte-header PCM WAV file.
std::vector<uint8_t> encodeWav(const Wave& wave);

// Float samples in [-1, 1] to 16 bits (clipped).
std::vector<int16_t> toPcm16(const std::vector<float>& in);

}  // namespace resgen
