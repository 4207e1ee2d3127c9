/*
 * Turns float images into 8-bit RGBA and samples and blurs coverage masks. Image offers two
 * encodings, and the caller picks the one that fits the way the picture will be blended. The mask
 * methods treat everything outside the mask as empty.
 */
#include "tools/resgen/Image.h"

#include <algorithm>
#include <cmath>

namespace resgen {

namespace {
uint8_t toByte(double v) {
    v = v < 0 ? 0 : (v > 1 ? 1 : v);
    return uint8_t(std::lround(v * 255.0));
}
}  // namespace

// Light of (0.5, 0.25, 0) becomes colour (255, 128, 0) with alpha 128. The stored fourth channel
// is ignored.
std::vector<uint8_t> Image::toGlowRGBA8() const {
    std::vector<uint8_t> out(size_t(width_) * height_ * 4);
    for (size_t i = 0; i < size_t(width_) * height_; ++i) {
        const float* p = &px_[i * 4];
        double r = std::max(0.0f, p[0]), g = std::max(0.0f, p[1]), b = std::max(0.0f, p[2]);
        double m = std::max(r, std::max(g, b));
        double a = std::min(1.0, m);
        // Alpha this small would round to 0 anyway, and skipping it avoids dividing by zero.
        if (a < 0.5 / 255.0) {
            out[i * 4 + 0] = out[i * 4 + 1] = out[i * 4 + 2] = out[i * 4 + 3] = 0;
            continue;
        }
        out[i * 4 + 0] = toByte(r / a);
        out[i * 4 + 1] = toByte(g / a);
        out[i * 4 + 2] = toByte(b / a);
        out[i * 4 + 3] = toByte(a);
    }
    return out;
}

std::vector<uint8_t> Image::toRGBA8() const {
    std::vector<uint8_t> out(px_.size());
    for (size_t i = 0; i < px_.size(); ++i) out[i] = toByte(px_[i]);
    return out;
}

double Mask::sample(double x, double y) const {
    x -= 0.5;
    y -= 0.5;
    // floor, not a cast, so that positions left of or above the first centre still get weights
    // from 0 to 1. At x = 2.5 the result is pixel 2 alone.
    double fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    double tx = x - fx, ty = y - fy;
    double a = get(ix, iy) * (1 - tx) + get(ix + 1, iy) * tx;
    double b = get(ix, iy + 1) * (1 - tx) + get(ix + 1, iy + 1) * tx;
    return a * (1 - ty) + b * ty;
}

Mask Mask::blurred(int radius, int passes) const {
    Mask m = *this;
    std::vector<float> tmp(m.v.size());
    // The divisor is the full window even at the borders, so coverage fades there.
    const float norm = 1.0f / float(2 * radius + 1);
    for (int p = 0; p < passes; ++p) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                float s = 0;
                for (int k = -radius; k <= radius; ++k) s += m.get(x + k, y);
                // Rows go into tmp and columns back into m, so neither step reads values it has
                // already blurred.
                tmp[size_t(y) * width + x] = s * norm;
            }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                float s = 0;
                for (int k = -radius; k <= radius; ++k) {
                    int yy = y + k;
                    if (yy >= 0 && yy < height) s += tmp[size_t(yy) * width + x];
                }
                m.v[size_t(y) * width + x] = s * norm;
            }
    }
    return m;
}

}  // namespace resgen
