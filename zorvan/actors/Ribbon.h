#pragma once
#include <vector>

#include "ulk/vector.h"

namespace zorvan {

// Camera-facing strips through contiguous point arrays; the caller binds the
// texture and sets the blend state. Fewer than two points draw nothing.

// T2F_V3F, the colour as the caller set it (missile trails).
void drawPointRibbon(const ulk::vector4* first, const ulk::vector4* last, const ulk::vector4& eye, float width);

// T2F_C4UB_V3F, white at alpha (clamped to [0, 1]) except the first and last
// point at 0, so the beam fades out at both ends; leaves the colour white.
void drawFadingRibbon(const ulk::vector4& eye, float width, float alpha, const ulk::vector4* first,
                      const ulk::vector4* last);

// The vertex arrays the two draw: five floats (s, t, x, y, z) per vertex,
// or six for the coloured one with the red, green, blue and alpha bytes in
// the third.
void makePointRibbon(std::vector<float>& vertices, const ulk::vector4* first, const ulk::vector4* last,
                     const ulk::vector4& eye, float width);
void makeFadingRibbon(std::vector<float>& vertices, const ulk::vector4& eye, float width, float alpha,
                      const ulk::vector4* first, const ulk::vector4* last);

}  // namespace zorvan
