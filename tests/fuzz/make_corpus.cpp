// Writes the seed files of the fuzz corpora, small images and archives of
// every layout the readers know:  fuzz_make_corpus tests/fuzz/corpus
// Each seed is named seed-<what>; inputs that once crashed a reader are kept
// beside them as crash-<what>.
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures/PngFixture.h"
#include "ulk/Bitmap.h"
#include "ulk/QRBPacker.h"
#include "ulk/bbuffer.h"
#include "ulk/streamio.h"

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

namespace {

fs::path root;

void put(const std::string& target, const std::string& name, const void* data, size_t size) {
    fs::create_directories(root / target);
    std::ofstream out(root / target / ("seed-" + name), std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}
void put(const std::string& target, const std::string& name, const Bytes& b) { put(target, name, b.data(), b.size()); }

ulk::Bitmap pattern(int32_t w, int32_t h) {
    ulk::Bitmap b;
    b.resize(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            // Runs on the left half, changing pixels on the right.
            b(x, y) = x < w / 2 ? ulk::Bitmap::Pixel{200, 10, 10, 255}
                                : ulk::Bitmap::Pixel{static_cast<unsigned char>(x * 16), static_cast<unsigned char>(y * 32),
                                                     7, static_cast<unsigned char>(255 - x)};
    return b;
}

Bytes tgaHeader(uint8_t type, uint16_t w, uint16_t h, uint8_t idLength = 0) {
    return Bytes{idLength, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                 static_cast<unsigned char>(w), static_cast<unsigned char>(w >> 8),
                 static_cast<unsigned char>(h), static_cast<unsigned char>(h >> 8), 32, 8};
}

void tga() {
    Bytes b;
    pattern(16, 8).encodeTGA(b);
    put("tga", "rle-16x8.tga", b);
    Bytes raw = tgaHeader(2, 3, 2);
    for (int i = 0; i < 6 * 4; ++i) raw.push_back(static_cast<unsigned char>(i * 9));
    put("tga", "raw-3x2.tga", raw);
    Bytes id = tgaHeader(2, 1, 1, 4);
    id.insert(id.end(), {'s', 'e', 'e', 'd', 1, 2, 3, 4});
    put("tga", "image-id.tga", id);
    Bytes cross = tgaHeader(10, 2, 2);
    cross.insert(cross.end(), {130, 1, 1, 1, 255, 255, 2, 2, 2, 255});
    put("tga", "run-across-rows.tga", cross);
}

void bmp() {
    Bytes b;
    pattern(5, 3).encodeBMP(b);
    put("bmp", "5x3.bmp", b);
    pattern(1, 1).encodeBMP(b);
    put("bmp", "1x1.bmp", b);
}

void png() {
    Bytes b;
    pattern(16, 8).encodePNG(b);
    put("png", "rgba-16x8.png", b);
    fixtures::PngSpec s;
    s.width = 4;
    s.colourType = PNG_COLOR_TYPE_PALETTE;
    s.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    s.rows = {{0, 1, 2, 1}};
    put("png", "palette.png", fixtures::makePng(s));
    s.paletteAlpha = {0, 128};
    put("png", "palette-trns.png", fixtures::makePng(s));
    s = fixtures::PngSpec();
    s.width = 8;
    s.colourType = PNG_COLOR_TYPE_GRAY;
    s.bitDepth = 1;
    s.rows = {{0xa5}};
    put("png", "grey-1bit.png", fixtures::makePng(s));
    s = fixtures::PngSpec();
    s.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
    s.rows = {{0x10, 0x80}};
    put("png", "grey-alpha.png", fixtures::makePng(s));
    s = fixtures::PngSpec();
    s.width = 2;
    s.colourType = PNG_COLOR_TYPE_RGB;
    s.rows = {{1, 2, 3, 4, 5, 6}};
    s.hasTransparentColour = true;
    s.transparentColour.red = 1;
    s.transparentColour.green = 2;
    s.transparentColour.blue = 3;
    put("png", "rgb-trns.png", fixtures::makePng(s));
    s = fixtures::PngSpec();
    s.bitDepth = 16;
    s.rows = {{0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0}};
    put("png", "rgba-16bit.png", fixtures::makePng(s));
    s = fixtures::PngSpec();
    s.width = 9;
    s.height = 9;
    s.colourType = PNG_COLOR_TYPE_RGB;
    s.interlaced = true;
    for (int y = 0; y < 9; ++y) {
        std::vector<unsigned char> row;
        for (int x = 0; x < 27; ++x) row.push_back(static_cast<unsigned char>(x * y));
        s.rows.push_back(row);
    }
    put("png", "interlaced-9x9.png", fixtures::makePng(s));
}

void entry(ulk::bbuffer& out, const std::string& name, const std::string& contents) {
    ulk::writeQRBEntry(out, name, contents.data(), static_cast<int32_t>(contents.size()));
}

void archive() {
    Bytes image;
    pattern(4, 4).encodePNG(image);
    ulk::bbuffer tree;
    ulk::writeQRBHeader(tree);
    entry(tree, "b.txt", "second file");
    entry(tree, "a/b.txt", "first file");
    entry(tree, "tex\\flare.png", std::string(image.begin(), image.end()));
    entry(tree, "empty", "");
    put("archive", "tree.qrb", tree.bytes().data(), tree.bytes().size());

    ulk::bbuffer hostile;
    ulk::writeQRBHeader(hostile);
    entry(hostile, "ok.txt", "fine");
    entry(hostile, "../climb.txt", "x");
    entry(hostile, "/abs.txt", "x");
    const int32_t badSizes[] = {-1, 5};  // negative uncompressed size, then a short compressed one
    ulk::writeString(hostile, "bad");
    ulk::writeInt32(hostile, badSizes[0]);
    ulk::writeInt32(hostile, badSizes[1]);
    hostile.write("xxxxx", 5);
    ulk::writeString(hostile, "cut");
    ulk::writeInt32(hostile, 100);
    ulk::writeInt32(hostile, 1000);
    put("archive", "hostile.qrb", hostile.bytes().data(), hostile.bytes().size());

    put("archive", "header-only.qrb", "QRB 1\0\0\0\0\0", 10);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_corpus CORPUS_FOLDER\n");
        return 2;
    }
    root = argv[1];
    tga();
    bmp();
    png();
    archive();
    return 0;
}
