/*
 * Indexes a resource archive and inflates its entries on request. The constructor walks the
 * entries once, skipping their data, and records where each one's sizes lie. get() seeks back
 * there, checks the sizes and inflates, and extract() writes what get() returns to disk. All reads
 * share the position of one stream, so calls must not overlap.
 */
#include "ulk/QRBExtracter.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace ulk {

namespace {

constexpr int32_t kHeaderSize = 10;

// Deflate cannot expand more than 1032 to 1; a larger uncompressed size
// cannot be what the compressed bytes hold.
constexpr int64_t kMaxInflateRatio = 1032;

// Reads n bytes at pos and moves pos past them; false on a short read.
bool readAt(bistream& in, void* buffer, int32_t n, int64_t& pos) {
    in.read(buffer, n);
    pos += n;
    return !in.readFailed();
}

}  // namespace

// Backslashes are converted before the tests, so "\x" counts as absolute and "a\..\b" is refused
// like "a/../b". Only a whole segment equal to ".." is refused; "a..b" passes.
std::string QRBExtracter::safeName(const std::string& raw) {
    std::string name = raw;
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) return std::string();
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0) return std::string();
        start = end + 1;
    }
    return name;
}

QRBExtracter::QRBExtracter(bistream& stream) : stream_(stream), size_(stream.size()) {
    if (size_ < kHeaderSize) return;
    // The extra zero byte terminates the text for sscanf.
    char header[kHeaderSize + 1] = {};
    int64_t pos = 0;
    stream_.seek(0);
    if (!readAt(stream_, header, kHeaderSize, pos)) return;
    int version = 0;
    if (std::sscanf(header, "QRB %d", &version) != 1) return;

    // Every step either moves forward or stops, and nothing is read that the
    // file does not hold, so the stream never fails on a well-formed prefix.
    while (size_ - pos >= 4) {
        int32_t length = 0;
        // The length is compared with the bytes left before the string is allocated. A negative
        // one ends the walk.
        if (!readAt(stream_, &length, 4, pos) || length < 0 || length > size_ - pos) break;
        std::string raw(static_cast<size_t>(length), '\0');
        if (length > 0 && !readAt(stream_, &raw[0], length, pos)) break;
        const int32_t sizesAt = static_cast<int32_t>(pos);
        const std::string name = safeName(raw);
        // A refused name is skipped like any other entry; get checks the sizes.
        if (!name.empty()) {
            names_.push_back(name);
            // For a repeated name the later entry's position replaces the earlier one.
            index_[name] = sizesAt;
        }
        if (size_ - pos < 8) break;
        int32_t uncompressed = 0;
        int32_t compressed = 0;
        if (!readAt(stream_, &uncompressed, 4, pos) || !readAt(stream_, &compressed, 4, pos)) break;
        // An entry that ends exactly at the end of the file stops the walk too: with size_ 100,
        // pos 80 and compressed 20 there is nothing left to read, and the entry is already
        // indexed.
        if (compressed < 0 || pos + compressed >= size_) break;
        stream_.seekRelative(compressed);
        pos += compressed;
    }
    std::sort(names_.begin(), names_.end());
}

QRBExtracter::~QRBExtracter() {}

int32_t QRBExtracter::getCount() { return static_cast<int32_t>(names_.size()); }

std::string QRBExtracter::getName(int32_t i) {
    if (i < 0 || i >= getCount()) return std::string();
    return names_[static_cast<size_t>(i)];
}

// Compares with the indexed form, so a name must be given with '/' separators.
bool QRBExtracter::exists(const std::string& name) { return index_.count(name) != 0; }

bool QRBExtracter::get(const std::string& name, bbuffer& target) {
    const auto it = index_.find(name);
    if (it == index_.end()) return false;
    int64_t pos = it->second;
    if (size_ - pos < 8) return false;
    stream_.seek(it->second);
    // Confirms that the seek arrived, since the sizes are read from wherever the stream stands.
    if (stream_.readFailed() || stream_.tell() != pos) return false;
    int32_t uncompressed = 0;
    int32_t compressed = 0;
    if (!readAt(stream_, &uncompressed, 4, pos) || !readAt(stream_, &compressed, 4, pos)) return false;
    if (uncompressed < 0 || compressed < 0 || compressed > size_ - pos) return false;
    // Tested before the output buffer is allocated. Ten compressed bytes, for example, may claim
    // at most 10320 uncompressed ones.
    if (uncompressed > kMaxEntrySize || uncompressed > int64_t(compressed) * kMaxInflateRatio) return false;

    std::vector<Bytef> packed(static_cast<size_t>(compressed));
    if (compressed > 0 && !readAt(stream_, packed.data(), compressed, pos)) return false;
    std::vector<char> bytes(static_cast<size_t>(uncompressed));
    // Passes the buffer's capacity in and receives the number of bytes written, so an entry that
    // inflates to less than its stated size is refused below.
    uLongf produced = static_cast<uLongf>(uncompressed);
    // uncompress wants a non-null destination even for an empty entry.
    Bytef empty = 0;
    Bytef* dest = uncompressed > 0 ? reinterpret_cast<Bytef*>(bytes.data()) : &empty;
    const int rc = ::uncompress(dest, &produced, packed.data(), static_cast<uLong>(compressed));
    if (rc != Z_OK || produced != static_cast<uLongf>(uncompressed)) return false;
    // The only change to target, made after the last check.
    target.bytes().swap(bytes);
    return true;
}

bool QRBExtracter::extract(const std::string& name, const std::string& directory) {
    bbuffer contents;
    // Comes first, so a bad entry creates no folder and no file.
    if (!get(name, contents)) return false;
    // Indexed names are safe: relative, '/'-separated, no "..".
    std::error_code ec;
    // create_directory makes one level at a time, so "a/b/c.txt" creates "a" and then "a/b".
    // Errors are ignored here because opening the file fails if a folder is missing.
    for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
        std::filesystem::create_directory(directory + name.substr(0, slash), ec);
    }
    // directory is a plain prefix and must bring its own trailing separator. An existing file is
    // overwritten.
    std::ofstream out(directory + name, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const std::vector<char>& bytes = contents.bytes();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error still shows in fail().
    out.close();
    return !out.fail();
}

int32_t QRBExtracter::extractAll() {
    int32_t done = 0;
    for (const auto& entry : index_) {
        // A failed entry is left out of the count and the rest go on.
        if (extract(entry.first, "")) ++done;
    }
    return done;
}

}  // namespace ulk
