/*
 * Builds a resource archive from a folder: it collects and sorts the files, writes the header,
 * then compresses and writes them one by one. Each file and its compressed form are held in memory
 * as a whole.
 */
#include "ulk/QRBPacker.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "ulk/streamio.h"

namespace fs = std::filesystem;

namespace ulk {

void writeQRBHeader(bostream& out) {
    char header[10] = {};
    std::memcpy(header, "QRB 1", 5);
    out.write(header, 10);
}

bool writeQRBEntry(bostream& out, const std::string& name, const void* data, int32_t size) {
    if (size < 0 || name.size() > INT32_MAX) return false;
    // compressBound gives the worst-case size, so the buffer is large enough for data that does
    // not shrink. compress2 then replaces packedSize with the real size.
    uLongf packedSize = compressBound(static_cast<uLong>(size));
    std::vector<Bytef> packed(packedSize);
    // compress wants a non-null source even for an empty file.
    const Bytef empty = 0;
    const Bytef* src = size > 0 ? static_cast<const Bytef*>(data) : &empty;
    if (compress2(packed.data(), &packedSize, src, static_cast<uLong>(size), Z_BEST_COMPRESSION) != Z_OK) {
        return false;
    }
    if (packedSize > INT32_MAX) return false;
    // Writing starts only after the last check, which keeps a refused entry out of the stream.
    writeString(out, name);
    writeInt32(out, size);
    writeInt32(out, static_cast<int32_t>(packedSize));
    out.write(packed.data(), static_cast<int32_t>(packedSize));
    return true;
}

int32_t packQRBFolder(const std::string& folder, bostream& out, const std::vector<std::string>& skip) {
    std::error_code ec;
    const fs::path root(folder);
    if (!fs::is_directory(root, ec)) return -1;
    std::vector<fs::path> skipped;
    // Canonical paths let a skipped file match however its path was spelled.
    for (const std::string& s : skip) skipped.push_back(fs::weakly_canonical(s, ec));
    if (ec) return -1;

    std::vector<std::pair<std::string, fs::path>> files;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path canonical = fs::weakly_canonical(it->path(), ec);
        if (std::find(skipped.begin(), skipped.end(), canonical) != skipped.end()) continue;
        // With root "data", the file "data/a/b.txt" is stored as "a/b.txt".
        files.emplace_back(it->path().lexically_relative(root).generic_string(), it->path());
    }
    if (ec) return -1;
    // Directory iteration order is unspecified; sorting makes it repeatable.
    std::sort(files.begin(), files.end());

    writeQRBHeader(out);
    for (const auto& f : files) {
        std::ifstream in(f.second, std::ios::binary);
        // The header and earlier entries are already in out by now, so after -1 the caller must
        // discard the output.
        if (!in) return -1;
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad() || bytes.size() > INT32_MAX) return -1;
        if (!writeQRBEntry(out, f.first, bytes.data(), static_cast<int32_t>(bytes.size()))) return -1;
    }
    return static_cast<int32_t>(files.size());
}

}  // namespace ulk
