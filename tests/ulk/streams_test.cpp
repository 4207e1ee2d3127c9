/*
 * Pins down the byte layout of ulk's stream functions and the behaviour of the streams below them:
 * a memory buffer, an iostream wrapper and a gzip file. The functions work on the abstract
 * bistream and bostream, so the same reader is tried over different streams. Values carry no type
 * marks, so they must be read in the order they were written. A failed read is kept as state in
 * the stream and not thrown, which is why the tests ask fail() or readFailed() afterwards. Much of
 * the rest checks that a length prefix claiming more than the stream holds is refused before
 * memory is set aside for it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ulk/bbuffer.h"
#include "ulk/biostream.h"
#include "ulk/gzbstream.h"
#include "ulk/streamio.h"

namespace {

// Takes the whole contents, whatever the read position, as a vector that can be compared with the
// expected bytes.
std::vector<unsigned char> bytesOf(const ulk::bbuffer& b) {
    return std::vector<unsigned char>(b.bytes().begin(), b.bytes().end());
}

// The process id keeps test programs running at the same time apart. Each test needs a name of its
// own and removes the file itself.
std::string tempPath(const char* name) {
    return std::string(::testing::TempDir()) + "/" + name + "." + std::to_string(::getpid());
}

// One value and its expected encoding. write sees only the abstract bostream, so a case cannot
// lean on anything special to bbuffer.
struct Golden {
    const char* name;
    std::function<void(ulk::bostream&)> write;
    std::vector<unsigned char> bytes;
};

// Element i holds i, so a shifted or transposed copy shows.
ulk::matrix44 countingMatrix() {
    ulk::matrix44 m;
    for (int i = 0; i < 16; ++i) m.m[i] = static_cast<float>(i);
    return m;
}

}  // namespace

TEST(StreamForms, GoldenBytes) {
    // Multi-byte values are little-endian: int32 -2 is 0xFFFFFFFE and is stored as FE FF FF FF. If
    // a case fails after a change to the writers, data stored in the old layout can no longer be
    // read.
    const std::vector<Golden> cases = {
        {"string abc", [](ulk::bostream& o) { ulk::writeString(o, "abc"); },
         {0x03, 0x00, 0x00, 0x00,  // length 3
          0x61, 0x62, 0x63}},      // "abc", no terminator
        {"empty string", [](ulk::bostream& o) { ulk::writeString(o, ""); }, {0x00, 0x00, 0x00, 0x00}},
        {"wide U+3042", [](ulk::bostream& o) { ulk::writeWString(o, L"\u3042"); },
         {0x01, 0x00, 0x00, 0x00,  // one character
          0x42, 0x30}},            // as a 16-bit unit, although wchar_t is 4 bytes
        {"int32 -2", [](ulk::bostream& o) { ulk::writeInt32(o, int32_t(-2)); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"float 1.0", [](ulk::bostream& o) { ulk::writeInt32(o, 1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
        {"bool true", [](ulk::bostream& o) { ulk::writeBool(o, true); }, {0x01}},
        {"int16", [](ulk::bostream& o) { ulk::writeValue(o, int16_t(0x1234)); }, {0x34, 0x12}},
        {"vector2", [](ulk::bostream& o) { ulk::writeVector2(o, ulk::vector2(1, 2)); },
         {0x00, 0x00, 0x80, 0x3F,    // x 1.0
          0x00, 0x00, 0x00, 0x40}},  // y 2.0
        {"vector3", [](ulk::bostream& o) { ulk::writeVector3(o, ulk::vector3(1, 2, -1)); },
         {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40,
          0x00, 0x00, 0x80, 0xBF}},  // z -1.0
        {"vector4", [](ulk::bostream& o) { ulk::writeVector4(o, ulk::vector4(0, 0, 0, 1)); },
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
          0x00, 0x00, 0x80, 0x3F}},  // w 1.0
        {"rect", [](ulk::bostream& o) {
             ulk::Rect r;
             // Four different values, so that swapping max with min or x with y changes the bytes.
             r.maxX = 1; r.maxY = 2; r.minX = -1; r.minY = -2;
             ulk::writeRect(o, r);
         },
         {0x00, 0x00, 0x80, 0x3F,    // max x
          0x00, 0x00, 0x00, 0x40,    // max y
          0x00, 0x00, 0x80, 0xBF,    // min x
          0x00, 0x00, 0x00, 0xC0}},  // min y
        {"box", [](ulk::bostream& o) {
             ulk::Box b;
             // Only max is set; min keeps the value from Box's constructor, expected below as
             // (0,0,0,1).
             b.max = ulk::vector4(1, 1, 1, 1);
             ulk::writeBox(o, b);
         },
         {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F,
          0x00, 0x00, 0x80, 0x3F,                        // max corner (1,1,1,1)
          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
          0x00, 0x00, 0x80, 0x3F}},                      // min corner (0,0,0,1)
        {"buffer", [](ulk::bostream& o) {
             ulk::bbuffer inner;
             inner.write("xy", 2);
             unsigned char c = 0;
             inner.read(&c, 1);  // positions don't matter
             ulk::writeBuffer(o, inner);
         },
         {0x02, 0x00, 0x00, 0x00, 'x', 'y'}},
        {"empty buffer", [](ulk::bostream& o) { ulk::writeBuffer(o, ulk::bbuffer()); },
         {0x00, 0x00, 0x00, 0x00}},
    };
    for (const Golden& c : cases) {
        // A fresh buffer per case, so that a wrong length in one cannot shift the bytes of the
        // next.
        ulk::bbuffer b;
        c.write(b);
        EXPECT_EQ(bytesOf(b), c.bytes) << c.name;
    }
}

TEST(StreamForms, Matrix44IsColumnMajorAndRoundTrips) {
    ulk::bbuffer b;
    ulk::matrix44 m = countingMatrix();
    m.m[5] = -0.0f;
    m.m[7] = 1e-40f;  // denormal survives bit for bit
    ulk::writeMatrix44(b, m);
    // 16 floats of 4 bytes each, with no count or padding.
    ASSERT_EQ(b.size(), 64);
    float third;
    // Element 3 starts at byte 12. memcpy avoids reading a float through a byte pointer that may
    // not be aligned for it.
    std::memcpy(&third, b.bytes().data() + 3 * 4, 4);
    EXPECT_EQ(third, 3.0f);  // storage index 3 = row 3, column 0
    ulk::matrix44 back;
    ulk::readMatrix44(b, back);
    // Compared as bytes, because == treats -0.0f and 0.0f as equal and would miss a lost sign.
    EXPECT_EQ(std::memcmp(back.m, m.m, sizeof m.m), 0);
}

// Reads back in the order of writing. The closing eof() check shows that the readers used up as
// many bytes as the writers produced, so a size mismatch between a pair is noticed even if its
// value looks right.
TEST(StreamForms, ValuesRoundTrip) {
    ulk::bbuffer b;
    ulk::matrix22 m22;
    m22.m[1] = 5;
    ulk::matrix33 m33;
    m33.m[8] = 7;
    ulk::writeString(b, "hello");
    ulk::writeWString(b, L"\u3042\u30a2z");
    ulk::writeMatrix22(b, m22);
    ulk::writeMatrix33(b, m33);
    ulk::writeBool(b, false);
    ulk::writeVector4(b, ulk::vector4(1, 2, 3, 4));

    std::string s;
    std::wstring w;
    ulk::matrix22 r22;
    ulk::matrix33 r33;
    // Starts as the opposite of the stored value, so a readBool that stored nothing would be
    // caught.
    bool flag = true;
    ulk::vector4 v;
    ulk::readString(b, s);
    ulk::readWString(b, w);
    ulk::readMatrix22(b, r22);
    ulk::readMatrix33(b, r33);
    ulk::readBool(b, flag);
    ulk::readVector4(b, v);
    EXPECT_EQ(s, "hello");
    EXPECT_EQ(w, L"\u3042\u30a2z");
    EXPECT_EQ(r22.m[1], 5);
    EXPECT_EQ(r33.m[8], 7);
    EXPECT_FALSE(flag);
    EXPECT_EQ(v.w, 4);
    EXPECT_TRUE(b.eof());
}

TEST(Bbuffer, PositionsAreIndependent) {
    ulk::bbuffer b;
    EXPECT_EQ(b.size(), 0);
    EXPECT_TRUE(b.eof());
    // An empty buffer already counts as failed because its read position is at the end, so fail()
    // alone does not mean that a read went wrong.
    EXPECT_TRUE(b.fail());
    EXPECT_EQ(b.tellRead(), 0);
    EXPECT_EQ(b.tellWrite(), 0);

    const int32_t v = 0x01020304;
    b.write(&v, 4);
    EXPECT_EQ(b.size(), 4);
    // One object seen through its two bases: tell() gives the read position through bistream and
    // the write position through bostream.
    ulk::bistream& in = b;
    ulk::bostream& out = b;
    EXPECT_EQ(in.tell(), 0);
    EXPECT_EQ(out.tell(), 4);
    int32_t r = 0;
    EXPECT_TRUE(in.read(&r, 4));
    EXPECT_EQ(r, v);

    // Reading past the end copies nothing and leaves the position at the end.
    ulk::bbuffer four;
    four.write(&v, 4);
    // Filled with 9 so that copying even the 4 bytes that are there would show.
    char eight[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_FALSE(four.read(eight, 8));
    EXPECT_EQ(eight[0], 9);
    EXPECT_EQ(four.tellRead(), 4);
    EXPECT_TRUE(four.fail());
    EXPECT_FALSE(four.read(&r, 1));  // and stays failed
}

// Skipping 10 and writing 2 gives a size of 12. A later write of 1 byte at position 1 replaces
// what is there and leaves the size alone.
TEST(Bbuffer, WriteAfterGapFillsZeroAndOverwritesInside) {
    ulk::bbuffer b;
    b.out().seek(10);
    b.write("ab", 2);
    ASSERT_EQ(b.size(), 12);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(b.bytes()[i], 0);
    b.out().seek(1);
    b.write("Z", 1);
    EXPECT_EQ(b.size(), 12);
    EXPECT_EQ(b.bytes()[1], 'Z');
    b.clear();
    EXPECT_EQ(b.size(), 0);
    EXPECT_EQ(b.tellWrite(), 0);
    EXPECT_EQ(b.tellRead(), 0);
}

// A negative size turned into an unsigned one would become huge, so it has to be caught before any
// copy or resize. The read returns false and the write does nothing.
TEST(Bbuffer, NegativeSizesAndPositionsAreRefused) {
    ulk::bbuffer b;
    b.write("abcd", 4);
    char c;
    EXPECT_FALSE(b.read(&c, -1));
    b.write("x", -5);
    EXPECT_EQ(b.size(), 4);
    // A second buffer, since the first has already been through a refused read.
    ulk::bbuffer n;
    n.write("abcd", 4);
    n.in().seek(-3);
    EXPECT_TRUE(n.fail());
    EXPECT_FALSE(n.read(&c, 1));
}

// A stored buffer is an int32 count followed by its bytes. readBuffer replaces the target, so
// "old" disappears, and leaves both positions at 0, whereas writing the same 5 bytes would leave
// the write position at 5.
TEST(Bbuffer, ReadBufferTakesCountAndResetsPositions) {
    ulk::bbuffer src;
    ulk::bbuffer payload;
    payload.write("12345", 5);
    ulk::writeBuffer(src, payload);
    ulk::writeBuffer(src, ulk::bbuffer());
    ulk::writeInt32(src, int32_t(77));

    ulk::bbuffer target;
    target.write("old", 3);
    ulk::readBuffer(src, target);
    EXPECT_EQ(target.size(), 5);
    EXPECT_EQ(target.tellRead(), 0);
    EXPECT_EQ(target.tellWrite(), 0);
    EXPECT_EQ(std::string(target.bytes().begin(), target.bytes().end()), "12345");
    ulk::readBuffer(src, target);
    EXPECT_EQ(target.size(), 0);
    int32_t tail = 0;
    ulk::readInt32(src, tail);
    EXPECT_EQ(tail, 77);  // a count of 0 read nothing further
}

// Lengths read from outside must be checked before anything is allocated.
TEST(Hostile, LengthsBeyondTheStreamFailWithoutAllocating) {
    struct Case {
        const char* name;
        uint32_t length;
    };
    // Six bytes follow the prefix, so 7 is the smallest length a string or buffer must refuse. As
    // a wide string it would need 7 * 2 = 14 bytes.
    const Case lengths[] = {{"0xFFFFFFF0 (negative as int32)", 0xFFFFFFF0u},
                            {"0x7FFFFFF0", 0x7FFFFFF0u},
                            {"just one too many", 7u}};
    for (const Case& c : lengths) {
        // kind selects the reader: 0 string, 1 wide string, 2 buffer. Each run builds its own
        // stream because a failure sticks.
        for (int kind = 0; kind < 3; ++kind) {
            ulk::bbuffer b;
            ulk::writeInt32(b, c.length);
            b.write("abcdef", 6);  // 10 bytes in all
            std::string s = "keep";
            std::wstring w = L"keep";
            ulk::bbuffer target;
            if (kind == 0) ulk::readString(b, s);
            if (kind == 1) ulk::readWString(b, w);
            if (kind == 2) ulk::readBuffer(b, target);
            EXPECT_TRUE(b.fail()) << c.name << " kind " << kind;
            // Capacity is checked and not size, since a string that was enlarged and then cleared
            // would look small but keep the memory. The bound of 32 leaves room for the storage a
            // short string has anyway.
            EXPECT_LE(s.capacity(), 32u) << c.name;
            EXPECT_LE(w.capacity(), 32u) << c.name;
            EXPECT_EQ(target.size(), 0) << c.name;
        }
    }
}

// With 10 bytes left, 5 elements of 2 bytes fit exactly and 6 need 12. A refusal also marks the
// stream as failed, so later code can find out from the stream alone.
TEST(Hostile, CheckCountBoundsByElementSize) {
    ulk::bbuffer b;
    b.write("0123456789", 10);
    EXPECT_TRUE(ulk::checkCount(b, 5, 2));
    // A count of 0 needs no bytes, however large the element.
    EXPECT_TRUE(ulk::checkCount(b, 0, 1000));
    EXPECT_FALSE(b.fail());
    EXPECT_FALSE(ulk::checkCount(b, 6, 2));
    EXPECT_TRUE(b.fail());
    // b has failed already, which would hide whether the count of -1 sets the failure itself.
    ulk::bbuffer n;
    n.write("0123456789", 10);
    EXPECT_FALSE(ulk::checkCount(n, -1, 1));
    EXPECT_TRUE(n.fail());
}

// Repeats the length checks through biostream, over a stringstream open for both reading and
// writing. The strings start empty and must stay so.
TEST(Hostile, BiostreamBoundsLengthsByFileSize) {
    std::stringstream ss(std::ios::in | std::ios::out | std::ios::binary);
    ulk::biostream io(ss);
    ulk::writeInt32(io, 0xFFFFFFF0u);
    io.write("abcdef", 6);
    ulk::writeInt32(io, 0x7FFFFFF0u);
    io.write("abcdef", 6);
    std::string s;
    ulk::readString(io, s);
    EXPECT_TRUE(io.fail());
    EXPECT_TRUE(s.empty());

    // A new stream, because the failure of the first would make this read fail whatever the
    // length.
    std::stringstream ss2(std::ios::in | std::ios::out | std::ios::binary);
    ulk::biostream io2(ss2);
    ulk::writeInt32(io2, 0x7FFFFFF0u);
    io2.write("abcdef", 6);
    std::wstring w;
    ulk::readWString(io2, w);
    EXPECT_TRUE(io2.fail());
    EXPECT_TRUE(w.empty());
}

TEST(Gzbstream, RoundTripThroughAGzipFile) {
    const std::string path = tempPath("round.gz");
    {
        // The inner scope destroys the writer before the file is opened again; gzip output is
        // buffered and complete only after closing.
        ulk::gzbstream out(path, "wb");
        ASSERT_FALSE(out.fail());
        ulk::writeString(out, "replay");
        ulk::writeWString(out, L"\u3042");
        ulk::writeInt32(out, int32_t(101));
        ulk::writeMatrix44(out, countingMatrix());
    }
    // Plain stdio shows the raw bytes. zlib also reads uncompressed files, so a round trip alone
    // would not prove compression.
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char magic[2] = {0, 0};
    ASSERT_EQ(std::fread(magic, 1, 2, f), 2u);
    std::fclose(f);
    EXPECT_EQ(magic[0], 0x1f);  // really gzip
    EXPECT_EQ(magic[1], 0x8b);

    ulk::gzbstream in(path, "rb");
    ASSERT_FALSE(in.fail());
    std::string s;
    std::wstring w;
    int32_t n = 0;
    ulk::matrix44 m;
    ulk::readString(in, s);
    ulk::readWString(in, w);
    ulk::readInt32(in, n);
    ulk::readMatrix44(in, m);
    EXPECT_EQ(s, "replay");
    EXPECT_EQ(w, L"\u3042");
    EXPECT_EQ(n, 101);
    EXPECT_EQ(m.m[15], 15.0f);
    char c;
    EXPECT_FALSE(in.read(&c, 1));
    EXPECT_TRUE(in.eof());
    EXPECT_THROW(in.size(), std::runtime_error);
    // Called again for the message, as EXPECT_THROW checks only the type.
    try {
        in.size();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "gzbstream::size() : not implemented");
    }
    std::remove(path.c_str());
}

// With a read limit the stream knows what is left, so a length past it is
// refused before anything is allocated, and no read passes it.
TEST(Gzbstream, ReadLimitBoundsLengthsAndReads) {
    const std::string path = tempPath("limit.gz");
    {
        ulk::gzbstream out(path, "wb");
        // Each string takes 4 + 100 = 104 bytes before compression, 208 for both. The limits below
        // count these uncompressed bytes.
        ulk::writeString(out, std::string(100, 'x'));
        ulk::writeString(out, std::string(100, 'y'));
    }
    // A limit of -1 means none. 208 fits both strings. With 207, the first leaves 103 and the
    // second prefix leaves 99 for 100 characters. With 103 the first string is already one byte
    // short, and with 0 even its prefix cannot be read.
    struct Case {
        int64_t limit;
        bool first, second;
    } cases[] = {{-1, true, true}, {208, true, true}, {207, true, false}, {103, false, false}, {0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        ulk::gzbstream in(path, "rb");
        in.setReadLimit(c.limit);
        EXPECT_EQ(c.limit, in.remaining());
        std::string a, b;
        ulk::readString(in, a);
        EXPECT_EQ(c.first, !in.readFailed() && a == std::string(100, 'x'));
        if (c.first && c.limit >= 0) {
            // The first string uses 104 bytes, so 208 leaves 104 and 207 leaves 103.
            EXPECT_EQ(c.limit - 104, in.remaining());
        }
        ulk::readString(in, b);
        EXPECT_EQ(c.second, !in.readFailed() && b == std::string(100, 'y'));
    }
    // A read that would cross the limit fails whole.
    ulk::gzbstream in(path, "rb");
    in.setReadLimit(6);
    char bytes[8];
    EXPECT_FALSE(in.read(bytes, 8));
    EXPECT_TRUE(in.readFailed());
    std::remove(path.c_str());
}

TEST(Gzbstream, MissingDirectoryFailsWithoutRaising) {
    // The constructor keeps a failed open as state, and later reads return false.
    ulk::gzbstream in("/nonexistent-dir-for-test/x/y.dat", "rb");
    EXPECT_TRUE(in.fail());
    char c;
    EXPECT_FALSE(in.read(&c, 1));
}

// No read limit is set here, so the stream has no count of what is left; the false lengths must
// still fail and leave the targets empty.
TEST(Gzbstream, HostileLengthsFailCleanly) {
    const std::string path = tempPath("hostile.gz");
    {
        ulk::gzbstream out(path, "wb");
        ulk::writeInt32(out, 0xFFFFFFF0u);
        out.write("abcdef", 6);
        ulk::writeInt32(out, 0x7FFFFFF0u);
        out.write("abcdef", 6);
    }
    {
        ulk::gzbstream in(path, "rb");
        std::string s;
        ulk::readString(in, s);
        EXPECT_TRUE(in.fail());
        EXPECT_TRUE(s.empty());
    }
    {
        ulk::gzbstream in(path, "rb");
        // Skips the first record, 4 + 6 = 10 uncompressed bytes, to land on the second length.
        in.seekRead(10);
        ulk::bbuffer target;
        ulk::readBuffer(in, target);
        EXPECT_TRUE(in.fail());
        EXPECT_EQ(target.size(), 0);
    }
    std::remove(path.c_str());
}

// fail() is also true after a read that ends exactly at the end; readFailed()
// tells a complete record from a truncated one.
TEST(Bbuffer, ReadFailedSeparatesTruncationFromExactEnd) {
    ulk::bbuffer b;
    ulk::writeString(b, "ab");
    std::string s;
    ulk::readString(b, s);
    // The record is 4 + 2 = 6 bytes and the read stops exactly there, so nothing was missing. The
    // int32 read after it finds no bytes and sets readFailed().
    EXPECT_TRUE(b.fail());
    EXPECT_FALSE(b.readFailed());
    int32_t more = 0;
    ulk::readInt32(b, more);
    EXPECT_TRUE(b.readFailed());
    b.clear();
    // clear() drops the failure along with the contents, so the buffer can be used again.
    EXPECT_FALSE(b.readFailed());

    ulk::bbuffer cut;
    ulk::writeInt32(cut, int32_t(5));
    cut.write("ab", 2);  // three bytes short
    ulk::readString(cut, s);
    EXPECT_TRUE(cut.readFailed());
}
