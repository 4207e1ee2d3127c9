/*
 * Builds camera-facing strips from point arrays and draws them, in a plain and a fading variant.
 * Each draw function refills its own static buffer through the matching make function and hands it
 * to drawRibbonStrip. Successive calls share these buffers, so drawing has to stay on one thread.
 */
#include "zorvan/actors/Ribbon.h"

#include <GL/glew.h>

#include <cstdint>
#include <cstring>

#include "zorvan/core/RibbonStrip.h"

namespace zorvan {

namespace {

// The byte of alpha x 255, truncated; out-of-range alphas are held at the
// ends rather than wrapped.
uint8_t alphaByte(float alpha) {
    const float a = alpha * 255.0f;
    // The negated test also sends NaN to 0. An alpha of 0.5 gives 127.5, stored as 127.
    if (!(a > 0.0f)) return 0;
    if (a >= 255.0f) return 255;
    return static_cast<uint8_t>(a);
}

// Carries four colour bytes in the bits of a float so that they fit the vertex array; the result
// is not a number to calculate with.
float colourSlot(uint8_t alpha) {
    const uint8_t rgba[4] = {255, 255, 255, alpha};
    float slot;
    std::memcpy(&slot, rgba, sizeof slot);
    return slot;
}

}  // namespace

void makePointRibbon(std::vector<float>& vertices, const ulk::vector4* first, const ulk::vector4* last,
                     const ulk::vector4& eye, float width) {
    vertices.clear();
    buildRibbonStrip(first, last, eye, width, [&vertices](float t, const ulk::vector4& minus, const ulk::vector4& plus) {
        appendRibbonPair(vertices, t, minus, plus);
    });
}

void makeFadingRibbon(std::vector<float>& vertices, const ulk::vector4& eye, float width, float alpha,
                      const ulk::vector4* first, const ulk::vector4* last) {
    vertices.clear();
    const float inner = colourSlot(alphaByte(alpha));
    const float clear = colourSlot(0);
    const ulk::vector4* const end = last - 1;
    const ulk::vector4* p = first;
    buildRibbonStrip(first, last, eye, width, [&](float t, const ulk::vector4& minus, const ulk::vector4& plus) {
        // Relies on one callback per point, in order: four points get the alphas 0, alpha, alpha,
        // 0.
        const float c = p == first || p == end ? clear : inner;
        const float strip[12] = {0, t, c, minus.x, minus.y, minus.z, 1, t, c, plus.x, plus.y, plus.z};
        vertices.insert(vertices.end(), strip, strip + 12);
        ++p;
    });
}

void drawPointRibbon(const ulk::vector4* first, const ulk::vector4* last, const ulk::vector4& eye, float width) {
    // Kept between calls so that a frame of ribbons allocates nothing.
    static std::vector<float> vertices;
    makePointRibbon(vertices, first, last, eye, width);
    drawRibbonStrip(vertices, false);
}

void drawFadingRibbon(const ulk::vector4& eye, float width, float alpha, const ulk::vector4* first,
                      const ulk::vector4* last) {
    static std::vector<float> vertices;
    makeFadingRibbon(vertices, eye, width, alpha, first, last);
    if (vertices.empty()) return;
    drawRibbonStrip(vertices, true);
    // Drawing with a colour array can leave OpenGL's current colour undefined, so it is set again.
    glColor4f(1, 1, 1, 1);
}

}  // namespace zorvan
