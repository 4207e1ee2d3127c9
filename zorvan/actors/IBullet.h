#pragma once
#include "zorvan/core/GameObject.h"
#include "zorvan/core/Kind.h"

namespace zorvan {

// Shots and beams. The owner is the object credited for their damage.
class IBullet : public GameObject {
public:
    IBullet() {}
    explicit IBullet(ulk::bistream& in) : GameObject(in) {}

    uint16_t getKind() const override { return kKindBullet; }
    virtual GameObject* getOwner() const = 0;
};

}  // namespace zorvan
