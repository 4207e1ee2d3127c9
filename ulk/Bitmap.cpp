#include "ulk/Bitmap.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/FileSystem.h"

namespace ulk {

namespace {

// Bounded little-endian reader over a file image: a read past the end fails
// and every later read fails too.
class ByteReader {
public:
    ByteReader(const void* data, size_t size)
        : p_(static_cast<const unsigned char*>(data)), size_(size), pos_(0), ok_(true) {}

    bool ok() const { return ok_; }
    size_t remaining() const { return ok_ ? size_ - pos_ : 0; }

    const unsigned char* take(size_t n) {
        if (!ok_ || n > size_ - pos_) {
            ok_ = false;
            return nullptr;
        }
        const unsigned char* at = p_ + pos_;
        pos_ += n;
        return at;
    }
    void skip(size_t n) { take(n); }
    uint8_t u8() {
        const unsigned char* b = take(1);
        return b ? b[0] : 0;
    }
    uint16_t u16() {
        const unsigned char* b = take(2);
        return b ? static_cast<uint16_t>(b[0] | (b[1] << 8)) : 0;
    }
    uint32_t u32() {
        const unsigned char* b = take(4);
        return b ? static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                       (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24)
                 : 0;
    }

private:
    const unsigned char* p_;
    size_t size_;
    size_t pos_;
    bool ok_;
};

void put8(std::vector<unsigned char>& out, unsigned v) { out.push_back(static_cast<unsigned char>(v)); }
void put16(std::vector<unsigned char>& out, unsigned v) {
    put8(out, v & 0xff);
    put8(out, (v >> 8) & 0xff);
}
void put32(std::vector<unsigned char>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}
void putBGRA(std::vector<unsigned char>& out, const Bitmap::Pixel& p) {
    const unsigned char bytes[4] = {p.b, p.g, p.r, p.a};
    out.insert(out.end(), bytes, bytes + 4);
}

// Largest file a loader reads into memory: the biggest image in its most
// wasteful encoding (one-pixel raw TGA packets) fits well below it.
constexpr int64_t kMaxFileSize = int64_t(1) << 31;

bool readFile(const std::string& path, std::vector<unsigned char>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || size >= kMaxFileSize) return false;
    in.seekg(0, std::ios::beg);
    bytes.resize(static_cast<size_t>(size));
    if (size > 0) in.read(reinterpret_cast<char*>(bytes.data()), size);
    return static_cast<std::streamoff>(in.gcount()) == size || size == 0;
}

// A failed write leaves no partial image and an existing file untouched.
bool writeFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::string error;
    return platform::replaceFile(path, bytes.data(), bytes.size(), error);
}

// The chosen format of a path, by its last three characters.
enum class Format { None, TGA, BMP, PNG };
Format formatOf(const std::string& path) {
    if (path.size() <= 4) return Format::None;
    const std::string ext = path.substr(path.size() - 3);
    if (ext == "tga") return Format::TGA;
    if (ext == "bmp") return Format::BMP;
    if (ext == "png") return Format::PNG;
    return Format::None;
}

// --- TGA run-length encoding -------------------------------------------------

// A run packet holds the pending equal pixels plus the one that ends the run.
constexpr size_t kMaxPendingRun = 121;
constexpr size_t kMaxRaw = 121;

void writeRaw(std::vector<unsigned char>& out, std::vector<Bitmap::Pixel>& raw) {
    if (raw.empty()) return;
    put8(out, static_cast<unsigned>(raw.size() - 1));
    for (const Bitmap::Pixel& p : raw) putBGRA(out, p);
    raw.clear();
}

void encodeRow(std::vector<unsigned char>& out, const Bitmap::Pixel* row, int32_t width) {
    size_t run = 0;  // pending equal pixels (all equal to row[i])
    std::vector<Bitmap::Pixel> raw;
    raw.reserve(kMaxRaw);
    for (int32_t i = 0; i < width; ++i) {
        const Bitmap::Pixel& p = row[i];
        if (i != width - 1 && p == row[i + 1] && run < kMaxPendingRun) {
            ++run;
            writeRaw(out, raw);
        } else if (run > 0) {
            put8(out, static_cast<unsigned>(128 + run));
            putBGRA(out, p);
            run = 0;
        } else {
            raw.push_back(p);
            if (raw.size() == kMaxRaw) writeRaw(out, raw);
        }
    }
    // The row's last pixel always closes a pending run, so only raw pixels
    // can be left here.
    writeRaw(out, raw);
}

