#pragma once
#include <boost/intrusive_ptr.hpp>

#include "ulk/FrameBufferObject.h"
#include "zorvan/core/RefCounter.h"

namespace zorvan {

// A 128 x 64 off-screen texture with five black staircase lines on
// transparent ground, drawn once at construction from the look-only
// generator. Needs a current GL context; never serialized.
class LineTexture : public RefCounter {
public:
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 64;

    LineTexture();

    GLuint getTexture() const { return target->getTexture(); }

    boost::intrusive_ptr<ulk::FrameBufferObject> target;

private:
    void drawLines();
};

// The configuration's non-power-of-two flag as the targets take it.
ulk::FrameBufferObject::NonPowerOfTwo backgroundTargetSizes();

}  // namespace zorvan
