#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace resgen {

// A float RGBA image under construction, row 0 at the top. Glow textures are
// built as emitted light (rgb may exceed 1) and encoded by `toGlowRGBA8` so
// that additive drawing (source alpha, one) adds back that light; pictures
// drawn with ordinary blending carry straight colour and alpha.
class Image {
public:
    Image() = default;
    Image(int width, int height) : width_(width), height_(height), px_(size_t(width) * height * 4, 0.0f) {}

    int width() const { return width_; }
    int height() const { return height_; }
    float* at(int x, int y) { return &px_[(size_t(y) * width_ + x) * 4]; }
    const float* at(int x, int y) const { return &px_[(size_t(y) * width_ + x) * 4]; }

    void set(int x, int y, double r, double g, double b, double a) {
        float* p = at(x, y);
        p[0] = float(r), p[1] = float(g), p[2] = float(b), p[3] = float(a);
    }
    void addLight(int x, int y, double r, double g, double b) {
        float* p = at(x, y);
        p[0] += float(r), p[1] += float(g), p[2] += float(b);
    }

    // Emitted light to RGBA bytes: alpha is the brightest channel (clamped to
    // 1), colour the light divided by it, so colour x alpha gives the light
    // back; no light gives (0, 0, 0, 0).
    std::vector<uint8_t> toGlowRGBA8() const;
    // Straight colour and alpha, each clamped to [0, 1].
    std::vector<uint8_t> toRGBA8() const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<float> px_;
};

// A finished texture: name, size and RGBA bytes, row 0 at the top.
struct Picture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Single-channel coverage mask (text, shapes).
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<float> v;
    float get(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0.0f;
        return v[size_t(y) * width + x];
    }
    // Bilinear sample at a position in pixel units (pixel centres at +0.5).
    double sample(double x, double y) const;
    // Separable box blur of the given radius, `passes` times (close to a
    // gaussian after three passes).
    Mask blurred(int radius, int passes) const;
};

}  // namespace resgen
