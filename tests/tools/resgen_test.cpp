// The generated resource set: reproducible bytes, shapes that fit how each
// file is used, and the archive holding the same files as the folder.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tools/resgen/Generator.h"
#include "ulk/Bitmap.h"
#include "ulk/QRBExtracter.h"
#include "ulk/bbuffer.h"
#include "ulk/biostream.h"

namespace fs = std::filesystem;

namespace {

// Handed to the generator by the fresh run, so that test uses the font installed on the machine
// and not the copy in the build folder.
const char* const kFont = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";
// Made by the build in the build folder, the tests' working directory.
const std::string kBuilt = "resource";

// A file that can't be opened gives an empty vector, just like a file of no bytes. That is why the
// fresh-run test asserts that its own bytes aren't empty before it compares them.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The order matters: the wave test walks this list and demands that each explosion be longer than
// the one before it.
const std::vector<std::string>& soundNames() {
    static const std::vector<std::string> names{"explosion1.wav", "explosion2.wav", "explosion3.wav", "explosion4.wav",
                                                "explosion5.wav", "explosion6.wav", "lock.wav",       "warning.wav",
                                                "charge1.wav",    "charge2.wav",    "charge3.wav"};
    return names;
}

const std::vector<std::string>& musicNames() {
    static const std::vector<std::string> names{"title.ogg", "horde1.ogg", "horde2.ogg", "vs.ogg"};
    return names;
}

// Union of the names the generator is expected to report. The copied shaders aren't in it, so the
// archive test adds them itself; being a set, it makes comparisons blind to order.
std::set<std::string> allNames() {
    std::set<std::string> all(resgen::textureNames().begin(), resgen::textureNames().end());
    all.insert(soundNames().begin(), soundNames().end());
    all.insert(musicNames().begin(), musicNames().end());
    return all;
}

// The hand-written background shaders that the build copies beside the
// generated files.
std::set<std::string> shaderNames() {
    std::set<std::string> names;
    const char* source = std::getenv("ZORVAN_SOURCE_DIR");
    // An unset variable gives an empty set rather than an error here; the shader copy test turns
    // that into a failure.
    if (!source) return names;
    for (const auto& entry : fs::directory_iterator(fs::path(source) / "tools" / "resgen" / "shaders"))
        names.insert(entry.path().filename().string());
    return names;
}

// v & (v - 1) clears the lowest set bit, so only a power of two is left with nothing: 64 & 63 is
// 0, but 96 & 95 is 64. The test for v > 0 keeps zero out.
bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Joins two bytes, low one first: 0x44, 0xAC gives 0xAC44, which is 44100. No bounds are checked
// here or in le32, so the caller must know that the buffer is long enough.
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    // Each byte is widened to uint32_t before its shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

}  // namespace

TEST(ResourceSet, AFreshRunWritesTheSameBytesAsTheBuild) {
    // The process id keeps runs going on at the same time out of each other's folders, and the
    // removal below clears what an earlier process with the same id may have left.
    const std::string dir = (fs::temp_directory_path() / ("resgen_test_" + std::to_string(getpid()))).string();
    fs::remove_all(dir);
    std::vector<std::string> written = resgen::generateAll(dir, kFont);
    EXPECT_EQ(std::set<std::string>(written.begin(), written.end()), allNames());
    for (const std::string& name : written) {
        std::vector<uint8_t> fresh = readFile(dir + "/" + name);
        ASSERT_FALSE(fresh.empty()) << name;
        // Compared inside EXPECT_TRUE so that a mismatch prints the file's name and not two whole
        // files of bytes.
        EXPECT_TRUE(fresh == readFile(kBuilt + "/" + name)) << name << " differs from the build's copy";
    }
    fs::remove_all(dir);
}

TEST(ResourceSet, TexturesArePowerOfTwoRGBAAndDarkWhereNothingGlows) {
    for (const std::string& name : resgen::textureNames()) {
        SCOPED_TRACE(name);
        ulk::Bitmap bmp;
        ASSERT_TRUE(bmp.load(kBuilt + "/" + name));
        EXPECT_TRUE(isPowerOfTwo(bmp.getWidth()));
        EXPECT_TRUE(isPowerOfTwo(bmp.getHeight()));
        EXPECT_GE(bmp.getWidth(), 16);  // narrower textures are refused on upload
        // The size rules above still hold for this one; only the darkness rules below are skipped.
        if (name == "title.png") continue;  // drawn with ordinary blending
        // Drawn additively: a transparent pixel adds nothing, so it is black.
        int lit = 0;
        for (const auto& p : bmp.getData()) {
            if (p.a == 0) {
                EXPECT_TRUE(p.r == 0 && p.g == 0 && p.b == 0);
            }
            // Counts visible pixels, so that a wholly transparent texture, which would pass each
            // darkness check, still fails.
            lit += p.a > 0;
        }
        EXPECT_GT(lit, 0);
        // Left and right edges are dark everywhere (beams run along v, so
        // only sprites must be dark on all four sides).
        bool strip = name == "gl.png" || name == "rgl.png" || name == "laser.png" || name == "ray.png" ||
                     name == "rray.png";
        // Every row is checked at both side edges, for strips and sprites alike; the top and
        // bottom rows are checked only for sprites, since a strip may be lit right up to its ends.
        for (int y = 0; y < bmp.getHeight(); ++y) {
            EXPECT_EQ(bmp(0, y).a, 0);
            EXPECT_EQ(bmp(bmp.getWidth() - 1, y).a, 0);
        }
        if (!strip) {
            for (int x = 0; x < bmp.getWidth(); ++x) {
                EXPECT_EQ(bmp(x, 0).a, 0);
                EXPECT_EQ(bmp(x, bmp.getHeight() - 1).a, 0);
            }
        }
    }
}

