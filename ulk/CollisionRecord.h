#pragma once
#include <cstdint>
#include <cstring>

#include "ulk/Box.h"
#include "ulk/bstream.h"
#include "ulk/matrix.h"
#include "ulk/vector.h"

namespace ulk {
namespace detail {

// Reads a fixed-size shape record in one piece, so that a short stream is
// seen as one failed read (not every stream fails on a short read alone)
// and the shape is left untouched. Values are decoded in the stream layout
// of streamio.h: 4-byte little-endian floats, one byte per bool.
template <int N>
class CollisionRecord {
public:
    // False, with the stream marked failed, when fewer than N bytes remain.
    bool read(bistream& in) {
        if (!in.read(bytes_, N)) {
            in.markFailed();
            return false;
        }
        pos_ = 0;
        return true;
    }

    float readFloat() {
        float f;
        std::memcpy(&f, bytes_ + pos_, 4);
        pos_ += 4;
        return f;
    }
    bool readBool() { return bytes_[pos_++] != 0; }
    vector4 readVector4() {
        vector4 v;
        v.x = readFloat();
        v.y = readFloat();
        v.z = readFloat();
        v.w = readFloat();
        return v;
    }
    Box readBox() {
        Box b;
        b.max = readVector4();
        b.min = readVector4();
        return b;
    }
    matrix44 readMatrix44() {
        matrix44 m;
        for (float& f : m.m) f = readFloat();
        return m;
    }

private:
    unsigned char bytes_[N];
    int pos_ = 0;
};

}  // namespace detail
}  // namespace ulk
