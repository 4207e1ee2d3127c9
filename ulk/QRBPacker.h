#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ulk/bstream.h"

namespace ulk {

// Writer of the resource archive format that QRBExtracter reads. The game
// only reads archives; the packer tool and the tests build them with this.

// The 10-byte header: "QRB 1" padded with zero bytes.
void writeQRBHeader(bostream& out);

// One entry: name, uncompressed size, compressed size, zlib stream. False
// (nothing written) when the data cannot be compressed or is too large.
bool writeQRBEntry(bostream& out, const std::string& name, const void* data, int32_t size);

// Writes a whole archive of every regular file under folder, named by its
// path relative to folder with '/' between directories, in ascending byte
// order of the names. Files named in skip (the archive itself and its
// temporary, when they are written inside the folder) are left out. Returns the number of files
// packed, or -1 when the folder or a file cannot be read.
int32_t packQRBFolder(const std::string& folder, bostream& out, const std::vector<std::string>& skip = {});

}  // namespace ulk
