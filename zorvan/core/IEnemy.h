#pragma once
#include "zorvan/core/Kind.h"
#include "zorvan/core/Solid.h"

namespace zorvan {

// Everything that fights against the players: enemies, grounds' parts and
// debris.
class IEnemy : public Solid {
public:
    IEnemy() {}
    explicit IEnemy(ulk::bistream& in) : Solid(in) {}

    uint16_t getKind() const override { return kKindSolid | kKindEnemy; }

    virtual float getLife() const = 0;
};

}  // namespace zorvan
