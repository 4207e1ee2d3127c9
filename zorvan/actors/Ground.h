#pragma once
#include <cstdint>

#include "zorvan/core/Box.h"
#include "zorvan/core/HaveBoxBound.h"
#include "zorvan/core/HaveBoxCollision.h"
#include "zorvan/core/HaveControler.h"
#include "zorvan/core/HaveDirection.h"
#include "zorvan/core/HaveParent.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/HaveVelocity.h"
#include "zorvan/core/IGround.h"

namespace zorvan {

typedef HaveDirection<HaveBoxBound<HaveParent<HaveBoxCollision<Box<HaveControler<HavePosition<IGround>>>>>>>
    GroundChain;

// Base of every terrain piece: a box body with no life of its own, removed
// when it leaves its bound (±2000) and leaving debris and explosions when a
// DestroyMessage reaches it.
class BasicGround : public GroundChain {
public:
    typedef GroundChain Base;

    // Registers with the Game.
    BasicGround();
    // No fields of its own.
    explicit BasicGround(ulk::bistream& in) : Base(in) {}

    void step() override;
    void draw() override;
    // Strictly inside the bound by the body's centre, or a KillMessage with
    // no sender.
    void checkBound() override;
    // Value 0 leaves debris; explosions always. No charge for anybody.
    void onDestroy(DestroyMessage* message) override;

    // Front-face ambient and diffuse of the body.
    virtual void setMaterial();
    // Difficulty x volume / 45^3, truncated.
    virtual int32_t getFractionCount();
    // Volume / 25000, truncated.
    virtual int32_t getExplodeCount();
};

// A ground on the stage's root layer, carried by the stage scroll.
class Ground : public BasicGround {
public:
    Ground();
    explicit Ground(ulk::bistream& in) : BasicGround(in) {}

    // Bound check, controller and parent following, then the scroll.
    void onUpdate(UpdateMessage* message) override;
    // The scroll vector turned into the parent's frame moves the relative
    // position.
    virtual void scroll();
};

// A ground that also moves by its own velocity.
class MoveGround : public HaveVelocity<Ground> {
public:
    typedef HaveVelocity<Ground> Base;

    MoveGround() {}
    explicit MoveGround(ulk::bistream& in) : Base(in) {}

    void scroll() override;
};

// A ground hanging on another ground: it follows its parent and is never
// removed for leaving its bound.
class ChildGround : public BasicGround {
public:
    ChildGround() {}
    explicit ChildGround(ulk::bistream& in) : BasicGround(in) {}

    void checkBound() override {}
};

}  // namespace zorvan
