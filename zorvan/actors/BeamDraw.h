#pragma once
#include <deque>

#include "ulk/Texture.h"
#include "ulk/vector.h"

namespace zorvan {

// The beams' additive drawing state: 2-D texturing with the texture bound,
// lighting off, blending (source alpha, one), depth writes off. Its end puts
// back lighting, depth writes and blending (source alpha, one minus source
// alpha).
class BeamDrawState {
public:
    explicit BeamDrawState(ulk::Texture* texture);
    ~BeamDrawState();

    BeamDrawState(const BeamDrawState&) = delete;
    BeamDrawState& operator=(const BeamDrawState&) = delete;

private:
    ulk::Texture* texture_;
};

// The current camera's position (the origin without one).
ulk::vector4 getEyePosition();

// drawFadingRibbon over a queue of points.
void drawBeamStrip(const ulk::vector4& eye, float width, float alpha, const std::deque<ulk::vector4>& points);

}  // namespace zorvan
