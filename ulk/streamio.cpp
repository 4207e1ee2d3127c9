/*
 * Encodes strings, buffers, vectors, matrices and boxes field by field, so each reader must take
 * the fields in its writer's order. Variable-length data starts with a 4-byte count, which goes
 * through checkCount before the target is resized. Most fixed-size readers do not look at read
 * results; callers learn of a short stream from its failure state.
 */
#include "ulk/streamio.h"

namespace ulk {

bool checkCount(bistream& in, int64_t count, int64_t elementSize) {
    if (count < 0 || elementSize < 0) {
        in.markFailed();
        return false;
    }
    const int64_t bytes = count * elementSize;  // both below 2^32: no overflow
    const int64_t left = in.remaining();
    // Five 2-byte elements need 10 bytes: with 9 left they are refused. When the stream cannot
    // tell, up to 33554432 such elements pass, which is exactly 64 MiB.
    const int64_t limit = left < 0 ? kMaxUnboundedLength : left;
    if (bytes > limit) {
        in.markFailed();
        return false;
    }
    return true;
}

bostream& writeString(bostream& out, const std::string& s) {
    const int32_t n = static_cast<int32_t>(s.size());
    writeInt32(out, n);
    for (int32_t i = 0; i < n; ++i) out.write(&s[i], 1);
    return out;
}

bistream& readString(bistream& in, std::string& s) {
    int32_t n = 0;
    // If the length read reports failure or the count is refused, s keeps its old contents. The
    // count is in bytes, without a terminator.
    if (!in.read(&n, 4) || !checkCount(in, n, 1)) return in;
    s.resize(static_cast<size_t>(n));
    // A short stream leaves the rest zero; stop at the first failed read.
    for (int32_t i = 0; i < n; ++i)
        if (!in.read(&s[i], 1)) break;
    return in;
}

bostream& writeWString(bostream& out, const std::wstring& s) {
    const int32_t n = static_cast<int32_t>(s.size());
    writeInt32(out, n);
    for (int32_t i = 0; i < n; ++i) {
        // Two bytes go out per element whatever the width of wchar_t, so the count written before
        // them is in units, not bytes.
        const uint16_t unit = static_cast<uint16_t>(s[i]);
        out.write(&unit, 2);
    }
    return out;
}

bistream& readWString(bistream& in, std::wstring& s) {
    int32_t n = 0;
    // Element size 2 makes the check cover the 2n bytes that follow.
    if (!in.read(&n, 4) || !checkCount(in, n, 2)) return in;
    s.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        uint16_t unit = 0;
        if (!in.read(&unit, 2)) break;
        s[i] = static_cast<wchar_t>(unit);
    }
    return in;
}

bostream& writeBuffer(bostream& out, const bbuffer& b) {
    // The whole contents are written, regardless of where b's read and write positions stand.
    const int32_t n = static_cast<int32_t>(b.bytes().size());
    writeInt32(out, n);
    if (n > 0) out.write(b.bytes().data(), n);
    return out;
}

bistream& readBuffer(bistream& in, bbuffer& b) {
    int32_t n = 0;
    // Cleared before the length is read, so a refused length leaves b empty instead of holding old
    // data.
    b.clear();
    if (!in.read(&n, 4) || !checkCount(in, n, 1)) return in;
    // Filling the vector directly leaves both positions at 0, so the caller can read b from its
    // first byte at once.
    b.bytes().resize(static_cast<size_t>(n));
    if (n > 0) in.read(b.bytes().data(), n);
    return in;
}

bostream& writeBool(bostream& out, bool v) {
    const uint8_t byte = v ? 1 : 0;
    out.write(&byte, 1);
    return out;
}

bistream& readBool(bistream& in, bool& v) {
    // Preset from v, so a read that delivers nothing leaves v as it was. Any nonzero byte counts
    // as true.
    uint8_t byte = v ? 1 : 0;
    in.read(&byte, 1);
    v = byte != 0;
    return in;
}

namespace {
// Writes N floats in storage order. For matrices that is column by column: a matrix33 goes out as
// m00, m10, m20, m01 and so on, 36 bytes in all.
template <int N>
void writeFloats(bostream& out, const float* f) {
    for (int i = 0; i < N; ++i) out.write(&f[i], 4);
}
template <int N>
void readFloats(bistream& in, float* f) {
    for (int i = 0; i < N; ++i) in.read(&f[i], 4);
}
}  // namespace

bostream& writeVector2(bostream& out, const vector2& v) {
    out.write(&v.x, 4);
    out.write(&v.y, 4);
    return out;
}
bistream& readVector2(bistream& in, vector2& v) {
    in.read(&v.x, 4);
    in.read(&v.y, 4);
    return in;
}
bostream& writeVector3(bostream& out, const vector3& v) {
    out.write(&v.x, 4);
    out.write(&v.y, 4);
    out.write(&v.z, 4);
    return out;
}
bistream& readVector3(bistream& in, vector3& v) {
    in.read(&v.x, 4);
    in.read(&v.y, 4);
    in.read(&v.z, 4);
    return in;
}
bostream& writeVector4(bostream& out, const vector4& v) {
    out.write(&v.x, 4);
    out.write(&v.y, 4);
    out.write(&v.z, 4);
    out.write(&v.w, 4);
    return out;
}
bistream& readVector4(bistream& in, vector4& v) {
    in.read(&v.x, 4);
    in.read(&v.y, 4);
    in.read(&v.z, 4);
    in.read(&v.w, 4);
    return in;
}
bostream& writeMatrix22(bostream& out, const matrix22& m) {
    writeFloats<4>(out, m.m);
    return out;
}
bistream& readMatrix22(bistream& in, matrix22& m) {
    readFloats<4>(in, m.m);
    return in;
}
bostream& writeMatrix33(bostream& out, const matrix33& m) {
    writeFloats<9>(out, m.m);
    return out;
}
bistream& readMatrix33(bistream& in, matrix33& m) {
    readFloats<9>(in, m.m);
    return in;
}
bostream& writeMatrix44(bostream& out, const matrix44& m) {
    writeFloats<16>(out, m.m);
    return out;
}
bistream& readMatrix44(bistream& in, matrix44& m) {
    readFloats<16>(in, m.m);
    return in;
}
// The max corner comes before min, 32 bytes together; swapping the order here or in readBox alone
// would exchange the corners.
bostream& writeBox(bostream& out, const Box& b) {
    writeVector4(out, b.max);
    return writeVector4(out, b.min);
}
bistream& readBox(bistream& in, Box& b) {
    readVector4(in, b.max);
    return readVector4(in, b.min);
}
// Max before min as in writeBox, but with two floats per corner.
bostream& writeRect(bostream& out, const Rect& r) {
    out.write(&r.maxX, 4);
    out.write(&r.maxY, 4);
    out.write(&r.minX, 4);
    out.write(&r.minY, 4);
    return out;
}
bistream& readRect(bistream& in, Rect& r) {
    in.read(&r.maxX, 4);
    in.read(&r.maxY, 4);
    in.read(&r.minX, 4);
    in.read(&r.minY, 4);
    return in;
}

}  // namespace ulk
