#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "ulk/bstream.h"

typedef struct gzFile_s* gzFile;

namespace ulk {

// Stream over one gzip file (replays). One position serves both sides.
class gzbstream : public bstream {
public:
    // A failed open raises nothing; fail() reports it.
    gzbstream(const std::string& path, const char* mode);
    ~gzbstream() override;
    gzbstream(const gzbstream&) = delete;
    gzbstream& operator=(const gzbstream&) = delete;

    bool read(void* buffer, int32_t n) override;
    void write(const void* buffer, int32_t n) override;

    int32_t tellRead() override;
    void seekRead(int32_t position) override;
    void seekReadRelative(int32_t offset) override;
    int32_t tellWrite() override { return tellRead(); }
    void seekWrite(int32_t position) override { seekRead(position); }
    void seekWriteRelative(int32_t offset) override { seekReadRelative(offset); }

    // Not known without decompressing everything: raises.
    int32_t size() override;
    bool eof() override;
    bool fail() override;
    // Unknown (-1) unless a read limit is set: then what is left of it.
    int64_t remaining() override;
    // Reads that would pass this many bytes from the start of the data
    // fail. Readers check their counts against remaining(), so a file that
    // says more than the limit is refused before anything is allocated.
    void setReadLimit(int64_t bytes) { limit_ = bytes; }
    void markFailed() override { failed_ = true; }
    bool readFailed() override { return file_ == nullptr || failed_; }

private:
    gzFile file_;
    bool failed_;
    int64_t limit_;
};

// The bytes as a gzip file image, as gzbstream reads it back. False only
// when zlib fails (out of memory).
bool gzipBytes(const void* data, size_t size, std::vector<unsigned char>& out);

}  // namespace ulk
