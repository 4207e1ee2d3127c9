/*
 * Produces the resource folder: textures, then sounds, then music, each made in memory by its
 * generator and written here. The first write that fails ends the run with an exception, and files
 * already written stay. The music is encoded on one thread per track, but writing waits for all of
 * them, so the order of the files is fixed. The contact sheet reads the pictures back from disk,
 * so they must exist before it is drawn.
 */
#include "tools/resgen/Generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "tools/resgen/Audio.h"
#include "tools/resgen/Music.h"
#include "tools/resgen/Textures.h"
#include "ulk/Bitmap.h"

namespace resgen {

namespace {

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes the buffer, so the check comes after it; a full disk may show up only here.
    // The stream keeps its error state, so a failed open or write is caught by the same test.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
}

void writePicture(const std::string& path, const Picture& p) {
    ulk::Bitmap bmp;
    bmp.resize(p.width, p.height);
    // Copies raw bytes without a bounds check: rgba must hold width * height * 4 bytes, in the
    // same channel order as the bitmap's pixels.
    std::copy(p.rgba.begin(), p.rgba.end(), reinterpret_cast<uint8_t*>(bmp.data()));
    if (!bmp.save(path)) throw std::runtime_error("cannot write " + path);
}

// Ogg Vorbis quality: small files, still clean for synthesized sound.
constexpr float kMusicQuality = 0.0f;

}  // namespace

// Kept apart from the list makeTextures returns. A name here without a file in the folder makes
// writeContactSheet fail.
const std::vector<std::string>& textureNames() {
    static const std::vector<std::string> names{
        "title.png", "damage.png", "warning.png", "lockon.png",   "gl.png",     "rgl.png",
        "ray.png",   "rray.png",   "laser.png",   "gravity.png",  "flare.png",  "ring_r.png",
        "ring_b.png", "burner.png", "burnerb.png", "explode1.png", "explode2.png"};
    return names;
}

std::vector<std::string> generateAll(const std::string& folder, const std::string& fontPath) {
    std::filesystem::create_directories(folder);
    const std::string dir = folder + "/";
    std::vector<std::string> written;
    for (const Picture& p : makeTextures(fontPath)) {
        writePicture(dir + p.name, p);
        written.push_back(p.name);
    }
    for (const Wave& w : makeSounds()) {
        writeBytes(dir + w.name, encodeWav(w));
        written.push_back(w.name);
    }
    std::vector<Track> tracks = makeTracks();
    // Sized before the threads start, so each thread fills its own element without a lock and
    // nothing is reallocated under them.
    std::vector<std::vector<uint8_t>> encoded(tracks.size());
    {
        // Encoding is the slow part; the tracks are independent.
        std::vector<std::thread> threads;
        // The index is captured by value because the loop goes on changing it; the shared vectors
        // are captured by reference.
        for (size_t i = 0; i < tracks.size(); ++i)
            threads.emplace_back([&, i] { encoded[i] = encodeVorbis(tracks[i], kMusicQuality); });
        // The results may be read only after every join.
        for (std::thread& t : threads) t.join();
    }
    for (size_t i = 0; i < tracks.size(); ++i) {
        writeBytes(dir + tracks[i].name, encoded[i]);
        written.push_back(tracks[i].name);
    }
    return written;
}

bool writeContactSheet(const std::string& folder, const std::string& outPath) {
    const int cell = 256, pad = 8, cols = 6;
    const std::vector<std::string>& names = textureNames();
    // Rounds up: 17 names in 6 columns give (17 + 5) / 6 = 3 rows, and a sheet of 1592 x 800
    // pixels.
    const int rows = int((names.size() + cols - 1) / cols);
    ulk::Bitmap sheet;
    sheet.resize(cols * (cell + pad) + pad, rows * (cell + pad) + pad);
    for (int y = 0; y < sheet.getHeight(); ++y)
        for (int x = 0; x < sheet.getWidth(); ++x) sheet(x, y) = ulk::Bitmap::Pixel{40, 40, 48, 255};
    for (size_t i = 0; i < names.size(); ++i) {
        ulk::Bitmap tex;
        if (!tex.load(folder + "/" + names[i])) return false;
        // Cell 7, for example, is column 1 of row 1, so its corner lies at 8 + 264 = 272 both
        // ways.
        int ox = pad + int(i % cols) * (cell + pad), oy = pad + int(i / cols) * (cell + pad);
        // Fit the texture into the cell, keeping its shape; black behind
        // it, as it is drawn over the scene.
        double scale = std::min(double(cell) / tex.getWidth(), double(cell) / tex.getHeight());
        // Small textures are enlarged too. The lower limit of 1 keeps a very thin texture from
        // vanishing when its short side rounds to 0.
        int w = std::max(1, int(tex.getWidth() * scale)), h = std::max(1, int(tex.getHeight() * scale));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Box filter over the source pixels this one covers.
                int x0 = int(x / scale), x1 = std::max(x0 + 1, int((x + 1) / scale));
                // At scale 0.5, row 3 covers source rows 6 and 7. When enlarging, the two ends can
                // round to the same row, so the box is forced to hold at least one.
                int y0 = int(y / scale), y1 = std::max(y0 + 1, int((y + 1) / scale));
                double r = 0, g = 0, b = 0;
                int n = 0;
                for (int sy = y0; sy < y1 && sy < tex.getHeight(); ++sy)
                    for (int sx = x0; sx < x1 && sx < tex.getWidth(); ++sx) {
                        const ulk::Bitmap::Pixel& p = tex(sx, sy);
                        // Weighting by alpha gives the light the texture adds to black.
                        r += p.r * p.a / 255.0;
                        g += p.g * p.a / 255.0;
                        b += p.b * p.a / 255.0;
                        ++n;
                    }
                // Prevents a division by zero should the box hold no source pixel.
                n = std::max(n, 1);
                sheet(ox + x, oy + y) = ulk::Bitmap::Pixel{uint8_t(std::lround(r / n)), uint8_t(std::lround(g / n)),
                                                           uint8_t(std::lround(b / n)), 255};
            }
    }
    return sheet.save(outPath);
}

}  // namespace resgen
