#pragma once
#include "ulk/streamio.h"
#include "zorvan/actors/Enemy.h"
#include "zorvan/core/HaveFallAttrib.h"
#include "zorvan/core/HaveVelocity.h"

namespace zorvan {

// A loose enemy block carried by its velocity and the stage scroll, bouncing
// off and pushed by the solids it meets. Only ever read from a stream: the
// fall layer's fields always come from there.
class DynamicBlock : public HaveFallAttrib<HaveVelocity<Enemy>> {
public:
    typedef HaveFallAttrib<HaveVelocity<Enemy>> Base;

    // No fields of its own.
    explicit DynamicBlock(ulk::bistream& in) : Base(in) {}
};

}  // namespace zorvan
