#pragma once
#include "ulk/streamio.h"
#include "zorvan/actors/Enemy.h"
#include "zorvan/core/HaveFallAttrib.h"
#include "zorvan/core/HaveVelocity.h"

namespace zorvan {

// A loose enemy pillar: the falling block's body and behaviour under its own
// stream name. Only ever read from a stream.
class PillerBlock : public HaveFallAttrib<HaveVelocity<Enemy>> {
public:
    typedef HaveFallAttrib<HaveVelocity<Enemy>> Base;

    // No fields of its own.
    explicit PillerBlock(ulk::bistream& in) : Base(in) {}
};

}  // namespace zorvan
