#pragma once
#include "ulk/streamio.h"
#include "zorvan/actors/Ground.h"
#include "zorvan/core/HaveFallAttrib.h"
#include "zorvan/core/HaveVelocity.h"

namespace zorvan {

// A loose piece of terrain: it leaves the ground scrolling to the fall
// layer, which applies the scroll vector with its velocity. Only ever read
// from a stream.
class DynamicGround : public HaveFallAttrib<HaveVelocity<Ground>> {
public:
    typedef HaveFallAttrib<HaveVelocity<Ground>> Base;

    // No fields of its own.
    explicit DynamicGround(ulk::bistream& in) : Base(in) {}
};

}  // namespace zorvan
