#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ulk/Object.h"
#include "ulk/bbuffer.h"
#include "ulk/bstream.h"

namespace ulk {

// Reader of the resource archive: a 10-byte header "QRB <number>", then
// entries to the end of the file, each a name (32-bit length and bytes), the
// uncompressed size, the compressed size and one zlib stream.
//
// The archive is untrusted. An entry name is kept only when it stays inside
// the folder it is extracted into: backslashes become '/', and a name that is
// empty, absolute, holds a NUL or has a ".." segment is left out. Sizes are
// checked against the file before anything is allocated; a bad entry makes
// get and extract fail and write nothing.
class QRBExtracter : public Object {
public:
    // Largest uncompressed entry that get accepts.
    static constexpr int64_t kMaxEntrySize = int64_t(256) << 20;

    // Reads the index; the stream stays the caller's and must outlive this.
    explicit QRBExtracter(bistream& stream);
    ~QRBExtracter() override;

    virtual int32_t getCount();
    // The i-th name in ascending byte order; "" when i is out of range.
    virtual std::string getName(int32_t i);
    virtual bool exists(const std::string& name);
    // Replaces target's bytes with the entry's contents (its read and write
    // positions stay). False, with target untouched, for a missing or bad entry.
    virtual bool get(const std::string& name, bbuffer& target);
    // Writes the entry to directory + name, creating the folders of its path.
    virtual bool extract(const std::string& name, const std::string& directory);
    // Extracts every entry into the working directory; returns how many succeeded.
    virtual int32_t extractAll();

    // The name an archive entry is indexed under, or "" when it is refused.
    static std::string safeName(const std::string& raw);

private:
    bistream& stream_;
    int64_t size_;
    std::map<std::string, int32_t> index_;  // name -> position of its two sizes
    std::vector<std::string> names_;        // sorted
};

}  // namespace ulk
