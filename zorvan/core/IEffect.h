#pragma once
#include "zorvan/core/GameObject.h"
#include "zorvan/core/Kind.h"

namespace zorvan {

// Visual effects: impacts, flashes, particle drawers, backgrounds.
class IEffect : public GameObject {
public:
    IEffect() {}
    explicit IEffect(ulk::bistream& in) : GameObject(in) {}

    uint16_t getKind() const override { return kKindEffect; }
};

}  // namespace zorvan
