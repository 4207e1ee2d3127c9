#pragma once
#include <vector>

#include "ulk/bstream.h"

namespace ulk {

// Growable memory stream with independent read and write positions.
class bbuffer : public bstream {
public:
    bbuffer();
    ~bbuffer() override;

    bool read(void* buffer, int32_t n) override;
    void write(const void* buffer, int32_t n) override;

    int32_t tellRead() override { return readPos_; }
    void seekRead(int32_t position) override { readPos_ = position; }
    void seekReadRelative(int32_t offset) override { readPos_ += offset; }
    int32_t tellWrite() override { return writePos_; }
    void seekWrite(int32_t position) override { writePos_ = position; }
    void seekWriteRelative(int32_t offset) override { writePos_ += offset; }

    int32_t size() override { return static_cast<int32_t>(bytes_.size()); }
    bool eof() override;
    bool fail() override;
    int64_t remaining() override;
    void markFailed() override;
    bool readFailed() override { return readFailed_; }

    // Removes all bytes (capacity stays); both positions back to 0.
    void clear();

    // Direct access for sending, storing or filling the contents whole.
    std::vector<char>& bytes() { return bytes_; }
    const std::vector<char>& bytes() const { return bytes_; }

private:
    std::vector<char> bytes_;
    int32_t readPos_;
    int32_t writePos_;
    bool readFailed_;
};

}  // namespace ulk
