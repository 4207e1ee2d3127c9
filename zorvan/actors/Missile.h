#pragma once
#include <cstdint>

#include "ulk/vector.h"
#include "zorvan/actors/Enemy.h"
#include "zorvan/core/HaveDirection.h"
#include "zorvan/core/HaveVelocity.h"

namespace zorvan {

// A short-lived enemy shot: accelerates along its facing, glides sideways by
// its launch offset over its first frames (a volley fans out), may drift
// with the stage, and detonates when destroyed. Removed silently when it
// leaves the play box.
class Missile : public HaveVelocity<HaveDirection<Enemy>> {
public:
    typedef HaveVelocity<HaveDirection<Enemy>> Base;

    // The launcher then sets position, direction, swing, group, controller.
    explicit Missile(bool followStage);

    // base, frame, trailLength, swing, start, swingEnd, swingFrames,
    // lastSine, followStage (1 byte)
    void serialize(ulk::bostream& out) const override;
    explicit Missile(ulk::bistream& in);

    // Fixes the glide from the position the launcher gave and sets the
    // acceleration along the facing.
    void onConstruct(ConstructMessage* message) override;
    void onUpdate(UpdateMessage* message) override;
    void onCollide(CollideMessage* message) override;
    // The enemy base's, then the detonation whatever the value.
    void onDestroy(DestroyMessage* message) override;
    int32_t getFractionCount() override { return 0; }

    virtual void detonate() = 0;

    int32_t frame;
    float trailLength;
    ulk::vector4 swing;
    ulk::vector4 start;
    ulk::vector4 swingEnd;
    int32_t swingFrames;
    float lastSine;
    bool followStage;

protected:
    // The pulsing body in the emission colour, the burner and the light trail.
    void drawWithTrail(float r, float g, float b);
};

// Pushes everything near away and leaves a damaging burst.
class BurstMissile : public Missile {
public:
    explicit BurstMissile(bool followStage) : Missile(followStage) {}
    explicit BurstMissile(ulk::bistream& in) : Missile(in) {}

    void detonate() override;
    void draw() override;
};

// Leaves a gravity well of radius 200.
class GravityMissile : public Missile {
public:
    explicit GravityMissile(bool followStage) : Missile(followStage) {}
    explicit GravityMissile(ulk::bistream& in) : Missile(in) {}

    void detonate() override;
    void draw() override;
};

}  // namespace zorvan
