#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ulk/Object.h"
#include "ulk/array2.h"

namespace ulk {

// An RGBA image in memory, 8 bits per channel, row 0 at the top. Loaded from
// and saved to TGA (32-bit), BMP (24-bit) and PNG files.
//
// Every loader treats its input as hostile: a side of 0, a negative or
// oversized side, truncated data or a corrupt stream gives false and leaves
// the bitmap empty. Nothing is allocated beyond what the file can describe.
class Bitmap : public Object, public array2<RGBA<unsigned char>> {
public:
    typedef RGBA<unsigned char> Pixel;

    // Largest image a loader accepts: each side at most kMaxSide and at most
    // kMaxPixels pixels in all (256 MiB of RGBA).
    static constexpr int64_t kMaxSide = 32768;
    static constexpr int64_t kMaxPixels = int64_t(1) << 26;

    Bitmap() {}
    ~Bitmap() override;

    // The format is chosen by the path's last three characters, compared
    // case-sensitively: "tga", "bmp" or "png". A path of 4 characters or
    // fewer, or any other ending, fails. load empties the bitmap first.
    bool load(const std::string& path);
    bool save(const std::string& path) const;

    bool loadTGA(const std::string& path);
    bool loadBMP(const std::string& path);
    bool loadPNG(const std::string& path);
    // Saving a bitmap without pixels fails and creates no file.
    bool saveTGA(const std::string& path) const;
    bool saveBMP(const std::string& path) const;
    bool savePNG(const std::string& path) const;

    // The same formats over a file image in memory (tests, fuzzing).
    bool decodeTGA(const void* data, size_t size);
    bool decodeBMP(const void* data, size_t size);
    bool decodePNG(const void* data, size_t size);
    bool encodeTGA(std::vector<unsigned char>& out) const;
    bool encodeBMP(std::vector<unsigned char>& out) const;
    bool encodePNG(std::vector<unsigned char>& out) const;

    // Sizes 0, no pixels (the memory is given back).
    void clear();

private:
    // Resizes when the sides are within the caps; false otherwise.
    bool resizeChecked(int64_t width, int64_t height);
};

static_assert(sizeof(Bitmap::Pixel) == 4, "pixels are packed RGBA bytes");

}  // namespace ulk
