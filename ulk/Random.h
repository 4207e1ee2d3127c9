#pragma once
#include <cstdint>

#include "ulk/Object.h"
#include "ulk/bstream.h"

namespace ulk {

// MT19937 whose whole state is (seed, number of values drawn since seeding):
// a copy restored from those eight bytes continues the same sequence.
class Random : public Object {
public:
    static constexpr uint32_t kDefaultSeed = 5489;
    // Most draws a restore will replay. Replaying costs one block
    // regeneration per 624 draws (about 0.3 s at this cap), so a count
    // read from a stream above it is refused rather than stalling the
    // reader for seconds.
    static constexpr uint32_t kMaxRestoredDraws = 1u << 28;

    explicit Random(uint32_t seed = kDefaultSeed);

    // Next value of the reference sequence times 2^-32: a double in [0, 1).
    // Counts the draw.
    double genReal();

    uint32_t getSeed() const { return seed_; }
    uint32_t getDrawCount() const { return drawCount_; }

    // Seed, then draw count, 4 bytes each.
    void serialize(bostream& out) const;
    // Reseeds with the stored seed and skips the stored number of draws.
    // A short read or a count above kMaxRestoredDraws fails the stream and
    // leaves the generator as it was.
    bool deserialize(bistream& in);

private:
    static constexpr int kWords = 624;

    // Fills the state from a seed and arms a regeneration for the next
    // draw. Seed and draw count are the caller's business.
    void initialize(uint32_t seed);
    // Regenerates all 624 words (untempered).
    void generate();
    uint32_t nextWord();
    // Moves the position on by n words without tempering them.
    void skip(uint32_t n);

    uint32_t state_[kWords];
    int32_t next_;
    uint32_t remaining_;  // calls left before the block regenerates
    bool seeded_;
    uint32_t seed_;
    uint32_t drawCount_;
};

}  // namespace ulk
