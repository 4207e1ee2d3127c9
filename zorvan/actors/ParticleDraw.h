#pragma once
#include <string>
#include <vector>

#include "ulk/vector.h"
#include "zorvan/core/BatchRecord.h"

namespace zorvan {

// All records as one batch of GL_QUADS in the interleaved format
// T2F_C4UB_V3F with one draw call; the current colour is white afterwards.
// Nothing at all for an empty list.
void drawParticleQuads(const std::vector<BatchRecord*>& records);

// The additive state of the particle drawers around drawParticleQuads with
// the named texture bound; the depth test is switched off too when asked.
// Leaves lighting on, 2-D texturing off, depth writes on and the blend
// function (source alpha, one minus source alpha).
void drawAdditiveParticles(const std::string& texture, const std::vector<BatchRecord*>& records,
                           bool depthTestOff = false);

// One additive camera-facing sprite through the "plane" vertex buffer,
// turned by angle degrees about its x axis (its normal). Same state after
// it as drawAdditiveParticles.
void drawSpritePlane(const ulk::vector4& position, const std::string& texture, const ulk::vector4& scale,
                     float angle);

// The four vertices of a record, 6 floats each (u, v, colour bytes, x, y, z).
void writeParticleVertices(const BatchRecord& record, float* out);

}  // namespace zorvan