TEST(ResourceSet, RaysAreBrightAtTheHeadAndFadeToTheTail) {
    for (const char* name : {"ray.png", "rray.png"}) {
        ulk::Bitmap bmp;
        ASSERT_TRUE(bmp.load(kBuilt + "/" + name));
        // The middle column is sampled, as the side columns are transparent by the test above. Row
        // 0 is the head and the last row the tail, with alpha running from 0 to 255.
        int mid = bmp.getWidth() / 2;
        EXPECT_GT(bmp(mid, 0).a, 200) << name;
        EXPECT_LT(bmp(mid, bmp.getHeight() - 1).a, 10) << name;
    }
}

// Explosion cells are square and separate: each cell's border is dark so
// filtering never pulls in a neighbour, and cells past the last frame are empty.
TEST(ResourceSet, ExplosionSheetsHaveSeparateCellsAndEmptyTail) {
    struct Case {
        const char* name;
        // The frames may be fewer than the cells. explode1 fills all 8 * 8 = 64, while explode2
        // has 16 * 8 = 128 cells for 96 frames, so its cells 96 to 127 must be empty.
        int cols, rows, frames;
    } cases[] = {{"explode1.png", 8, 8, 64}, {"explode2.png", 16, 8, 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ulk::Bitmap bmp;
        ASSERT_TRUE(bmp.load(kBuilt + "/" + c.name));
        // Without an exact division the cell size below would be rounded down and the later cells
        // would be read from the wrong place.
        ASSERT_EQ(bmp.getWidth() % c.cols, 0);
        ASSERT_EQ(bmp.getHeight() % c.rows, 0);
        const int cw = bmp.getWidth() / c.cols, ch = bmp.getHeight() / c.rows;
        EXPECT_EQ(cw, ch);
        for (int n = 0; n < c.cols * c.rows; ++n) {
            // Cells are numbered along each row, then down: with 16 columns, cell 18 is column 2
            // of row 1.
            int ox = (n % c.cols) * cw, oy = (n / c.cols) * ch;
            int lit = 0, litBorder = 0;
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < cw; ++x) {
                    bool border = x == 0 || y == 0 || x == cw - 1 || y == ch - 1;
                    bool on = bmp(ox + x, oy + y).a > 0;
                    lit += on;
                    litBorder += on && border;
                }
            EXPECT_EQ(litBorder, 0) << "cell " << n;
            if (n >= c.frames) {
                EXPECT_EQ(lit, 0) << "cell " << n;
            } else if (n < c.frames / 2) {
                // Only the first half of the frames must show something; later ones may have faded
                // out entirely. For explode2 that means cells 0 to 47 must be lit and 48 to 95 may
                // be either, though their borders must still be dark.
                EXPECT_GT(lit, 0) << "cell " << n;
            }
        }
    }
}

TEST(ResourceSet, SoundsAre16Bit44100PcmWaves) {
    uint32_t lastExplosion = 0;
    for (const std::string& name : soundNames()) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> b = readFile(kBuilt + "/" + name);
        // All the fixed offsets below lie within these 44 header bytes, so a shorter file has to
        // stop the test here.
        ASSERT_GE(b.size(), 44u);
        EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
        EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
        EXPECT_EQ(le16(b, 20), 1);  // PCM
        EXPECT_EQ(le32(b, 24), 44100u);
        EXPECT_EQ(le16(b, 34), 16);
        EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
        uint32_t data = le32(b, 40);
        // The samples must run to the very end of the file, with no further chunk after them.
        EXPECT_EQ(b.size(), 44u + data);
        // The RIFF size leaves out its own eight leading bytes: 44 + data - 8 = 36 + data.
        EXPECT_EQ(le32(b, 4), 36u + data);
        // rfind with position 0 can match only at the start of the name, which makes it a prefix
        // test.
        if (name.rfind("explosion", 0) == 0) {
            // Bigger blasts last longer.
            EXPECT_GT(data, lastExplosion);
            lastExplosion = data;
        }
    }
}

