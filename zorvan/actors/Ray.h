#pragma once
#include "ulk/PointCollision.h"
#include "ulk/vector.h"
#include "zorvan/actors/IBullet.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/PolyLine.h"
#include "zorvan/core/Solid.h"

namespace zorvan {

// The player's homing shot, drawn as a ribbon along its last 20 points: it
// curves back onto its target, takes the nearest enemy when the target
// dies, and deals one point of damage per hit.
class Ray : public PolyLine<HavePosition<IBullet>> {
public:
    typedef PolyLine<HavePosition<IBullet>> Base;

    // Registers with the match; the ribbon starts at the position.
    Ray(const ulk::vector4& position, GameObject* owner, const ulk::vector4& velocity, Solid* target);
    // base, owner id, target id, the shape (53 bytes), age, life, velocity
    void serialize(ulk::bostream& out) const override;
    explicit Ray(ulk::bistream& in);
    void reconstructLinkage() override;

    float getDrawPriority() const override { return 9.0f; }
    void onUpdate(UpdateMessage* message) override;
    void onKill(KillMessage* message) override;
    void onDamage(DamageMessage* message) override;
    GameObject* getOwner() const override { return owner; }
    // The ribbon's new point, and the shape follows.
    void setPosition(const ulk::vector4& p) override;

    virtual void hitTest();
    // The nearest enemy within 100, else 300, else 500; null when none.
    Solid* findTarget();

    GameObject* owner;
    Solid* target;
    ulk::PointCollision collision;
    int32_t age;
    float life;
    ulk::vector4 velocity;
};

}  // namespace zorvan
