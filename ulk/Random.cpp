/*
 * Produces a repeatable sequence of pseudo-random doubles. Words are generated in blocks of 624
 * and tempered one at a time as they are drawn. A restore reseeds and skips ahead instead of
 * loading the block.
 */
#include "ulk/Random.h"

#include "ulk/streamio.h"

namespace ulk {

namespace {
constexpr int kShift = 397;
constexpr uint32_t kTwist = 0x9908b0dfu;
constexpr uint32_t kUpper = 0x80000000u;
constexpr uint32_t kLower = 0x7fffffffu;

inline uint32_t twist(uint32_t a, uint32_t b, uint32_t far) {
    uint32_t y = (a & kUpper) | (b & kLower);
    // The low bit of y comes from b, so testing b is enough.
    return far ^ (y >> 1) ^ ((b & 1u) ? kTwist : 0u);
}
}  // namespace

Random::Random(uint32_t seed)
    : next_(0), remaining_(1), seeded_(false), seed_(seed), drawCount_(0) {
    initialize(seed);
}

void Random::initialize(uint32_t seed) {
    state_[0] = seed;
    for (int i = 1; i < kWords; ++i)
        state_[i] = 1812433253u * (state_[i - 1] ^ (state_[i - 1] >> 30)) + static_cast<uint32_t>(i);
    // With 1 here, the next draw counts down to 0 and generates the first block.
    remaining_ = 1;
    seeded_ = true;
}

void Random::generate() {
    if (!seeded_) initialize(kDefaultSeed);
    // Split so that no index needs a modulo.
    int i = 0;
    // Works in place, so the order matters: from index 227 on, the third word is one already
    // regenerated in this pass, starting with state_[0].
    for (; i < kWords - kShift; ++i) state_[i] = twist(state_[i], state_[i + 1], state_[i + kShift]);
    for (; i < kWords - 1; ++i) state_[i] = twist(state_[i], state_[i + 1], state_[i + kShift - kWords]);
    state_[kWords - 1] = twist(state_[kWords - 1], state_[0], state_[kShift - 1]);
    remaining_ = kWords;
    next_ = 0;
}

uint32_t Random::nextWord() {
    if (--remaining_ == 0) generate();
    uint32_t y = state_[next_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

double Random::genReal() {
    ++drawCount_;
    uint32_t word = nextWord();
    // The largest word is 4294967295, so the result stays below 1.
    return word * (1.0 / 4294967296.0);
}

void Random::skip(uint32_t n) {
    // Words left in this block before the next call regenerates it.
    uint32_t here = remaining_ - 1;
    if (n <= here) {
        remaining_ -= n;
        next_ += static_cast<int32_t>(n);
        return;
    }
    n -= here;
    // Each further block: the first call regenerates, the rest just move on.
    while (n > 0) {
        generate();
        uint32_t k = n < static_cast<uint32_t>(kWords) ? n : static_cast<uint32_t>(kWords);
        // Leaves the counters as k draws would. After seeding, skip(1000) uses one block of 624,
        // then 376 of the next, giving remaining_ 249 and next_ 376.
        remaining_ = kWords + 1 - k;
        next_ = static_cast<int32_t>(k);
        n -= k;
    }
}

void Random::serialize(bostream& out) const {
    writeInt32(out, seed_);
    writeInt32(out, drawCount_);
}

bool Random::deserialize(bistream& in) {
    uint32_t seed = 0;
    uint32_t count = 0;
    const bool complete = in.read(&seed, 4) && in.read(&count, 4);
    // Both values are checked before a member changes, and the limit bounds the work in skip().
    if (!complete || count > kMaxRestoredDraws) {
        in.markFailed();
        return false;
    }
    seed_ = seed;
    initialize(seed);
    skip(count);
    drawCount_ = count;  // the position is rebuilt from it above
    return true;
}

}  // namespace ulk
