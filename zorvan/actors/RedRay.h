#pragma once
#include "ulk/PointCollision.h"
#include "ulk/vector.h"
#include "zorvan/core/HaveDirection.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/HaveVelocity.h"
#include "zorvan/core/IEffect.h"
#include "zorvan/core/IGround.h"
#include "zorvan/core/IPlayer.h"
#include "zorvan/core/PolyLine.h"

namespace zorvan {

// The enemies' homing ribbon: it homes on the nearest ship for 60 frames,
// then speeds up in a straight line, bounces off terrain and can be turned
// away by a ship's push attack.
class RedRay : public HaveVelocity<PolyLine<HavePosition<IGround>>> {
public:
    typedef HaveVelocity<PolyLine<HavePosition<IGround>>> Base;

    // Registers with the match; the launcher sets position and velocity.
    explicit RedRay(GameObject* owner);
    // base, owner id, deflector id, the shape (53 bytes), age, life
    void serialize(ulk::bostream& out) const override;
    explicit RedRay(ulk::bistream& in);
    void reconstructLinkage() override;

    float getDrawPriority() const override { return 9.0f; }
    void draw() override;
    void onUpdate(UpdateMessage* message) override;
    void onCollide(CollideMessage* message) override;
    void onAccel(AccelMessage* message) override;
    ulk::ICollision* getCollision() override { return &collision; }
    float getVolume() const override;
    // The ribbon's new point, and the shape follows.
    void setPosition(const ulk::vector4& p) override;

    GameObject* owner;
    IPlayer* deflector;  // the ship that last pushed it
    ulk::PointCollision collision;
    int32_t age;
    float life;
};

// The glowing launcher that glides into place and fires a fan of 15 red
// rays away from the nearest ship. Only ever read from a game state.
class RedRayBit : public HaveDirection<HavePosition<IEffect>> {
public:
    typedef HaveDirection<HavePosition<IEffect>> Base;

    // base, owner id, age, start, destination, duration
    void serialize(ulk::bostream& out) const override;
    explicit RedRayBit(ulk::bistream& in);
    void reconstructLinkage() override;

    float getDrawPriority() const override { return 1.1f; }
    void draw() override;
    void onUpdate(UpdateMessage* message) override;
    void fire();

    Solid* owner;
    int32_t age;
    ulk::vector4 start;
    ulk::vector4 destination;
    int32_t duration;
};

}  // namespace zorvan
