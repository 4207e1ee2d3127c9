#pragma once
#include "zorvan/core/GameObject.h"

namespace zorvan {

// A side of the match. Objects that fight for one hold a plain pointer to
// it; in streams it is an object id, relinked with its type checked.
class ITeam : public GameObject {
public:
    ITeam() {}
    explicit ITeam(ulk::bistream& in) : GameObject(in) {}
};

}  // namespace zorvan
