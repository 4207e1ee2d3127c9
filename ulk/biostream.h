#pragma once
#include <iostream>

#include "ulk/bstream.h"

namespace ulk {

// Adapter over a standard stream that the caller owns and keeps alive.
class biostream : public bstream {
public:
    explicit biostream(std::iostream& stream) : stream_(stream) {}

    // Always true; callers detect the end through eof() or fail().
    bool read(void* buffer, int32_t n) override;
    void write(const void* buffer, int32_t n) override;

    int32_t tellRead() override;
    void seekRead(int32_t position) override;
    void seekReadRelative(int32_t offset) override;
    int32_t tellWrite() override;
    void seekWrite(int32_t position) override;
    void seekWriteRelative(int32_t offset) override;

    int32_t size() override;
    bool eof() override;
    bool fail() override;
    int64_t remaining() override;
    void markFailed() override;
    bool readFailed() override { return fail(); }

private:
    std::iostream& stream_;
};

}  // namespace ulk
