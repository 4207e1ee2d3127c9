#pragma once
#include <cstdint>

namespace zorvan {

// A token bucket: up to `burst` at once, refilled at `perSecond`. The clock
// is the caller's, in milliseconds; the bucket starts full at its first use.
class RateLimit {
public:
    RateLimit(int32_t burst, int32_t perSecond);
    // Takes one token; false (and nothing taken) when none is left.
    bool take(int64_t nowMs);

private:
    int64_t burst_;      // in thousandths of a token
    int64_t perSecond_;  // tokens per second = thousandths per millisecond
    int64_t tokens_;
    int64_t last_;
    bool started_;
};

}  // namespace zorvan
