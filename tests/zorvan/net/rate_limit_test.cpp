// The token bucket that bounds what one participant may have relayed.
#include <gtest/gtest.h>

#include <vector>

#include "zorvan/net/RateLimit.h"

using zorvan::RateLimit;

namespace {

struct Take {
    int64_t atMs;
    int count;     // tokens asked for at that moment
    int granted;   // how many are given
};

struct BucketCase {
    const char* name;
    int32_t burst;
    int32_t perSecond;
    std::vector<Take> takes;
};

class RateLimitTest : public ::testing::TestWithParam<BucketCase> {};

TEST_P(RateLimitTest, GivesTheBurstThenTheRate) {
    const BucketCase& c = GetParam();
    RateLimit bucket(c.burst, c.perSecond);
    for (const Take& t : c.takes) {
        int granted = 0;
        for (int i = 0; i < t.count; ++i) granted += bucket.take(t.atMs) ? 1 : 0;
        EXPECT_EQ(t.granted, granted) << "at " << t.atMs << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Buckets, RateLimitTest,
    ::testing::Values(
        // Full at its first use, whatever the clock says.
        BucketCase{"FullAtFirstUse", 10, 5, {{123456789, 12, 10}}},
        // 5 a second: one token every 200 ms, never a fraction early.
        BucketCase{"RefillsAtTheRate", 10, 5, {{0, 10, 10}, {199, 1, 0}, {200, 2, 1}, {1200, 9, 5}}},
        // A long quiet spell fills it up to the burst and no further.
        BucketCase{"QuietSpellStopsAtTheBurst", 4, 40, {{0, 4, 4}, {3600000, 10, 4}}},
        // The clock going back gives nothing and takes nothing.
        BucketCase{"ClockGoingBack", 2, 1, {{1000, 2, 2}, {0, 1, 0}, {2000, 1, 1}}},
        // No refill at all.
        BucketCase{"ZeroRate", 3, 0, {{0, 3, 3}, {100000, 1, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
