#include "tools/resgen/Textures.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/resgen/Synth.h"
#include "tools/resgen/Text.h"

namespace resgen {

namespace {

struct Colour {
    double r, g, b;
};

Colour operator*(Colour c, double k) { return {c.r * k, c.g * k, c.b * k}; }
Colour operator+(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
const Colour kWhite{1, 1, 1};

// Fills a glow image from a function of the centred coordinates u, v in
// [-1, 1] (v downwards); the function returns emitted light.
Picture glow(const std::string& name, int w, int h, const std::function<Colour(double, double)>& f) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double u = (x + 0.5) / w * 2 - 1, v = (y + 0.5) / h * 2 - 1;
            Colour c = f(u, v);
            img.set(x, y, c.r, c.g, c.b, 0);
        }
    return Picture{name, w, h, img.toGlowRGBA8()};
}

// Fades to nothing before the border so that clamped and filtered sampling
// never smears light to the quad's edge.
double edgeFade(double r) { return 1.0 - smoothstep(0.86, 0.98, r); }

Picture flare() {
    return glow("flare.png", 128, 128, [](double u, double v) {
        double r = std::sqrt(u * u + v * v);
        double core = std::exp(-r * r * 40.0) * 1.6;
        double halo = 0.55 * std::exp(-r * 4.2);
        double rays = 0.35 * (std::exp(-std::fabs(u) * 45.0) * std::exp(-std::fabs(v) * 2.5) +
                              std::exp(-std::fabs(v) * 45.0) * std::exp(-std::fabs(u) * 2.5));
        double fade = edgeFade(r);
        return (Colour{1.0, 0.85, 0.65} * ((halo + rays) * fade) + kWhite * (core * fade));
    });
}

Picture ring(const std::string& name, Colour tint) {
    return glow(name, 128, 128, [tint](double u, double v) {
        double r = std::sqrt(u * u + v * v);
        const double r0 = 0.76;
        double band = std::exp(-std::pow((r - r0) / 0.05, 2.0));
        double soft = 0.35 * std::exp(-std::pow((r - r0) / 0.16, 2.0));
        double inner = r < r0 ? 0.12 * smoothstep(0.2, r0, r) : 0.0;
        double i = (band + soft + inner) * edgeFade(r);
        return tint * i + kWhite * (0.7 * std::pow(band, 3.0) * edgeFade(r));
    });
}

Picture burner(const std::string& name, Colour tint, uint64_t seed) {
    return glow(name, 64, 64, [tint, seed](double u, double v) {
        double r = std::sqrt(u * u + v * v);
        double a = std::atan2(v, u);
        // Ragged tongues of flame around a hot core.
        double n = fbm((a / (2 * kPi) + 0.5) * 8.0, r * 3.0, seed, 3, 8);
        double core = std::exp(-r * r * 18.0) * 1.4;
        double body = std::exp(-r * r * 5.0) * (0.55 + 0.6 * n);
        double fade = edgeFade(r);
        return tint * (body * fade) + kWhite * (core * fade);
    });
}

Picture lockon() {
    return glow("lockon.png", 128, 128, [](double u, double v) {
        double r = std::sqrt(u * u + v * v);
        const double px = 2.0 / 128;  // one pixel in these units
        auto stroke = [px](double dist, double half) { return 1.0 - smoothstep(half - px, half + px, dist); };
        // Thin circle.
        double circle = stroke(std::fabs(r - 0.58), 1.5 * px);
        // Four wedges on the axes pointing at the centre.
        double au = std::fabs(u), av = std::fabs(v);
        double along = std::max(au, av), across = std::min(au, av);
        double wedge = 0.0;
        if (along > 0.64 && along < 0.9) wedge = stroke(across, (along - 0.64) * 0.3 + 0.5 * px);
        // L-shaped corner brackets.
        double armH = (au > 0.62 && au < 0.9) ? stroke(std::fabs(av - 0.88), 2 * px) : 0.0;
        double armV = (av > 0.62 && av < 0.9) ? stroke(std::fabs(au - 0.88), 2 * px) : 0.0;
        double bracket = std::max(armH, armV);
        double line = std::max(circle, std::max(wedge, 0.85 * bracket));
        double haze = 0.18 * std::exp(-std::pow((r - 0.58) / 0.12, 2.0));
        double fade = 1.0 - smoothstep(0.95, 0.99, along);
        return (Colour{1.0, 0.45, 0.12} * (line + haze) + kWhite * (0.5 * line)) * fade;
    });
}

Picture gravity() {
    return glow("gravity.png", 256, 256, [](double u, double v) {
        double r = std::sqrt(u * u + v * v);
        double a = std::atan2(v, u);
        // Three arms winding into the centre; the disc turns, so the
        // spiral must read at a glance.
        double arms = 0.5 + 0.5 * std::cos(3.0 * a + 10.0 * r);
        arms = arms * arms;
        double n = fbm(u * 4 + 7, v * 4, 91, 4);
        double disc = smoothstep(0.95, 0.35, r) * smoothstep(0.08, 0.3, r);
        double rim = std::exp(-std::pow((r - 0.14) / 0.035, 2.0));
        double edge = 0.35 * std::exp(-std::pow((r - 0.9) / 0.04, 2.0));
        double i = disc * (0.25 + 0.9 * arms) * (0.7 + 0.5 * n) + 0.8 * rim + edge;
        i *= edgeFade(r);
        return Colour{0.55, 0.3, 1.0} * i + kWhite * (0.6 * rim * rim);
    });
}

Picture damage() {
    return glow("damage.png", 256, 256, [](double u, double v) {
        double r = std::sqrt(u * u + v * v);
        double a = std::atan2(v, u);
        double streaks = 0.75 + 0.25 * fbm((a / (2 * kPi) + 0.5) * 24.0, r * 1.5, 17, 3, 24);
        double i = (0.3 + 0.7 * std::exp(-r * r * 5.0)) * streaks * edgeFade(r);
        return Colour{1.0, 0.07, 0.03} * i;
    });
}

// A beam's cross profile: s across in [0, 1], centre at 0.5.
double beamCore(double d) { return std::exp(-std::pow(d / 0.13, 2.0)); }
double beamHalo(double d) { return std::exp(-std::pow(d / 0.42, 2.0)) * (1.0 - smoothstep(0.8, 1.0, d)); }

// Beams are strips: u runs across (0 one edge, 1 the other), v along the
// whole strip, so the picture is the same on every row.
Picture beam(const std::string& name, Colour tint) {
    return glow(name, 64, 64, [tint](double u, double) {
        double d = std::fabs(u);
        return tint * (0.9 * beamHalo(d) + 0.5 * beamCore(d)) + kWhite * beamCore(d);
    });
}

// Ray trails: the head is at v = 0 (top row), the tail at v = 1; the trail
// thins and fades towards the tail.
Picture ray(const std::string& name, Colour tint) {
    return glow(name, 64, 128, [tint](double u, double v) {
        double t = (v + 1) / 2;
        double width = 0.3 + 0.7 * (1 - t);
        double fade = std::pow(1 - t, 1.4);
        double d = std::fabs(u) / width;
        return (tint * (0.9 * beamHalo(d) + 0.5 * beamCore(d)) + kWhite * beamCore(d)) * fade;
    });
}

// Fire colour ramp by temperature 0..1: nothing, dull red, orange, yellow,
// white.
Colour fire(double t) {
    t = clamp01(t);
    if (t < 0.25) return Colour{0.6, 0.05, 0.02} * (t / 0.25);
    if (t < 0.5) {
        double k = (t - 0.25) / 0.25;
        return Colour{lerp(0.6, 1.0, k), lerp(0.05, 0.35, k), 0.02};
    }
    if (t < 0.8) {
        double k = (t - 0.5) / 0.3;
        return Colour{1.0, lerp(0.35, 0.8, k), lerp(0.02, 0.2, k)};
    }
    double k = (t - 0.8) / 0.2;
    return Colour{1.0 + 0.4 * k, 0.8 + 0.6 * k, 0.2 + 1.2 * k};
}

// A sheet of animation cells, left to right and top to bottom; cells past
// `frames` stay black.
Picture sheet(const std::string& name, int cols, int rows, int cell, int frames,
              const std::function<Colour(double, double, double)>& f) {
    Image img(cols * cell, rows * cell);
    for (int n = 0; n < frames; ++n) {
        int c = n % cols, r = n / cols;
        double t = frames > 1 ? double(n) / (frames - 1) : 0.0;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                double u = (x + 0.5) / cell * 2 - 1, v = (y + 0.5) / cell * 2 - 1;
                Colour col = f(u, v, t);
                img.set(c * cell + x, r * cell + y, col.r, col.g, col.b, 0);
            }
    }
    return Picture{name, img.width(), img.height(), img.toGlowRGBA8()};
}

