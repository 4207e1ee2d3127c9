#pragma once
#include "ulk/streamio.h"
#include "zorvan/actors/Ground.h"

namespace zorvan {

// A ground with the plain ground body under its own stream name. Only ever
// read from a stream.
class StaticGround : public Ground {
public:
    // No fields of its own.
    explicit StaticGround(ulk::bistream& in) : Ground(in) {}
};

}  // namespace zorvan
