#pragma once
#include "zorvan/core/Kind.h"
#include "zorvan/core/Solid.h"

namespace zorvan {

// Terrain: walls, blocks, platforms. Solid, but with no life of its own.
class IGround : public Solid {
public:
    IGround() {}
    explicit IGround(ulk::bistream& in) : Solid(in) {}

    uint16_t getKind() const override { return kKindGround | kKindSolid; }
};

}  // namespace zorvan
