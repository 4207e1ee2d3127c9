#pragma once
#include <cstdint>

#include "zorvan/actors/Enemy.h"
#include "zorvan/core/BoxModel.h"
#include "zorvan/core/HaveSpinAttrib.h"
#include "zorvan/core/HaveVelocity.h"

namespace zorvan {

// A slowly turning cube with three crossed bars that drifts towards the
// nearest ship and goes off when touched or shot. What it leaves depends on
// the kind; no mine leaves debris.
class MineBase : public HaveSpinAttrib<HaveVelocity<Enemy>> {
public:
    typedef HaveSpinAttrib<HaveVelocity<Enemy>> Base;

    // base, the three bar ids (4 bytes each), frame (4 bytes)
    void serialize(ulk::bostream& out) const override;
    explicit MineBase(ulk::bistream& in);
    void reconstructLinkage() override;

    // Velocity, spin, the chase, then out of the play box means a silent kill.
    void onUpdate(UpdateMessage* message) override;
    void onCollide(CollideMessage* message) override;
    // The enemy base's, then what the mine leaves, then its blast unless the
    // value is non-zero.
    void onDestroy(DestroyMessage* message) override;
    // The body, then the bars inside the same transform.
    void drawBox() override;
    int32_t getFractionCount() override { return 0; }

    // Towards the nearest live ship, sinking into the play plane.
    virtual void chase();
    // What the mine leaves behind (a burst, a gravity well). Named apart
    // from Object::release, which hands the object back to its storage.
    virtual void releasePayload() = 0;
    virtual void blast() = 0;

    BoxModel* parts[3];
    int32_t frame;

protected:
    // Spin 1 degree per frame, top speed 1, deceleration 0.95, a cube of
    // 2 x half and the three bars (long, thick) along x, y and z.
    MineBase(float half, float life, float barLong, float barThick);
    // The pulsing emission of the mines that carry something.
    void drawPulsing(float r, float g, float b);
};

// A cube of 30, life 15; goes off with a small impact.
class Mine : public MineBase {
public:
    explicit Mine(ulk::bistream& in) : MineBase(in) {}
    void blast() override;

protected:
    Mine();
};

// A cube of 20, life 5; goes off with a push.
class MiniMine : public MineBase {
public:
    explicit MiniMine(ulk::bistream& in) : MineBase(in) {}
    void blast() override;

protected:
    MiniMine();
};

// Leaves a gravity well; only a ship sets it off by touch.
class GravityMine : public Mine {
public:
    GravityMine() {}
    explicit GravityMine(ulk::bistream& in) : Mine(in) {}

    // Pushed aside by everything, set off (with no credit) by ships only.
    void onCollide(CollideMessage* message) override;
    void releasePayload() override;
    void draw() override;
};

// Leaves a damaging burst of radius 35 for 60 frames.
class BurstMine : public Mine {
public:
    BurstMine() {}
    explicit BurstMine(ulk::bistream& in) : Mine(in) {}

    void releasePayload() override;
    void draw() override;
};

// Leaves a burst of radius 25 for 30 frames and a small red ring.
class MiniBurstMine : public MiniMine {
public:
    MiniBurstMine() {}
    explicit MiniBurstMine(ulk::bistream& in) : MiniMine(in) {}

    void releasePayload() override;
    void draw() override;
};

}  // namespace zorvan