// 96 frames of a billowing fireball that cools into smoke.
Picture explode2() {
    return sheet("explode2.png", 16, 8, 64, 96, [](double u, double v, double t) {
        double r = std::sqrt(u * u + v * v);
        double radius = 0.2 + 0.68 * (1 - std::pow(1 - t, 4.0));
        double n = fbm(u * 2.6 + t * 1.7 + 3, v * 2.6 - t * 0.9, 4242, 4);
        double lumpy = r * (0.7 + 0.6 * n) / radius;
        double density = smoothstep(1.0, 0.55, lumpy);
        double temp = (1.15 - 0.9 * t) * (1.0 - 0.55 * std::min(1.0, r / radius)) + 0.3 * (n - 0.5);
        double bright = std::pow(1 - t, 0.7);
        Colour c = fire(temp) * (density * bright * 1.2);
        // The first frames flash white; a thin shock wave runs ahead.
        double flash = std::exp(-r * r * 7.0) * std::max(0.0, 1 - t / 0.12) * 1.5;
        double shockR = radius * 1.12;
        double shock = std::exp(-std::pow((r - shockR) / 0.03, 2.0)) * std::pow(1 - t, 3.0) * 0.6;
        c = c + kWhite * flash + Colour{1.0, 0.8, 0.5} * shock;
        return c * edgeFade(r);
    });
}

