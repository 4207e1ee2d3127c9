#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ulk/bbuffer.h"

namespace nettest {

// Expected wire bytes, built field by field so each line can carry its
// meaning: Bytes() << u32(15) << ...
struct Bytes {
    std::vector<uint8_t> b;
    operator std::vector<uint8_t>() const { return b; }
    Bytes& operator<<(const Bytes& o) {
        b.insert(b.end(), o.b.begin(), o.b.end());
        return *this;
    }
};

inline Bytes u32(uint32_t v) {
    Bytes r;
    for (int i = 0; i < 4; ++i) r.b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return r;
}

inline Bytes f32(float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return u32(v);
}

// The text, then zeros to the field's size.
inline Bytes text(const std::string& s, size_t size) {
    Bytes r;
    r.b.assign(size, 0);
    std::memcpy(r.b.data(), s.data(), std::min(s.size(), size));
    return r;
}

inline Bytes raw(const std::string& s) {
    Bytes r;
    r.b.assign(s.begin(), s.end());
    return r;
}

inline std::vector<uint8_t> contents(const ulk::bbuffer& buffer) {
    return std::vector<uint8_t>(buffer.bytes().begin(), buffer.bytes().end());
}

inline void fill(ulk::bbuffer& buffer, const std::vector<uint8_t>& bytes) {
    buffer.clear();
    if (!bytes.empty()) buffer.write(bytes.data(), static_cast<int32_t>(bytes.size()));
}

}  // namespace nettest