// --- PNG over memory ---------------------------------------------------------

struct PngSource {
    const unsigned char* data;
    size_t size;
    size_t pos;
};

void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep out, png_size_t n) {
    PngSource* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (n > src->size - src->pos) png_error(png, "short read");
    std::memcpy(out, src->data + src->pos, n);
    src->pos += n;
}

void pngWrite(png_structp png, png_bytep data, png_size_t n) {
    std::vector<unsigned char>* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
void pngFlush(png_structp) {}

// Deflate cannot expand more than 1032 to 1, so a stream of n compressed
// bytes cannot hold more than this many bytes of rows.
constexpr int64_t kMaxInflateRatio = 1032;

}  // namespace

Bitmap::~Bitmap() {}

void Bitmap::clear() {
    std::vector<Pixel>().swap(getData());
    resize(0, 0);
}

bool Bitmap::resizeChecked(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        width * height > kMaxPixels) {
        clear();
        return false;
    }
    resize(static_cast<int32_t>(width), static_cast<int32_t>(height));
    return true;
}

bool Bitmap::load(const std::string& path) {
    clear();
    switch (formatOf(path)) {
    case Format::TGA: return loadTGA(path);
    case Format::BMP: return loadBMP(path);
    case Format::PNG: return loadPNG(path);
    case Format::None: break;
    }
    return false;
}

bool Bitmap::save(const std::string& path) const {
    switch (formatOf(path)) {
    case Format::TGA: return saveTGA(path);
    case Format::BMP: return saveBMP(path);
    case Format::PNG: return savePNG(path);
    case Format::None: break;
    }
    return false;
}

bool Bitmap::loadTGA(const std::string& path) {
    std::vector<unsigned char> bytes;
    if (!readFile(path, bytes)) {
        clear();
        return false;
    }
    return decodeTGA(bytes.data(), bytes.size());
}

bool Bitmap::loadBMP(const std::string& path) {
    std::vector<unsigned char> bytes;
    if (!readFile(path, bytes)) {
        clear();
        return false;
    }
    return decodeBMP(bytes.data(), bytes.size());
}

bool Bitmap::loadPNG(const std::string& path) {
    std::vector<unsigned char> bytes;
    if (!readFile(path, bytes)) {
        clear();
        return false;
    }
    return decodePNG(bytes.data(), bytes.size());
}

bool Bitmap::saveTGA(const std::string& path) const {
    std::vector<unsigned char> bytes;
    return encodeTGA(bytes) && writeFile(path, bytes);
}

bool Bitmap::saveBMP(const std::string& path) const {
    std::vector<unsigned char> bytes;
    return encodeBMP(bytes) && writeFile(path, bytes);
}

bool Bitmap::savePNG(const std::string& path) const {
    std::vector<unsigned char> bytes;
    return encodePNG(bytes) && writeFile(path, bytes);
}

// --- TGA ---------------------------------------------------------------------

