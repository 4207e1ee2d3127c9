#pragma once
#include "ulk/vector.h"
#include "zorvan/actors/IBullet.h"
#include "zorvan/core/HavePosition.h"

namespace zorvan {

// An enemy shot: starts at rest and speeds up along its direction, hurts
// every solid it overlaps once per frame, stops at terrain and shoves
// debris aside.
class Blaster : public HavePosition<IBullet> {
public:
    typedef HavePosition<IBullet> Base;

    // Registers with the match; the creator places it with setPosition.
    Blaster(const ulk::vector4& direction, GameObject* owner);
    // base, owner id (4), direction (4 floats), speed, acceleration (float), age (4)
    void serialize(ulk::bostream& out) const override;
    explicit Blaster(ulk::bistream& in);
    void reconstructLinkage() override;

    void draw() override;
    void onUpdate(UpdateMessage* message) override;
    void onDestroy(DestroyMessage* message) override;
    GameObject* getOwner() const override { return owner; }

    GameObject* owner;
    ulk::vector4 direction;
    float speed;
    float acceleration;
    int32_t age;
};

}  // namespace zorvan
