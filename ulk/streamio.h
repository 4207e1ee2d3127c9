#pragma once
#include <cstdint>
#include <string>

#include "ulk/Box.h"
#include "ulk/bbuffer.h"
#include "ulk/bstream.h"
#include "ulk/matrix.h"
#include "ulk/vector.h"

namespace ulk {

// Longest string, wide string or byte block read from a stream that cannot
// tell how many bytes remain (gzip). Streams that can tell bound it exactly.
constexpr int64_t kMaxUnboundedLength = 64 * 1024 * 1024;

// Checks a length or count read from a stream before anything is allocated:
// count elements of elementSize bytes must fit in what the stream still holds
// (or under kMaxUnboundedLength when it cannot tell). A negative or too large
// count puts the stream into its failed state and returns false.
bool checkCount(bistream& in, int64_t count, int64_t elementSize);

bostream& writeString(bostream& out, const std::string& s);
bistream& readString(bistream& in, std::string& s);
// Wide characters go on the stream as 16-bit code units.
bostream& writeWString(bostream& out, const std::wstring& s);
bistream& readWString(bistream& in, std::wstring& s);
bostream& writeBuffer(bostream& out, const bbuffer& b);
bistream& readBuffer(bistream& in, bbuffer& b);

// Any 4-byte value: 32-bit integer or float.
template <typename T>
bostream& writeInt32(bostream& out, const T& v) {
    static_assert(sizeof(T) == 4, "writeInt32 takes 4-byte values");
    out.write(&v, 4);
    return out;
}
template <typename T>
bistream& readInt32(bistream& in, T& v) {
    static_assert(sizeof(T) == 4, "readInt32 takes 4-byte values");
    in.read(&v, 4);
    return in;
}

// Plain values of their natural width (bool as one byte 0 or 1).
template <typename T>
bostream& writeValue(bostream& out, const T& v) {
    out.write(&v, sizeof(T));
    return out;
}
template <typename T>
bistream& readValue(bistream& in, T& v) {
    in.read(&v, sizeof(T));
    return in;
}
bostream& writeBool(bostream& out, bool v);
bistream& readBool(bistream& in, bool& v);

bostream& writeVector2(bostream& out, const vector2& v);
bistream& readVector2(bistream& in, vector2& v);
bostream& writeVector3(bostream& out, const vector3& v);
bistream& readVector3(bistream& in, vector3& v);
bostream& writeVector4(bostream& out, const vector4& v);
bistream& readVector4(bistream& in, vector4& v);
bostream& writeMatrix22(bostream& out, const matrix22& m);
bistream& readMatrix22(bistream& in, matrix22& m);
bostream& writeMatrix33(bostream& out, const matrix33& m);
bistream& readMatrix33(bistream& in, matrix33& m);
bostream& writeMatrix44(bostream& out, const matrix44& m);
bistream& readMatrix44(bistream& in, matrix44& m);
bostream& writeBox(bostream& out, const Box& b);
bistream& readBox(bistream& in, Box& b);
bostream& writeRect(bostream& out, const Rect& r);
bistream& readRect(bistream& in, Rect& r);

}  // namespace ulk