bool Bitmap::decodeTGA(const void* data, size_t size) {
    clear();
    ByteReader in(data, size);
    const uint8_t idLength = in.u8();
    const uint8_t colourMapType = in.u8();
    const uint8_t imageType = in.u8();
    in.skip(2);  // first colour map entry
    const uint16_t colourMapLength = in.u16();
    const uint8_t colourMapBits = in.u8();
    in.skip(4);  // x and y origin
    const uint16_t width = in.u16();
    const uint16_t height = in.u16();
    const uint8_t bitsPerPixel = in.u8();
    in.skip(1);  // descriptor: the origin bits are not used, rows run bottom-up
    if (!in.ok() || bitsPerPixel != 32 || (imageType != 2 && imageType != 10)) return false;
    // Pixel data follows the image id and any colour map.
    in.skip(idLength);
    if (colourMapType != 0) in.skip(static_cast<size_t>(colourMapLength) * ((colourMapBits + 7u) / 8u));
    if (!in.ok()) return false;

    const int64_t pixels = int64_t(width) * height;
    // Bound the allocation by what the file can describe: 4 bytes a pixel
    // uncompressed, at least 5 bytes per 128 pixels run-length encoded.
    const int64_t left = static_cast<int64_t>(in.remaining());
    if (imageType == 2 && pixels * 4 > left) return false;
    if (imageType == 10 && (pixels + 127) / 128 * 5 > left) return false;
    if (!resizeChecked(width, height)) return false;

    // Pixels arrive bottom row first. Run-length packets may continue into
    // the next row; a packet that runs past the image's last pixel is cut.
    const int64_t total = pixels;
    int64_t done = 0;
    int32_t x = 0;
    int32_t y = height - 1;
    auto place = [&](const unsigned char* bgra, int64_t count) {
        const Pixel p = {bgra[2], bgra[1], bgra[0], bgra[3]};
        for (int64_t k = 0; k < count && done < total; ++k, ++done) {
            (*this)(x, y) = p;
            if (++x == width) {
                x = 0;
                --y;
            }
        }
    };
    while (done < total) {
        if (imageType == 2) {
            const unsigned char* px = in.take(4);
            if (!px) break;
            place(px, 1);
            continue;
        }
        const uint8_t h = in.u8();
        if (!in.ok()) break;
        if (h >= 128) {
            const unsigned char* px = in.take(4);
            if (!px) break;
            place(px, (h - 128) + 1);
        } else {
            for (int k = 0; k <= h && done < total; ++k) {
                const unsigned char* px = in.take(4);
                if (!px) break;
                place(px, 1);
            }
            if (!in.ok()) break;
        }
    }
    if (done < total) {
        clear();
        return false;
    }
    return true;
}

bool Bitmap::encodeTGA(std::vector<unsigned char>& out) const {
    out.clear();
    // The header holds 16-bit sides.
    if (empty() || getWidth() > 0xffff || getHeight() > 0xffff) return false;
    put8(out, 0);   // id length
    put8(out, 0);   // colour map type
    put8(out, 10);  // run-length true colour
    for (int i = 0; i < 5; ++i) put8(out, 0);  // colour map fields
    put16(out, 0);  // x origin
    put16(out, 0);  // y origin
    put16(out, static_cast<unsigned>(getWidth()));
    put16(out, static_cast<unsigned>(getHeight()));
    put8(out, 32);  // bits per pixel
    put8(out, 8);   // descriptor: 8 alpha bits, bottom-left origin
    for (int32_t y = getHeight() - 1; y >= 0; --y) encodeRow(out, &(*this)(0, y), getWidth());
    return true;
}

// --- BMP ---------------------------------------------------------------------

bool Bitmap::decodeBMP(const void* data, size_t size) {
    clear();
    ByteReader in(data, size);
    const uint8_t b0 = in.u8();
    const uint8_t b1 = in.u8();
    if (!in.ok() || b0 != 'B' || b1 != 'M') return false;
    in.skip(4 + 2 + 2 + 4);  // file size, reserved, pixel offset (not used)
    in.skip(4);              // info header size
    const int32_t width = static_cast<int32_t>(in.u32());
    const int32_t height = static_cast<int32_t>(in.u32());
    in.skip(2);  // planes
    const uint16_t bitsPerPixel = in.u16();
    in.skip(6 * 4);  // compression, image size, resolutions, colours
    if (!in.ok() || bitsPerPixel != 24) return false;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    // Rows are 3 bytes a pixel, unpadded, right after the 54 header bytes.
    if (int64_t(width) * height * 3 > static_cast<int64_t>(in.remaining())) return false;
    if (!resizeChecked(width, height)) return false;
    for (int32_t y = height - 1; y >= 0; --y) {
        const unsigned char* row = in.take(static_cast<size_t>(width) * 3);
        Pixel* dst = &(*this)(0, y);
        for (int32_t x = 0; x < width; ++x) {
            dst[x] = Pixel{row[3 * x + 2], row[3 * x + 1], row[3 * x], 255};
        }
    }
    return true;
}