// 64 frames of a blocky burst: a square shock front, a fireball quantised
// into little cubes, and square shards flying out.
Picture explode1() {
    return sheet("explode1.png", 8, 8, 64, 64, [](double u, double v, double t) {
        double cheb = std::max(std::fabs(u), std::fabs(v));
        double r = std::sqrt(u * u + v * v);
        const double block = 2.0 / 16;  // 4-pixel blocks
        double bu = (std::floor(u / block) + 0.5) * block, bv = (std::floor(v / block) + 0.5) * block;
        double bcheb = std::max(std::fabs(bu), std::fabs(bv));
        double radius = 0.15 + 0.6 * (1 - std::pow(1 - t, 2.0));
        double n = hash01(uint64_t(int64_t(std::floor(u / block)) + 100), uint64_t(int64_t(std::floor(v / block)) + 100),
                          uint64_t(t * 6));
        double body = smoothstep(1.0, 0.6, bcheb * (0.75 + 0.5 * n) / radius);
        double temp = (1.1 - t) * (1.0 - 0.5 * std::min(1.0, bcheb / radius)) + 0.2 * (n - 0.5);
        Colour c = fire(temp) * (body * std::pow(1 - t, 0.8) * 1.2);
        double frontR = radius * 1.2;
        double front = std::exp(-std::pow((cheb - frontR) / 0.025, 2.0)) * std::pow(1 - t, 2.0) * 0.8;
        c = c + Colour{1.0, 0.75, 0.4} * front;
        for (int k = 0; k < 10; ++k) {
            double ang = hash01(77, k) * 2 * kPi;
            double speed = 0.5 + 0.4 * hash01(78, k);
            double px = std::cos(ang) * (0.1 + speed * t), py = std::sin(ang) * (0.1 + speed * t);
            double size = 0.07 * (1 - t) + 0.01;
            if (std::fabs(u - px) < size && std::fabs(v - py) < size) c = c + fire(1.0 - t * 0.8) * (1 - t);
        }
        c = c + kWhite * (std::exp(-r * r * 8.0) * std::max(0.0, 1 - t / 0.1) * 1.5);
        return c * edgeFade(cheb * 1.02);
    });
}

// Composites `src` (straight colour and alpha) over the pixel.
void over(float* p, Colour c, double a) {
    double outA = a + p[3] * (1 - a);
    if (outA <= 0) return;
    p[0] = float((c.r * a + p[0] * p[3] * (1 - a)) / outA);
    p[1] = float((c.g * a + p[1] * p[3] * (1 - a)) / outA);
    p[2] = float((c.b * a + p[2] * p[3] * (1 - a)) / outA);
    p[3] = float(outA);
}

