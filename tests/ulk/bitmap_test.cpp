/*
 * Pins down how ulk::Bitmap reads and writes TGA, BMP and PNG. Encoders are held against bytes
 * written out by hand, decoders against small files built in memory, and whole images then make
 * the trip through a scratch folder. The last part feeds the decoders broken input, where a
 * refusal must return false and leave the bitmap empty. In memory row 0 is the top of the picture,
 * while the TGA and BMP files here store the bottom row first, so expected values often appear in
 * reverse row order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "fixtures/PngFixture.h"
#include "fixtures/SizeLimit.h"
#include "ulk/Bitmap.h"

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using Pixel = ulk::Bitmap::Pixel;

namespace {

// A scratch folder of its own per test, removed afterwards.
class BitmapFiles : public ::testing::Test {
protected:
    // The process id and test name together give each test its own folder, even when several run
    // at once. Anything left there is removed before the folder is made, since some tests check
    // which files exist.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("bitmap_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

// Each channel follows its own formula of x and y, so swapped channels or rows show up in a
// comparison. Values wrap at 256: pixel (40, 0) has red 280 - 256 = 24, green 0, blue 40 and alpha
// 240. Neighbours in a row always differ in red, so the TGA encoder finds no runs in it.
ulk::Bitmap makeBitmap(int32_t w, int32_t h) {
    ulk::Bitmap b;
    b.resize(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            b(x, y) = Pixel{static_cast<unsigned char>(x * 7 + y), static_cast<unsigned char>(y * 13),
                            static_cast<unsigned char>(x ^ y), static_cast<unsigned char>(200 + x + y)};
    return b;
}

// Builds the 18 header bytes and nothing more. Type 2 is uncompressed and 10 run-length coded; a
// caller that sets idLength must append that many id bytes before the pixels. Sides are stored low
// byte first, so a width of 40000 (0x9C40) becomes 0x40, 0x9C.
Bytes tgaHeader(uint8_t type, uint16_t w, uint16_t h, uint8_t bpp = 32, uint8_t idLength = 0) {
    return Bytes{idLength, 0, type, 0, 0, 0, 0, 0,  // id length, map type, image type, colour map
                 0, 0, 0, 0,                         // x and y origin
                 static_cast<unsigned char>(w & 0xff), static_cast<unsigned char>(w >> 8),
                 static_cast<unsigned char>(h & 0xff), static_cast<unsigned char>(h >> 8),
                 bpp, 8};
}

// The arguments must be two different vectors, as insert may not be given iterators into the
// vector it is growing.
void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

Bytes readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is flushed and closed when it goes out of scope, so the bytes can be read back once
// this returns.
void writeBytes(const std::string& path, const Bytes& b) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

}  // namespace

// --- TGA run-length encoding, byte for byte --------------------------------

TEST(BitmapTga, FiveEqualThenThreeDifferent) {
    ulk::Bitmap b;
    b.resize(8, 1);
    const Pixel a{1, 2, 3, 4}, p{5, 6, 7, 8}, q{9, 10, 11, 12}, r{13, 14, 15, 16};
    for (int x = 0; x < 5; ++x) b(x, 0) = a;
    b(5, 0) = p;
    b(6, 0) = q;
    b(7, 0) = r;
    Bytes out;
    ASSERT_TRUE(b.encodeTGA(out));
    Bytes want = {0, 0, 10,          // no id, no colour map, run-length true colour
                  0, 0, 0, 0, 0,     // colour map fields
                  0, 0, 0, 0,        // origin
                  8, 0, 1, 0,        // width 8, height 1
                  32, 8,             // 32 bits, 8 alpha bits
                  132, 3, 2, 1, 4,   // run of 5: 128 + 4 pending, then the pixel as B, G, R, A
                  2,                 // raw packet of 3
                  7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 16};
    // Comparing the whole file fixes the header as well as the packets: 18 header bytes, 5 for the
    // run and 13 for the raw packet.
    EXPECT_EQ(out, want);
}

TEST(BitmapTga, LongRunsSplitAt122) {
    struct Case {
        int width;
        Bytes packets;  // after the 18 header bytes
    };
    // The head byte 249 is 128 + 121 and stands for 122 pixels. The format itself allows 128 in a
    // packet, so the first two cases fix the encoder's own lower limit on either side of the
    // boundary.
    const Case cases[] = {
        {122, {249, 30, 20, 10, 40}},                     // one run packet of 122
        {123, {249, 30, 20, 10, 40, 0, 30, 20, 10, 40}},  // run of 122, raw of 1
        {1, {0, 30, 20, 10, 40}},                         // a lone pixel is raw
        {2, {129, 30, 20, 10, 40}},                       // two equal pixels are a run
    };
    for (const Case& c : cases) {
        ulk::Bitmap b;
        b.resize(c.width, 1);
        for (auto& px : b.getData()) px = Pixel{10, 20, 30, 40};
        Bytes out;
        ASSERT_TRUE(b.encodeTGA(out));
        EXPECT_EQ(Bytes(out.begin() + 18, out.end()), c.packets) << "width " << c.width;
    }
}

TEST(BitmapTga, RawPacketsHoldAtMost121AndRowsNeverShare) {
    // 130 different pixels: raw of 121, raw of 9; then the second row again.
    ulk::Bitmap b;
    b.resize(130, 2);
    // Red alone tells the pixels apart: x runs from 0 to 129 without wrapping, so no two
    // neighbours are equal and no run can start.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 130; ++x) b(x, y) = Pixel{static_cast<unsigned char>(x), 0, 0, 255};
    Bytes out;
    ASSERT_TRUE(b.encodeTGA(out));
    // Each packet is a head byte plus four bytes per pixel: 1 + 484 + 1 + 36 = 522 for a row, and
    // 18 + 2 * 522 = 1062 for the file.
    const size_t row = 1 + 121 * 4 + 1 + 9 * 4;
    ASSERT_EQ(out.size(), 18 + 2 * row);
    // A raw head byte holds the pixel count less one, so 120 means 121 pixels and the 8 below
    // means 9.
    EXPECT_EQ(out[18], 120);
    EXPECT_EQ(out[18 + 1 + 121 * 4], 8);
    EXPECT_EQ(out[18 + row], 120);  // the next row starts a packet of its own
}

TEST(BitmapTga, ReadsUncompressedBottomUp) {
    Bytes file = tgaHeader(2, 2, 2);
    append(file, {1, 2, 3, 4, 5, 6, 7, 8,          // bottom row: B, G, R, A
                  9, 10, 11, 12, 13, 14, 15, 16});  // top row
    ulk::Bitmap b;
    ASSERT_TRUE(b.decodeTGA(file.data(), file.size()));
    // The first stored row lands at y = 1, and the first and third bytes of each pixel change
    // places on the way to red and blue.
    EXPECT_EQ(b(0, 1), (Pixel{3, 2, 1, 4}));
    EXPECT_EQ(b(1, 1), (Pixel{7, 6, 5, 8}));
    EXPECT_EQ(b(0, 0), (Pixel{11, 10, 9, 12}));
    EXPECT_EQ(b(1, 0), (Pixel{15, 14, 13, 16}));
}

TEST(BitmapTga, RunMayContinueIntoNextRowButNotPastTheImage) {
    // A 2x2 image from one run of 3 and one run of 128: the second run's
    // extra pixels fall off the end of the image.
    Bytes file = tgaHeader(10, 2, 2);
    // 130 is 128 + 2, a run of 3 that fills the bottom row and the first pixel of the top one. 255
    // is 128 + 127, a run of 128, of which only one pixel still has a place.
    append(file, {130, 1, 1, 1, 255, 255, 2, 2, 2, 255});
    ulk::Bitmap b;
    ASSERT_TRUE(b.decodeTGA(file.data(), file.size()));
    EXPECT_EQ(b(0, 1), (Pixel{1, 1, 1, 255}));
    EXPECT_EQ(b(1, 1), (Pixel{1, 1, 1, 255}));
    EXPECT_EQ(b(0, 0), (Pixel{1, 1, 1, 255}));
    EXPECT_EQ(b(1, 0), (Pixel{2, 2, 2, 255}));
}

TEST(BitmapTga, SkipsTheImageId) {
    Bytes file = tgaHeader(2, 1, 1, 32, 3);
    // The three id bytes sit between header and pixels. Were they taken for pixel data, the result
    // would be 'c', 'b', 'a', 1 instead.
    append(file, {'a', 'b', 'c', 1, 2, 3, 4});
    ulk::Bitmap b;
    ASSERT_TRUE(b.decodeTGA(file.data(), file.size()));
    EXPECT_EQ(b(0, 0), (Pixel{3, 2, 1, 4}));
}

// --- BMP layout --------------------------------------------------------------

TEST(BitmapBmp, HeaderAndUnpaddedRows) {
    ulk::Bitmap b;
    // A width of 1 gives rows of 3 bytes, a length at which padding would show: with rows filled
    // up to four bytes the file would have 62 bytes, not 60. The alpha of 9 must not turn up
    // anywhere in the output.
    b.resize(1, 2);
    b(0, 0) = Pixel{1, 2, 3, 9};  // top
    b(0, 1) = Pixel{4, 5, 6, 9};  // bottom, written first
    Bytes out;
    ASSERT_TRUE(b.encodeBMP(out));
    const Bytes want = {'B', 'M', 60, 0, 0, 0,  // file size 54 + 3 * 1 * 2
                        0, 0, 0, 0,             // reserved
                        54, 0, 0, 0,            // pixel data offset
                        40, 0, 0, 0,            // info header size
                        1, 0, 0, 0, 2, 0, 0, 0, // width 1, height 2
                        1, 0, 24, 0,            // planes, bits per pixel
                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // compression, image size, x resolution
                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // y resolution, colours, important colours
                        6, 5, 4,                // bottom row B, G, R, no padding
                        3, 2, 1};               // top row
    EXPECT_EQ(out, want);
}

// --- Round trips through files -----------------------------------------------

TEST_F(BitmapFiles, RoundTripsAllFormats) {
    // The width also exceeds the TGA encoder's limit of 121 pixels for a raw packet, so every row
    // needs more than one. 393 isn't a multiple of four, which brings out any disagreement between
    // BMP writer and reader about padding.
    const ulk::Bitmap src = makeBitmap(131, 5);  // odd width: rows of 393 bytes in BMP
    for (const char* name : {"a.tga", "a.bmp", "a.png"}) {
        ASSERT_TRUE(src.save(path(name))) << name;
        ulk::Bitmap back;
        ASSERT_TRUE(back.load(path(name))) << name;
        ASSERT_EQ(back.getWidth(), 131);
        ASSERT_EQ(back.getHeight(), 5);
        const bool bmp = std::string(name) == "a.bmp";
        for (size_t i = 0; i < src.getData().size(); ++i) {
            Pixel want = src.getData()[i];
            if (bmp) want.a = 255;  // BMP has no alpha
            ASSERT_EQ(back.getData()[i], want) << name << " pixel " << i;
        }
    }
}

TEST_F(BitmapFiles, TgaOfOneColourRoundTripsThroughRuns) {
    ulk::Bitmap src;
    // Wider than two full runs: a row of one colour takes 122 + 122 + 56 pixels. The odd pixel set
    // below cuts the last run of its row to 55 and adds a raw packet of one.
    src.resize(300, 3);
    for (auto& p : src.getData()) p = Pixel{9, 8, 7, 6};
    src(299, 2) = Pixel{1, 1, 1, 1};
    ASSERT_TRUE(src.saveTGA(path("runs.tga")));
    ulk::Bitmap back;
    ASSERT_TRUE(back.loadTGA(path("runs.tga")));
    EXPECT_EQ(back.getData(), src.getData());
}

TEST_F(BitmapFiles, ChoosesFormatByCaseSensitiveEnding) {
    const ulk::Bitmap src = makeBitmap(2, 2);
    // saveTGA doesn't choose by name, so a good TGA file is on disk and the load below can fail
    // only because of its ending.
    ASSERT_TRUE(src.saveTGA(path("upper.TGA")));
    ulk::Bitmap b;
    EXPECT_FALSE(b.load(path("upper.TGA")));
    EXPECT_FALSE(b.load(".bmp"));  // four characters: refused at once
    EXPECT_FALSE(src.save(path("a.jpg")));
    // A refused ending must not leave even an empty file behind.
    EXPECT_FALSE(fs::exists(path("a.jpg")));
    EXPECT_FALSE(b.load(path("missing.png")));

    // A failed load empties a bitmap that held pixels.
    ASSERT_TRUE(src.save(path("ok.bmp")));
    ASSERT_TRUE(b.load(path("ok.bmp")));
    EXPECT_FALSE(b.load(path("a.jpg")));
    // The flag and the width are both checked, so old pixels or old sides can't outlive a failed
    // load.
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(b.getWidth(), 0);
}

TEST_F(BitmapFiles, EmptyBitmapSavesNothing) {
    const ulk::Bitmap empty;
    for (const char* name : {"e.tga", "e.bmp", "e.png"}) {
        EXPECT_FALSE(empty.save(path(name))) << name;
        EXPECT_FALSE(fs::exists(path(name))) << name;
    }
    // A bitmap with pixels fails as well when the target folder doesn't exist; save isn't expected
    // to create it.
    EXPECT_FALSE(makeBitmap(2, 2).save(path("no/such/dir/a.png")));
}

TEST_F(BitmapFiles, AWriteCutShortLeavesNoPartialImage) {
    const ulk::Bitmap small = makeBitmap(2, 2);
    ASSERT_TRUE(small.save(path("kept.tga")));
    const std::uintmax_t kept = fs::file_size(path("kept.tga"));
    // The pattern has no runs, so run-length coding can't shrink it: the TGA is larger than the
    // raw 65536 bytes and far above the limit of 4096.
    const ulk::Bitmap big = makeBitmap(128, 128);  // 64 KiB of pixels
    const fixtures::LimitedRun run = fixtures::runWithFileSizeLimit(4096, [&] {
        const bool over = big.save(path("kept.tga"));
        const bool fresh = big.save(path("fresh.tga"));
        // Gives 0 only if both saves reported failure, which the status check below relies on.
        return over || fresh ? 1 : 0;
    });
    EXPECT_EQ(run.status, 0);
    // The earlier file must survive a failed overwrite, at its old size and, as the load below
    // shows, still readable.
    EXPECT_EQ(fs::file_size(path("kept.tga")), kept);
    ulk::Bitmap back;
    EXPECT_TRUE(back.load(path("kept.tga")));
    EXPECT_FALSE(fs::exists(path("fresh.tga")));
    // Only kept.tga may remain in the folder, so a temporary file left by either failed save would
    // be noticed here.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// --- PNG colour types: everything loads as RGBA -------------------------------

TEST(BitmapPng, ColourTypesLoadAsRgba) {
    using fixtures::PngSpec;
    struct Case {
        const char* what;
        PngSpec spec;
        std::vector<Pixel> want;
    };
    std::vector<Case> cases;
    {
        PngSpec s;
        s.width = 2;
        s.colourType = PNG_COLOR_TYPE_PALETTE;
        s.palette = {{255, 0, 0}, {0, 255, 0}};
        // For a palette image each sample is an index, so this row picks entry 0 and then entry 1.
        s.rows = {{0, 1}};
        cases.push_back({"palette", s, {{255, 0, 0, 255}, {0, 255, 0, 255}}});
        // The alpha list may be shorter than the palette. Entry 0 gets 128, and entry 1, which has
        // none, stays opaque.
        s.paletteAlpha = {128};
        cases.push_back({"palette with tRNS", s, {{255, 0, 0, 128}, {0, 255, 0, 255}}});
    }
    {
        PngSpec s;
        s.colourType = PNG_COLOR_TYPE_GRAY;
        s.rows = {{0x40}};
        cases.push_back({"grey 8", s, {{0x40, 0x40, 0x40, 255}}});
    }
    {
        PngSpec s;
        s.width = 3;
        s.colourType = PNG_COLOR_TYPE_GRAY;
        s.bitDepth = 1;
        // One-bit samples are packed from the high bit down, and a set bit must be widened to 255
        // rather than stay 1.
        s.rows = {{0xa0}};  // 1, 0, 1
        cases.push_back({"grey 1", s, {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}}});
    }
    {
        PngSpec s;
        s.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
        s.rows = {{0x10, 0x80}};
        cases.push_back({"grey with alpha", s, {{0x10, 0x10, 0x10, 0x80}}});
    }
    {
        PngSpec s;
        s.width = 2;
        s.colourType = PNG_COLOR_TYPE_RGB;
        s.rows = {{1, 2, 3, 4, 5, 6}};
        cases.push_back({"rgb", s, {{1, 2, 3, 255}, {4, 5, 6, 255}}});
        // Reuses the same rows with one colour marked transparent. Only the pixel that matches it
        // in all three channels gets alpha 0, and it keeps its red, green and blue.
        s.hasTransparentColour = true;
        s.transparentColour.red = 1;
        s.transparentColour.green = 2;
        s.transparentColour.blue = 3;
        cases.push_back({"rgb with tRNS", s, {{1, 2, 3, 0}, {4, 5, 6, 255}}});
    }
    {
        PngSpec s;
        s.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
        s.bitDepth = 16;
        // Each 16-bit sample must come out as its high byte, so 0x1234 becomes 0x12.
        s.rows = {{0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0}};  // big-endian samples
        cases.push_back({"rgba 16", s, {{0x12, 0x56, 0x9a, 0xde}}});
    }
    for (const Case& c : cases) {
        const Bytes file = fixtures::makePng(c.spec);
        // An empty result means that the fixture failed, which is told apart here from a failure
        // of the decoder.
        ASSERT_FALSE(file.empty()) << c.what;
        ulk::Bitmap b;
        ASSERT_TRUE(b.decodePNG(file.data(), file.size())) << c.what;
        EXPECT_EQ(b.getData(), c.want) << c.what;
    }
}

TEST(BitmapPng, InterlacedMatchesProgressive) {
    fixtures::PngSpec s;
    // Neither side is a multiple of eight, the block size of PNG's interlacing, so the passes
    // cover uneven parts of the image.
    s.width = 9;
    s.height = 7;
    s.colourType = PNG_COLOR_TYPE_RGB;
    for (uint32_t y = 0; y < s.height; ++y) {
        std::vector<unsigned char> row;
        for (uint32_t x = 0; x < s.width; ++x) {
            row.push_back(static_cast<unsigned char>(x * 20));
            row.push_back(static_cast<unsigned char>(y * 30));
            row.push_back(static_cast<unsigned char>(x + y));
        }
        s.rows.push_back(row);
    }
    const Bytes plain = fixtures::makePng(s);
    // Only this flag differs between the two files, so any difference in pixels comes from the
    // interlacing.
    s.interlaced = true;
    const Bytes laced = fixtures::makePng(s);
    ulk::Bitmap a, b;
    ASSERT_TRUE(a.decodePNG(plain.data(), plain.size()));
    ASSERT_TRUE(b.decodePNG(laced.data(), laced.size()));
    EXPECT_EQ(a.getData(), b.getData());
    // The comparison above would also pass if both images were wrong in the same way. The last
    // pixel is therefore worked out by hand: 8 * 20, 6 * 30, 8 + 6.
    EXPECT_EQ(a(8, 6), (Pixel{160, 180, 14, 255}));
}

// --- Hostile files --------------------------------------------------------------

namespace {

using Decode = bool (ulk::Bitmap::*)(const void*, size_t);

// One bad input paired with the decoder that must refuse it. Calling the decoder directly avoids
// the choice by file ending, and what names the case in a failure message.
struct Hostile {
    const char* what;
    Decode decode;
    Bytes file;
};

// Takes the header from a real encoded 1x1 image, so that everything but the patched fields is
// valid and a refusal can be put down to them. No pixel bytes follow; a caller that wants some
// must add them.
Bytes bmpHeader(int32_t w, int32_t h, uint16_t bpp = 24) {
    ulk::Bitmap one;
    one.resize(1, 1);
    Bytes b;
    one.encodeBMP(b);
    b.resize(54);
    // BMP numbers are stored low byte first. A negative side passes through uint32_t, so -1 is
    // written as four bytes of 0xff.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    put32(18, static_cast<uint32_t>(w));
    put32(22, static_cast<uint32_t>(h));
    b[28] = static_cast<unsigned char>(bpp);
    return b;
}

Bytes pngOfSize(uint32_t w, uint32_t h) {
    // A real header with the sides patched in (IHDR CRC fixed up), no rows.
    fixtures::PngSpec s;
    s.rows = {{1, 2, 3, 4}};
    Bytes f = fixtures::makePng(s);
    // PNG stores its numbers high byte first, the reverse of the BMP helper above.
    auto put32be = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) f[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
    };
    put32be(16, w);
    put32be(20, h);
    // The CRC covers 17 bytes from offset 12: four of chunk type and 13 of header data. With a
    // stale one the file could be refused for its checksum, and the size checks would never be
    // reached.
    put32be(29, static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), &f[12], 17)));
    return f;
}

std::vector<Hostile> hostileFiles() {
    const Decode tga = &ulk::Bitmap::decodeTGA, bmp = &ulk::Bitmap::decodeBMP, png = &ulk::Bitmap::decodePNG;
    std::vector<Hostile> h;
    h.push_back({"tga empty file", tga, {}});
    h.push_back({"tga zero width", tga, tgaHeader(2, 0, 5)});
    h.push_back({"tga zero height", tga, tgaHeader(10, 5, 0)});
    h.push_back({"tga 24 bits", tga, tgaHeader(2, 1, 1, 24)});
    Bytes colourMapped = tgaHeader(1, 1, 1);
    append(colourMapped, {0, 0, 0, 0});
    h.push_back({"tga colour-mapped type", tga, colourMapped});
    // These sides call for about 17 GB of pixels from a file of 18 bytes, so the size has to be
    // weighed against the data before memory is taken for it.
    h.push_back({"tga huge, no data", tga, tgaHeader(2, 65535, 65535)});
    h.push_back({"tga huge run-length, no data", tga, tgaHeader(10, 65535, 65535)});
    Bytes tooWide = tgaHeader(10, 40000, 1);
    // Five bytes of 0xff make a run of 128 pixels, so 2000 bytes hold 400 runs, or 51200 pixels.
    // That is more than the 40000 needed, which leaves the width as the only ground for refusal.
    tooWide.resize(tooWide.size() + 2000, 0xff);  // enough runs, but wider than the cap
    h.push_back({"tga wider than the cap", tga, tooWide});
    Bytes shortRaw = tgaHeader(2, 2, 1);
    // Two pixels need 8 bytes and only 7 are given.
    append(shortRaw, {1, 2, 3, 4, 5, 6, 7});
    h.push_back({"tga raw pixels cut short", tga, shortRaw});
    Bytes shortRle = tgaHeader(10, 4, 1);
    append(shortRle, {3, 1, 2, 3, 4, 5, 6, 7, 8});  // a raw packet of 4 with 2 pixels
    h.push_back({"tga raw packet cut short", tga, shortRle});
    Bytes missingPacket = tgaHeader(10, 4, 1);
    append(missingPacket, {129, 1, 2, 3, 4});  // 2 of 4 pixels, then the file ends
    h.push_back({"tga packets end before the image", tga, missingPacket});

    h.push_back({"bmp empty file", bmp, {}});
    h.push_back({"bmp wrong signature", bmp, Bytes{'B', 'N'}});
    Bytes headerOnly = bmpHeader(1, 1);
    // The signature is intact, but the bits-per-pixel field at offset 28 is the last one left
    // whole.
    headerOnly.resize(30);
    h.push_back({"bmp header cut short", bmp, headerOnly});
    h.push_back({"bmp 32 bits", bmp, bmpHeader(1, 1, 32)});
    h.push_back({"bmp zero width", bmp, bmpHeader(0, 1)});
    h.push_back({"bmp negative width", bmp, bmpHeader(-1, 1)});
    h.push_back({"bmp negative height", bmp, bmpHeader(1, -1)});
    // 0x10000 * 0x10001 wraps to 65536 in 32 bits, so a product taken at that width would make the
    // image look far smaller than it is.
    h.push_back({"bmp width times height overflows 32 bits", bmp, bmpHeader(0x10000, 0x10001)});
    // Three bytes for each of these pixels is more than even a signed 64-bit number can hold.
    h.push_back({"bmp huge, no data", bmp, bmpHeader(INT32_MAX, INT32_MAX)});
    Bytes shortBmp = bmpHeader(2, 2);
    // Two rows of two pixels need 12 bytes, one more than is added here.
    shortBmp.resize(shortBmp.size() + 11);
    h.push_back({"bmp rows cut short", bmp, shortBmp});

    h.push_back({"png empty file", png, {}});
    h.push_back({"png not a png", png, Bytes{'n', 'o', 't', ' ', 'p', 'n', 'g', '!', 0}});
    h.push_back({"png huge sides", png, pngOfSize(0x7fffffff, 0x7fffffff)});
    fixtures::PngSpec wide;
    wide.width = 40000;
    // A complete row of four bytes per pixel makes the file whole, so only its width can be at
    // fault.
    wide.rows = {Bytes(40000 * 4, 0)};
    h.push_back({"png wider than the cap", png, fixtures::makePng(wide)});
    // 8000 by 8000 pixels would take 256,000,000 bytes as RGBA, while the image data is still that
    // of the tiny source picture.
    h.push_back({"png more rows than the data can hold", png, pngOfSize(8000, 8000)});
    h.push_back({"png zero width", png, pngOfSize(0, 1)});
    return h;
}

}  // namespace

TEST(BitmapHostile, RefusedWithoutCrash) {
    for (const Hostile& h : hostileFiles()) {
        ulk::Bitmap b;
        // Starts with pixels in place, so the checks below show that a refusal clears the bitmap
        // and not merely that it was empty from the start.
        b.resize(3, 3);
        EXPECT_FALSE((b.*h.decode)(h.file.data(), h.file.size())) << h.what;
        EXPECT_TRUE(b.empty()) << h.what;
        EXPECT_EQ(b.getWidth(), 0) << h.what;
    }
}

TEST(BitmapHostile, EveryTruncationOfAGoodFileFails) {
    const ulk::Bitmap src = makeBitmap(5, 3);
    struct Format {
        const char* name;
        bool (ulk::Bitmap::*encode)(Bytes&) const;
        Decode decode;
    };
    const Format formats[] = {{"tga", &ulk::Bitmap::encodeTGA, &ulk::Bitmap::decodeTGA},
                              {"bmp", &ulk::Bitmap::encodeBMP, &ulk::Bitmap::decodeBMP},
                              {"png", &ulk::Bitmap::encodePNG, &ulk::Bitmap::decodePNG}};
    for (const Format& f : formats) {
        Bytes file;
        ASSERT_TRUE((src.*f.encode)(file));
        ulk::Bitmap whole;
        // The uncut file must decode first; otherwise the failures below would prove nothing about
        // the cuts.
        ASSERT_TRUE((whole.*f.decode)(file.data(), file.size())) << f.name;
        // Runs from no bytes at all to one byte short. A PNG cut inside its closing chunk already
        // holds all its pixels and must still fail, so the decoder has to read on to the very end.
        for (size_t n = 0; n < file.size(); ++n) {
            // Heap copies of exactly n bytes, so the address sanitizer sees any over-read.
            const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
            ulk::Bitmap b;
            EXPECT_FALSE((b.*f.decode)(cut.data(), cut.size())) << f.name << " cut to " << n;
        }
    }
}

TEST(BitmapHostile, CorruptPngData) {
    Bytes file;
    ASSERT_TRUE(makeBitmap(16, 16).encodePNG(file));
    // Flip a byte inside each chunk in turn; a CRC or zlib error must give false.
    for (size_t at = 8; at < file.size(); at += 7) {
        Bytes bad = file;
        // XOR with a value other than zero always changes the byte, so no round tests an undamaged
        // file.
        bad[at] ^= 0x55;
        ulk::Bitmap b;
        EXPECT_FALSE(b.decodePNG(bad.data(), bad.size())) << "byte " << at;
    }
}

TEST_F(BitmapFiles, HostileFileOnDiskFails) {
    // The header promises 16 pixels and none follow.
    writeBytes(path("short.tga"), tgaHeader(2, 4, 4));
    // Despite its name this is an ordinary file, with no bytes in it.
    writeBytes(path("dir.png"), {});
    ulk::Bitmap b;
    EXPECT_FALSE(b.load(path("short.tga")));
    EXPECT_FALSE(b.load(path("dir.png")));
    // A folder with an accepted ending: the path exists, but there is no image to read from it.
    fs::create_directories(path("folder.bmp"));
    EXPECT_FALSE(b.load(path("folder.bmp")));
    // The failed load must leave the file as it was, with its 18 header bytes.
    EXPECT_EQ(readFileBytes(path("short.tga")).size(), 18u);
}
