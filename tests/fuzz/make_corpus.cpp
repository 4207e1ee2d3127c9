// Writes the seed files of the fuzz corpora, small images and archives of
// every layout the readers know, replays of short real matches and settings
// files:  fuzz_make_corpus tests/fuzz/corpus
// Each seed is named seed-<what>; inputs that once crashed a reader are kept
// beside them as crash-<what>.
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures/PngFixture.h"
#include "ulk/Bitmap.h"
#include "ulk/QRBPacker.h"
#include "ulk/bbuffer.h"
#include "ulk/gzbstream.h"
#include "ulk/streamio.h"
#include "zorvan/core/Config.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/GameSettings.h"
#include "zorvan/net/InputStream.h"
#include "zorvan/net/Session.h"
#include "zorvan/rule/support/RealMatch.h"

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

namespace {

// Set by main before any seed is written. It may be relative, so seeds must be written while the
// current folder is the one the program started in.
fs::path root;

void put(const std::string& target, const std::string& name, const void* data, size_t size) {
    fs::create_directories(root / target);
    std::ofstream out(root / target / ("seed-" + name), std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}
void put(const std::string& target, const std::string& name, const Bytes& b) { put(target, name, b.data(), b.size()); }

// The split falls at w / 2, rounded down: width 5 gives two plain columns and three changing ones,
// and width 1 has no plain column at all.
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

// Builds the 18 bytes of a TGA header with no colour map, 32 bits a pixel and 8 of them alpha.
// Width and height are stored low byte first, so 300 becomes 44, 1. idLength only announces the
// image id; the caller appends those bytes and then the pixels.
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
    // 3 x 2 pixels of four bytes make 24 bytes, and the largest value, 23 * 9 = 207, still fits,
    // so no two bytes are alike.
    for (int i = 0; i < 6 * 4; ++i) raw.push_back(static_cast<unsigned char>(i * 9));
    put("tga", "raw-3x2.tga", raw);
    Bytes id = tgaHeader(2, 1, 1, 4);
    id.insert(id.end(), {'s', 'e', 'e', 'd', 1, 2, 3, 4});
    put("tga", "image-id.tga", id);
    Bytes cross = tgaHeader(10, 2, 2);
    // A run packet holds its length less one in the low seven bits: 130 repeats the next pixel 3
    // times, which fills the first row of 2 and spills into the second. 255 then announces 128
    // pixels where one is left.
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
    // Two alphas for three palette entries: PNG treats entries past the end of the list as opaque,
    // so index 2 stays solid.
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
    // The transparent colour equals the first pixel, 1, 2, 3, and not the second, so the row holds
    // both outcomes.
    s.transparentColour.red = 1;
    s.transparentColour.green = 2;
    s.transparentColour.blue = 3;
    put("png", "rgb-trns.png", fixtures::makePng(s));
    s = fixtures::PngSpec();
    s.bitDepth = 16;
    s.rows = {{0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0}};
    put("png", "rgba-16bit.png", fixtures::makePng(s));
    s = fixtures::PngSpec();
    // Interlacing works in tiles of 8 x 8, so a side of 9 leaves tiles cut to one pixel.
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
    // The second size matches the five bytes that follow, so the entry can still be stepped over.
    // The next one announces 1000 bytes and has none; it must stay last, or the bytes after it
    // would count as its contents.
    ulk::writeString(hostile, "bad");
    ulk::writeInt32(hostile, badSizes[0]);
    ulk::writeInt32(hostile, badSizes[1]);
    hostile.write("xxxxx", 5);
    ulk::writeString(hostile, "cut");
    ulk::writeInt32(hostile, 100);
    ulk::writeInt32(hostile, 1000);
    put("archive", "hostile.qrb", hostile.bytes().data(), hostile.bytes().size());

    // The length is given because the text holds zero bytes: five characters and five zeros,
    // without the literal's own terminator.
    put("archive", "header-only.qrb", "QRB 1\0\0\0\0\0", 10);
}

Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The bytes inside a gzip file image.
Bytes gunzip(const Bytes& file) {
    Bytes out;
    z_stream z{};
    // Adding 16 to the window bits makes zlib accept a gzip wrapper only. An empty input or a
    // failed start returns before there is anything for inflateEnd to release.
    if (file.empty() || inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return out;
    z.next_in = const_cast<unsigned char*>(file.data());
    z.avail_in = static_cast<uInt>(file.size());
    unsigned char chunk[4096];
    int status = Z_OK;
    // Ends at the end of the stream, and also on damaged or cut input, because inflate then
    // returns something other than Z_OK. What was unpacked up to there is kept.
    while (status == Z_OK) {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
    }
    inflateEnd(&z);
    return out;
}

// A gzip file of stored blocks: the fuzzer's changes to it reach the reader
// instead of breaking the compressed stream.
void putStored(const std::string& target, const std::string& name, const Bytes& raw) {
    fs::create_directories(root / target);
    gzFile f = gzopen((root / target / ("seed-" + name)).c_str(), "wb0");
    if (!f) return;
    gzwrite(f, raw.data(), static_cast<unsigned>(raw.size()));
    gzclose(f);
}

// A short real match, recorded by the match itself into record/ of the
// current folder; what lies inside the gzip file, with the average frame
// rate (from the wall clock) made 60.
Bytes recordMatch(const zorvan::GameSettings& settings, int frames) {
    zorvan::realmatch::Factory factory;
    // Emptied first, because the loop below keeps just the last file it meets and must not pick up
    // the record of an earlier match.
    fs::remove_all("record");
    fs::create_directories("record");
    {
        boost::intrusive_ptr<zorvan::Game> game = zorvan::realmatch::start(settings);
        zorvan::realmatch::step(*game, frames);
        game->writeRecord();
    }
    zorvan::resetInputClient();
    Bytes raw;
    for (const auto& e : fs::directory_iterator("record")) raw = gunzip(readFile(e.path()));
    ulk::bbuffer header;
    ulk::writeInt32(header, 101);
    zorvan::GameSettings::write(settings, header);
    ulk::writeInt32(header, 61);
    // The rebuilt header has to be as long as the recorded one, since it is laid over the start of
    // raw without moving the rest. A record too short to hold it, such as none at all, is left
    // alone.
    if (raw.size() >= header.bytes().size()) std::copy(header.bytes().begin(), header.bytes().end(), raw.begin());
    return raw;
}

// A participant of a network match in the replay file's form.
void writeSession(ulk::bbuffer& out, int32_t sid, int32_t start, int32_t leave, int words) {
    boost::intrusive_ptr<zorvan::InputStream> stream = new zorvan::InputStream();
    // One word for each frame from start on: start 20 and 60 words cover frames 20 to 79, just
    // short of the leave at 80.
    for (int i = 0; i < words; ++i) stream->push(zorvan::realmatch::pilotWord(start + i));
    zorvan::Session s(sid, stream, "p" + std::to_string(sid), ulk::vector4(1, 0.5f, 0.25f * sid, 1));
    s.setStartFrame(start);
    s.setJoinFrame(start);
    s.setLeaveFrame(leave);
    s.writeReplay(out);
}

zorvan::GameSettings matchSettings(int32_t mode) {
    zorvan::GameSettings settings;
    settings.mode = mode;
    settings.seed = 1234 + mode;
    settings.minutes = 1;
    return settings;
}

void replay() {
    // The matches write their records in a scratch folder.
    const fs::path here = fs::current_path();
    const fs::path scratch = fs::temp_directory_path() / ("zorvan-make-corpus-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    fs::current_path(scratch);
    const Bytes horde = recordMatch(matchSettings(0), 120);
    const Bytes deathmatch = recordMatch(matchSettings(1), 120);
    const Bytes fortress = recordMatch(matchSettings(2), 120);
    // Back before any put(), as root may be relative, and before the scratch folder is removed.
    fs::current_path(here);
    fs::remove_all(scratch);
    Bytes packed;
    ulk::gzipBytes(horde.data(), horde.size(), packed);
    put("replay", "horde.dat", packed);
    putStored("replay", "deathmatch-stored.dat", deathmatch);
    putStored("replay", "team-fortress-stored.dat", fortress);

    // Three players of a network deathmatch: one from the start, one joining
    // at frame 20 and leaving at 80, one joining at 60.
    ulk::bbuffer net;
    ulk::writeInt32(net, 101);
    zorvan::GameSettings::write(matchSettings(1), net);
    ulk::writeInt32(net, 61);
    ulk::writeInt32(net, 3);
    writeSession(net, 0, 0, -1, 120);
    writeSession(net, 1, 20, 80, 60);
    writeSession(net, 2, 60, -1, 60);
    putStored("replay", "three-players-stored.dat",
              Bytes(net.bytes().begin(), net.bytes().end()));
}

void config() {
    // The defaults as the game writes them, then a file of odd lines.
    zorvan::Config defaults((root / "config" / "seed-defaults").string());
    defaults.threadCount = 4;  // not the count of this machine's processors
    // save() writes to the path itself rather than through put(), so the folder has to exist and
    // the name carries its seed- prefix already.
    fs::create_directories(root / "config");
    defaults.save();
    // Among the values, 2147483648 is one above the largest int32_t, 1e39 is beyond float and
    // 70000 is beyond a port number. The resolution and color keys repeat, one line ends in a
    // carriage return, and the last has no newline.
    const std::string odd =
        "resolution=800\n"
        "resolution=-1x99999999999\n"
        "scorename=a,b,c,d,e,f,g,h\n"
        "color=0.5,,2\r\n"
        "color=nan,-inf,1e39\n"
        "bloom=1e-7\n"
        "thread=0\n"
        "port=70000\n"
        "last_port=-1\n"
        "key3=2147483648\n"
        "pad6=x\n"
        "fullscreen=\n"
        "last_server=" + std::string(300, 's') + "\n"
        "server_list=host:1\n"
        "bgm=0\n"
        "se_volume=-5";
    put("config", "odd-lines", odd.data(), odd.size());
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
    replay();
    config();
    return 0;
}