// The logo is laid out for its drawn size, 560 x 160, and stored in a
// 1024 x 256 texture; both axes are mapped separately.
Picture title(const std::string& fontPath) {
    const int w = 1024, h = 256;
    const double dw = 560, dh = 160;
    Mask text = renderText(fontPath, "ZORVAN", 200, 22, 24);
    // Scale the text to 500 x 100 drawn units, centred.
    double sx = double(text.width) / 520.0, sy = double(text.height) / 118.0;
    double ox = (dw - text.width / sx) / 2, oy = (dh - text.height / sy) / 2;
    Mask outline = text.blurred(4, 2);
    Mask halo = text.blurred(14, 3);
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double lx = (x + 0.5) * dw / w, ly = (y + 0.5) * dh / h;
            double mx = (lx - ox) * sx, my = (ly - oy) * sy;
            double fill = text.sample(mx, my);
            double edge = std::min(1.0, outline.sample(mx, my) * 2.5);
            double glowA = std::min(1.0, halo.sample(mx, my) * 1.8);
            float* p = img.at(x, y);
            // A thin lens streak across the middle, under the letters.
            double streak = std::exp(-std::pow((ly - dh * 0.5) / 1.6, 2.0)) *
                            (1 - std::pow(std::fabs(lx / dw * 2 - 1), 2.0));
            over(p, Colour{0.4, 0.8, 1.0}, 0.55 * glowA);
            over(p, Colour{0.7, 0.95, 1.0}, 0.9 * streak);
            over(p, Colour{0.02, 0.05, 0.16}, edge);
            // Chrome: white sky above a sharp horizon, deep blue below.
            double g = (my / sy) / (text.height / sy);
            Colour chrome = g < 0.52 ? Colour{lerp(1.0, 0.55, g / 0.52), lerp(1.0, 0.75, g / 0.52), 1.0}
                                     : Colour{lerp(0.08, 0.5, (g - 0.52) / 0.48), lerp(0.2, 0.85, (g - 0.52) / 0.48),
                                              lerp(0.55, 1.0, (g - 0.52) / 0.48)};
            over(p, chrome, fill);
        }
    return Picture{"title.png", w, h, img.toRGBA8()};
}

// A banner: "WARNING" between two bands of slanted stripes.
Picture warning(const std::string& fontPath) {
    const int w = 256, h = 64;
    Mask text = renderText(fontPath, "WARNING", 64, 6, 2);
    double scale = std::max(double(text.width) / 200.0, double(text.height) / 30.0);
    double ox = (w - text.width / scale) / 2, oy = (h - text.height / scale) / 2;
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double fill = text.sample((x + 0.5 - ox) * scale, (y + 0.5 - oy) * scale);
            bool band = (y >= 3 && y < 11) || (y >= h - 11 && y < h - 3);
            double stripe = band && ((x + y) / 8) % 2 == 0 ? 1.0 : 0.0;
            double edgeX = 1 - smoothstep(0.85, 0.98, std::fabs((x + 0.5) / w * 2 - 1));
            Colour c = Colour{1.0, 0.12, 0.05} * (0.9 * stripe * edgeX) + Colour{1.0, 0.35, 0.25} * fill +
                       kWhite * (0.6 * fill);
            img.set(x, y, c.r, c.g, c.b, 0);
        }
    return Picture{"warning.png", w, h, img.toGlowRGBA8()};
}

}  // namespace

std::vector<Picture> makeTextures(const std::string& fontPath) {
    std::vector<Picture> out;
    out.push_back(title(fontPath));
    out.push_back(damage());
    out.push_back(warning(fontPath));
    out.push_back(lockon());
    out.push_back(beam("gl.png", Colour{0.3, 0.8, 1.0}));
    out.push_back(beam("rgl.png", Colour{1.0, 0.3, 0.2}));
    out.push_back(ray("ray.png", Colour{0.35, 0.7, 1.0}));
    out.push_back(ray("rray.png", Colour{1.0, 0.3, 0.25}));
    out.push_back(beam("laser.png", Colour{0.5, 0.35, 1.0}));
    out.push_back(gravity());
    out.push_back(flare());
    out.push_back(ring("ring_r.png", Colour{1.0, 0.25, 0.1}));
    out.push_back(ring("ring_b.png", Colour{0.2, 0.5, 1.0}));
    out.push_back(burner("burner.png", Colour{1.0, 0.5, 0.12}, 5));
    out.push_back(burner("burnerb.png", Colour{0.25, 0.5, 1.0}, 6));
    out.push_back(explode1());
    out.push_back(explode2());
    return out;
}

}  // namespace resgen