TEST(ResourceSet, MusicIsStereoVorbisOfAMinuteOrMore) {
    for (const std::string& name : musicNames()) {
        SCOPED_TRACE(name);
        OggVorbis_File vf;
        // A failed open ends the test here, because the calls below need an initialised vf.
        ASSERT_EQ(ov_fopen((kBuilt + "/" + name).c_str(), &vf), 0);
        vorbis_info* vi = ov_info(&vf, -1);
        EXPECT_EQ(vi->channels, 2);
        EXPECT_EQ(vi->rate, 44100);
        EXPECT_GE(ov_time_total(&vf, -1), 60.0);
        // The loop point is seamless: the first and last samples are close
        // (the notes ringing past the end were folded onto the start).
        float** pcm = nullptr;
        int section = 0;
        // Asks for at most one sample per channel; pcm is then pointed at buffers that belong to
        // vf.
        long got = ov_read_float(&vf, &pcm, 1, &section);
        ASSERT_GT(got, 0);
        // Copied out now, since the seek and the next read may reuse the buffer behind pcm. Only
        // the first channel is compared.
        float first = pcm[0][0];
        // Samples count from 0, so the last one is at the total minus 1.
        ASSERT_EQ(ov_pcm_seek(&vf, ov_pcm_total(&vf, -1) - 1), 0);
        got = ov_read_float(&vf, &pcm, 1, &section);
        ASSERT_GT(got, 0);
        EXPECT_NEAR(first, pcm[0][0], 0.2f);
        // Also closes the file that ov_fopen opened.
        ov_clear(&vf);
    }
}

TEST(ResourceSet, TheArchiveHoldsTheSameFilesAsTheFolder) {
    std::fstream file(kBuilt + "/resource.qrb", std::ios::in | std::ios::binary);
    ASSERT_TRUE(file.is_open());
    ulk::biostream stream(file);
    ulk::QRBExtracter archive(stream);
    std::set<std::string> names;
    for (int32_t i = 0; i < archive.getCount(); ++i) names.insert(archive.getName(i));
    std::set<std::string> expected = allNames();
    const std::set<std::string> shaders = shaderNames();
    expected.insert(shaders.begin(), shaders.end());
    // Equality of the sets catches a file missing from the archive as well as one that shouldn't
    // be there.
    EXPECT_EQ(names, expected);  // the font stays a loose file only
    for (const std::string& name : names) {
        ulk::bbuffer data;
        ASSERT_TRUE(archive.get(name, data)) << name;
        std::vector<uint8_t> loose = readFile(kBuilt + "/" + name);
        // The sizes must agree first, because memcmp reads loose.size() bytes from both buffers.
        ASSERT_EQ(size_t(data.size()), loose.size()) << name;
        EXPECT_EQ(std::memcmp(data.bytes().data(), loose.data(), loose.size()), 0) << name;
    }
}

TEST(ResourceSet, TheBackgroundShadersAreCopiedUnchanged) {
    const std::set<std::string> shaders = shaderNames();
    // Has to stop the test when the source folder variable is unset: the std::string built from
    // getenv further down must not be given a null pointer.
    ASSERT_FALSE(shaders.empty());
    // These names are the least that must be there. Further shaders are allowed, and the last loop
    // compares those too.
    for (const char* name : {"horde.vsh", "horde.fsh", "deathmatch.vsh", "deathmatch.fsh", "team.vsh", "team.fsh",
                             "glow.fsh", "title_glow.fsh"})
        EXPECT_EQ(shaders.count(name), 1u) << name;
    const std::string source = std::getenv("ZORVAN_SOURCE_DIR");
    for (const std::string& name : shaders)
        EXPECT_TRUE(readFile(source + "/tools/resgen/shaders/" + name) == readFile(kBuilt + "/" + name)) << name;
}

TEST(ResourceSet, TheFontIsBesideTheGeneratedFiles) {
    std::error_code ec;
    EXPECT_TRUE(fs::is_regular_file(kBuilt + "/VL-Gothic-Regular.ttf", ec));
    // With an error code, file_size doesn't throw but returns the largest possible value on
    // failure, so the check above is the one that catches a missing file.
    EXPECT_GT(fs::file_size(kBuilt + "/VL-Gothic-Regular.ttf", ec), 1000000u);
}

// Leaves "resource_sheet.png" in the build folder: every texture at a glance.
TEST(ResourceSet, ContactSheetShowsEveryTexture) {
    ASSERT_TRUE(resgen::writeContactSheet(kBuilt, "resource_sheet.png"));
    ulk::Bitmap sheet;
    // Loading the sheet again shows that what was written is a PNG that Bitmap can decode.
    ASSERT_TRUE(sheet.load("resource_sheet.png"));
    EXPECT_GT(sheet.getWidth(), 1000);
}
