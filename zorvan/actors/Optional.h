#pragma once
#include "zorvan/core/GameObject.h"
#include "zorvan/core/HavePosition.h"

namespace zorvan {

// A plain positioned game object (kind 0): the base of rules, waves and
// linking objects.
class Optional : public HavePosition<GameObject> {
public:
    typedef HavePosition<GameObject> Base;

    // Registers the object with the current Game.
    Optional();
    explicit Optional(ulk::bistream& in) : Base(in) {}
};

}  // namespace zorvan
