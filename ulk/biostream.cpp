/*
 * Passes each stream operation on to the wrapped standard stream and keeps no state of its own, so
 * positions and failure flags are those of that stream. Size and remaining length are measured by
 * seeking to the end and back, which needs a seekable stream.
 */
#include "ulk/biostream.h"

namespace ulk {

bool biostream::read(void* buffer, int32_t n) {
    if (n > 0) stream_.read(static_cast<char*>(buffer), n);
    return true;
}

void biostream::write(const void* buffer, int32_t n) {
    if (n > 0) stream_.write(static_cast<const char*>(buffer), n);
}

int32_t biostream::tellRead() {
    if (stream_.fail()) return -1;
    return static_cast<int32_t>(stream_.tellg());
}

// A stream that has already failed ignores this seek; its failure state has to be cleared on the
// standard stream first.
void biostream::seekRead(int32_t position) { stream_.seekg(position, std::ios::beg); }

void biostream::seekReadRelative(int32_t offset) { stream_.seekg(offset, std::ios::cur); }

int32_t biostream::tellWrite() { return static_cast<int32_t>(stream_.tellp()); }

void biostream::seekWrite(int32_t position) { stream_.seekp(position, std::ios::beg); }

void biostream::seekWriteRelative(int32_t offset) { stream_.seekp(offset, std::ios::cur); }

int32_t biostream::size() {
    const std::streampos here = stream_.tellg();
    stream_.seekg(0, std::ios::end);
    const std::streampos end = stream_.tellg();
    // Back to the saved position; otherwise the next read would start at the end.
    stream_.seekg(here);
    return static_cast<int32_t>(end);
}

bool biostream::eof() { return stream_.eof(); }

bool biostream::fail() { return stream_.fail() || stream_.bad(); }

int64_t biostream::remaining() {
    if (stream_.fail()) return 0;
    const std::streampos here = stream_.tellg();
    // A stream that cannot report a position is answered as unknown, while a failed one has 0
    // left. At position 4 of 10 bytes the result is 6.
    if (here < 0) return -1;
    stream_.seekg(0, std::ios::end);
    const std::streampos end = stream_.tellg();
    stream_.seekg(here);
    if (end < 0) return -1;
    return static_cast<int64_t>(end - here);
}

void biostream::markFailed() { stream_.setstate(std::ios::failbit); }

}  // namespace ulk
