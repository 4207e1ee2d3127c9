#pragma once
#include <cmath>
#include <cstdint>

// Small deterministic helpers shared by the image and sound generators. Every
// value depends only on its arguments, so the same build writes the same bytes.
namespace resgen {

constexpr double kPi = 3.14159265358979323846;

// 64-bit mix of an integer (splitmix64 finaliser).
inline uint64_t mix64(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Uniform double in [0, 1) from a few integers.
inline double hash01(uint64_t a, uint64_t b = 0, uint64_t c = 0) {
    uint64_t h = mix64(a ^ mix64(b ^ mix64(c)));
    return double(h >> 11) * (1.0 / 9007199254740992.0);
}

// Sequential generator for sound noise and scattered shapes.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    double next() {
        state_ += 0x9e3779b97f4a7c15ull;
        uint64_t h = mix64(state_);
        return double(h >> 11) * (1.0 / 9007199254740992.0);
    }
    // Uniform in [-1, 1).
    double signedNext() { return next() * 2.0 - 1.0; }

private:
    uint64_t state_;
};

inline double clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); }
inline double lerp(double a, double b, double t) { return a + (b - a) * t; }
inline double smoothstep(double e0, double e1, double x) {
    double t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0 - 2.0 * t);
}

// Smooth value noise on a periodic lattice of `period` cells (so textures tile
// around an angle when asked).
inline double valueNoise(double x, double y, uint64_t seed, int period = 1 << 20) {
    double fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    double tx = x - fx, ty = y - fy;
    auto at = [&](int i, int j) {
        int pi = ((i % period) + period) % period;
        return hash01(seed, uint64_t(uint32_t(pi)), uint64_t(uint32_t(j)));
    };
    double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    double a = lerp(at(ix, iy), at(ix + 1, iy), sx);
    double b = lerp(at(ix, iy + 1), at(ix + 1, iy + 1), sx);
    return lerp(a, b, sy);
}

// Fractal sum of value noise, in [0, 1).
inline double fbm(double x, double y, uint64_t seed, int octaves, int period = 1 << 20) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * valueNoise(x, y, seed + uint64_t(i) * 131, period);
        norm += amp;
        x *= 2;
        y *= 2;
        period *= 2;
        amp *= 0.5;
    }
    return sum / norm;
}

}  // namespace resgen
