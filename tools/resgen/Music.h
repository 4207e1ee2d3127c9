#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace resgen {

// A synthesized stereo track, a whole number of bars that loops without a
// seam (notes ringing past the end are folded onto the start).
struct Track {
    std::string name;
    std::vector<float> left, right;
};

// The four tracks: "title.ogg", "horde1.ogg", "horde2.ogg", "vs.ogg". The
// tracks are made in parallel threads; the result does not depend on it.
std::vector<Track> makeTracks();

// Ogg Vorbis bytes of a track (VBR quality `quality`, a fixed stream serial
// so that the bytes are the same on every run).
std::vector<uint8_t> encodeVorbis(const Track& track, float quality);

}  // namespace resgen
