/*
 * Keeps the stream's bytes in one vector, with read and write positions that move independently.
 * Reads are all or nothing: one that does not fit copies nothing, moves the read position to the
 * end and sets a failure flag that seeking leaves set and clear() resets.
 */
#include "ulk/bbuffer.h"

#include <cstring>

namespace ulk {

bbuffer::bbuffer() : readPos_(0), writePos_(0), readFailed_(false) { bytes_.reserve(128); }

bbuffer::~bbuffer() {}

bool bbuffer::read(void* buffer, int32_t n) {
    // Summed in 64 bits, so a position near INT32_MAX plus n cannot wrap and pass the range check.
    const int64_t end = static_cast<int64_t>(readPos_) + n;
    if (n < 0 || readPos_ < 0 || end > static_cast<int64_t>(bytes_.size())) {
        readPos_ = size();
        readFailed_ = true;
        return false;
    }
    if (n > 0) std::memcpy(buffer, bytes_.data() + readPos_, static_cast<size_t>(n));
    readPos_ += n;
    return true;
}

void bbuffer::write(const void* buffer, int32_t n) {
    if (n <= 0 || writePos_ < 0) return;
    const int64_t end = static_cast<int64_t>(writePos_) + n;
    if (end > INT32_MAX) return;  // positions are 32-bit
    // A write position beyond the end leaves a zero-filled gap: with 4 bytes held, writing 2 at
    // position 10 gives 12 bytes, 4 to 9 zero.
    if (end > static_cast<int64_t>(bytes_.size())) bytes_.resize(static_cast<size_t>(end), 0);
    std::memcpy(bytes_.data() + writePos_, buffer, static_cast<size_t>(n));
    writePos_ += n;
}

bool bbuffer::eof() { return readPos_ >= size() || readPos_ < 0; }

bool bbuffer::fail() { return eof(); }

int64_t bbuffer::remaining() {
    if (readPos_ < 0 || readPos_ >= size()) return 0;
    return static_cast<int64_t>(bytes_.size()) - readPos_;
}

void bbuffer::markFailed() {
    readPos_ = size();
    readFailed_ = true;
}

void bbuffer::clear() {
    bytes_.clear();
    readPos_ = 0;
    writePos_ = 0;
    readFailed_ = false;
}

}  // namespace ulk
