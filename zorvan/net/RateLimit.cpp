#include "zorvan/net/RateLimit.h"

#include <algorithm>

namespace zorvan {

RateLimit::RateLimit(int32_t burst, int32_t perSecond)
    : burst_(static_cast<int64_t>(std::max(burst, 1)) * 1000), perSecond_(std::max(perSecond, 0)), tokens_(0), last_(0),
      started_(false) {}

bool RateLimit::take(int64_t nowMs) {
    if (!started_) {
        started_ = true;
        tokens_ = burst_;
        last_ = nowMs;
    } else if (nowMs > last_) {
        // A long quiet spell fills the bucket and no more: capped before
        // the product, which cannot overflow then.
        const int64_t elapsed = std::min<int64_t>(nowMs - last_, burst_ / std::max<int64_t>(perSecond_, 1) + 1);
        tokens_ = std::min(burst_, tokens_ + elapsed * perSecond_);
        last_ = nowMs;
    }
    if (tokens_ < 1000) return false;
    tokens_ -= 1000;
    return true;
}

}  // namespace zorvan
