/*
 * Reads and writes a gzip file through zlib, and separately compresses a memory block into a gzip
 * image. Positions and the read limit count uncompressed bytes. The first short or refused read
 * sets a failure flag that nothing here resets, so later reads fail even after a seek.
 */
#include "ulk/gzbstream.h"

#include <zlib.h>

#include <stdexcept>

namespace ulk {

gzbstream::gzbstream(const std::string& path, const char* mode)
    : file_(gzopen(path.c_str(), mode)), failed_(false), limit_(-1) {}

gzbstream::~gzbstream() {
    if (file_) gzclose(file_);
}

bool gzbstream::read(void* buffer, int32_t n) {
    if (!file_ || failed_ || n < 0) return false;
    if (n == 0) return true;
    // Checked before zlib is called, so a refused read leaves buffer and position untouched. With
    // limit 100 at position 90, 10 bytes pass and 11 fail.
    if (limit_ >= 0 && n > remaining()) {
        failed_ = true;
        return false;
    }
    // gzread returns fewer bytes at the end of the data and -1 on an error; both count as failure,
    // though part of the buffer may already be filled.
    if (gzread(file_, buffer, static_cast<unsigned>(n)) == n) return true;
    failed_ = true;
    return false;
}

void gzbstream::write(const void* buffer, int32_t n) {
    if (!file_ || n <= 0) return;
    gzwrite(file_, buffer, static_cast<unsigned>(n));
}

int32_t gzbstream::tellRead() { return file_ ? static_cast<int32_t>(gztell(file_)) : -1; }

void gzbstream::seekRead(int32_t position) {
    if (file_) gzseek(file_, position, SEEK_SET);
}

void gzbstream::seekReadRelative(int32_t offset) {
    if (file_) gzseek(file_, offset, SEEK_CUR);
}

int64_t gzbstream::remaining() {
    if (limit_ < 0) return -1;
    const int64_t at = file_ ? static_cast<int64_t>(gztell(file_)) : 0;
    return at < 0 || at >= limit_ ? 0 : limit_ - at;
}

int32_t gzbstream::size() { throw std::runtime_error("gzbstream::size() : not implemented"); }

// gzeof turns true only after a read has tried to go past the end, so reading exactly the last
// byte need not report it.
bool gzbstream::eof() { return file_ == nullptr || failed_ || gzeof(file_) == 1; }

bool gzbstream::fail() { return file_ == nullptr || failed_; }

bool gzipBytes(const void* data, size_t size, std::vector<unsigned char>& out) {
    out.clear();
    z_stream z{};
    // 15 window bits plus 16: a gzip header and trailer instead of zlib's.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    // Sized for the worst case, so that the single deflate call below can finish the whole stream.
    out.resize(deflateBound(&z, static_cast<uLong>(size)) + 32);
    z.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&z, Z_FINISH);
    const size_t made = out.size() - z.avail_out;
    deflateEnd(&z);
    // With Z_FINISH, only Z_STREAM_END means that all input and the trailer were written.
    if (result != Z_STREAM_END) {
        out.clear();
        return false;
    }
    out.resize(made);
    return true;
}

}  // namespace ulk