bool Bitmap::encodeBMP(std::vector<unsigned char>& out) const {
    out.clear();
    const int64_t pixelBytes = int64_t(getWidth()) * getHeight() * 3;
    if (empty() || 54 + pixelBytes > INT32_MAX) return false;
    out.reserve(static_cast<size_t>(54 + pixelBytes));
    put8(out, 'B');
    put8(out, 'M');
    put32(out, static_cast<uint32_t>(54 + pixelBytes));  // file size
    put16(out, 0);
    put16(out, 0);
    put32(out, 54);  // pixel data offset
    put32(out, 40);  // info header size
    put32(out, static_cast<uint32_t>(getWidth()));
    put32(out, static_cast<uint32_t>(getHeight()));
    put16(out, 1);   // planes
    put16(out, 24);  // bits per pixel
    for (int i = 0; i < 6; ++i) put32(out, 0);  // compression .. important colours
    for (int32_t y = getHeight() - 1; y >= 0; --y) {
        const Pixel* row = &(*this)(0, y);
        for (int32_t x = 0; x < getWidth(); ++x) {
            put8(out, row[x].b);
            put8(out, row[x].g);
            put8(out, row[x].r);
        }
    }
    return true;
}

// --- PNG ---------------------------------------------------------------------
//
// libpng reports errors by longjmp to its jump buffer. The functions that call
// setjmp hold no C++ object of their own: the row vector and the bitmap live
// in the caller, so a jump skips no destructor and leaves no local changed.

namespace {

bool decodePngInto(png_structp png, png_infop info, PngSource& src, std::vector<png_bytep>& rows, Bitmap& bmp) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &src, pngRead);
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // Let mutated inputs past the checksums to the code behind them.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);

    // Everything becomes 8-bit RGB or RGBA: 16-bit channels stripped, small
    // depths unpacked, palette, grey and transparency expanded.
    png_set_strip_16(png);
    png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE || (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) ||
        png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_expand(png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
    png_read_update_info(png, info);

    // The colour type after the transforms decides how pixels are copied.
    const int outType = png_get_color_type(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    int channels = 0;
    if (outType == PNG_COLOR_TYPE_RGB_ALPHA) channels = 4;
    if (outType == PNG_COLOR_TYPE_RGB) channels = 3;
    if (channels == 0 || png_get_bit_depth(png, info) != 8 || rowBytes != size_t(width) * channels) return false;

    // The rows, one filter byte each, must fit in what deflate can expand
    // the rest of the file to; this bounds the allocation by the file size.
    const int64_t rawBytes = int64_t(height) * (int64_t(width) * channels + 1);
    if (rawBytes / kMaxInflateRatio > static_cast<int64_t>(src.size - src.pos)) return false;
    if (int64_t(width) > Bitmap::kMaxSide || int64_t(height) > Bitmap::kMaxSide ||
        int64_t(width) * height > Bitmap::kMaxPixels) {
        return false;
    }
    bmp.resize(static_cast<int32_t>(width), static_cast<int32_t>(height));

    // Decode straight into the bitmap; RGB rows are widened in place after.
    rows.resize(height);
    unsigned char* base = reinterpret_cast<unsigned char*>(bmp.data());
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = base + size_t(y) * width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);

    if (channels == 3) {
        for (png_uint_32 y = 0; y < height; ++y) {
            unsigned char* row = rows[y];
            for (png_uint_32 x = width; x-- > 0;) {
                row[4 * x + 3] = 255;
                row[4 * x + 2] = row[3 * x + 2];
                row[4 * x + 1] = row[3 * x + 1];
                row[4 * x + 0] = row[3 * x + 0];
            }
        }
    }
    return true;
}

bool encodePngInto(png_structp png, png_infop info, std::vector<unsigned char>& out, std::vector<png_bytep>& rows,
                   const Bitmap& bmp) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, pngWrite, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(bmp.getWidth()), static_cast<png_uint_32>(bmp.getHeight()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // libpng only reads the rows: no transform is set that would change them.
    unsigned char* base = const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(bmp.data()));
    rows.resize(static_cast<size_t>(bmp.getHeight()));
    for (int32_t y = 0; y < bmp.getHeight(); ++y) rows[y] = base + size_t(y) * bmp.getWidth() * 4;
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool Bitmap::decodePNG(const void* data, size_t size) {
    clear();
    PngSource src = {static_cast<const unsigned char*>(data), size, 0};
    std::vector<png_bytep> rows;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    const bool ok = info && decodePngInto(png, info, src, rows, *this);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok) clear();
    return ok;
}

bool Bitmap::encodePNG(std::vector<unsigned char>& out) const {
    out.clear();
    if (empty()) return false;
    std::vector<png_bytep> rows;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    const bool ok = info && encodePngInto(png, info, out, rows, *this);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!ok) out.clear();
    return ok;
}

}  // namespace ulk
