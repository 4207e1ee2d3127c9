#pragma once
#include <cstddef>
#include <iterator>
#include <vector>

#include "ulk/vector.h"

namespace zorvan {

// Walks a camera-facing strip through the points of [first, last): for each
// point in order, emit(t, minus, plus) with t running from 1 at the first
// point down by 1 / (n - 1) per point, and the strip's two edge points.
// The tangent is the segment's own direction at either end and the central
// difference in between; the side is tangent x view direction, both unit
// but the product not rescaled, so the strip narrows where it points at the
// eye. Fewer than two points emit nothing.
template <typename It, typename Emit>
void buildRibbonStrip(It first, It last, const ulk::vector4& eye, float width, Emit emit) {
    const std::ptrdiff_t n = std::distance(first, last);
    if (n < 2) return;
    const float half = width * 0.5f;
    const float step = 1.0f / static_cast<float>(n - 1);
    float t = 1.0f;
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        const ulk::vector4& p = first[i];
        ulk::vector4 d;
        if (i == 0)
            d = first[1] - first[0];
        else if (i == n - 1)
            d = first[n - 1] - first[n - 2];
        else
            d = first[i + 1] - first[i - 1];
        d.normalize();
        const ulk::vector4 e = ulk::normalize(eye - p);
        const ulk::vector4 offset = ulk::cross(d, e) * half;
        emit(t, p - offset, p + offset);
        t -= step;
    }
}

// The two T2F_V3F vertices of one point of the strip: (0, t, minus) and
// (1, t, plus).
inline void appendRibbonPair(std::vector<float>& vertices, float t, const ulk::vector4& minus,
                             const ulk::vector4& plus) {
    const float pair[10] = {0, t, minus.x, minus.y, minus.z, 1, t, plus.x, plus.y, plus.z};
    vertices.insert(vertices.end(), pair, pair + 10);
}

// Draws the vertex array as one GL_QUAD_STRIP, T2F_V3F (5 floats a vertex)
// or, coloured, T2F_C4UB_V3F (6), switches the client arrays off again and
// empties the array; an empty one draws nothing.
void drawRibbonStrip(std::vector<float>& vertices, bool coloured);

}  // namespace zorvan
