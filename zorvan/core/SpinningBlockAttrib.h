#pragma once
#include "ulk/matrix.h"
#include "ulk/streamio.h"
#include "ulk/vector.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/HaveSpinAttrib.h"
#include "zorvan/core/HaveVelocity.h"
#include "zorvan/core/Message.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

// A drifting, spinning block: moved by its velocity every update and pulled
// back towards the plane of play (z = 0) by 2 % of its depth per update.
// T is a parented body (enemy or ground).
template <typename T>
class SpinningBlockAttrib : public HaveVelocity<HaveSpinAttrib<T>> {
public:
    typedef HaveVelocity<HaveSpinAttrib<T>> Base;

    SpinningBlockAttrib() : followDrift(false) {
        this->maxSpeed = 3.0f;
        this->deceleration = 0.98f;
    }
    // The spin base draws no axis: the block draws its own.
    explicit SpinningBlockAttrib(NoAxisDraw tag) : Base(tag), followDrift(false) {
        this->maxSpeed = 3.0f;
        this->deceleration = 0.98f;
    }

    void serialize(ulk::bostream& out) const override {
        Base::serialize(out);
        ulk::writeBool(out, followDrift);
    }
    // Only a stream brings followDrift in as true.
    explicit SpinningBlockAttrib(ulk::bistream& in) : Base(in), followDrift(false) {
        ulk::readBool(in, followDrift);
        checkRead(in, "SpinningBlockAttrib::SpinningBlockAttrib()");
    }

    // On the stored, parent-relative position.
    virtual void updatePosition() {
        const ulk::vector4 p = this->getRelativePosition();
        const ulk::vector4& v = this->velocity;
        this->setPosition(ulk::vector4(p.x + v.x, p.y + v.y, (p.z + v.z) * 0.98f, p.w));
    }

    // The base's update (bound, parent, spin, velocity step), the move,
    // then the stage's scroll when the block follows it (for grounds on top
    // of their own scrolling).
    void onUpdate(UpdateMessage* message) override {
        Base::onUpdate(message);
        updatePosition();
        if (followDrift) {
            const ulk::vector4 d = ulk::matrix44::transform(this->getParentInverseMatrix(), getGlobalsVector());
            const ulk::vector4 p = this->getRelativePosition();
            this->setPosition(ulk::vector4(p.x + d.x, p.y + d.y, p.z + d.z, 1));
        }
    }

    // When set, the stage's scroll carries the block as well.
    bool followDrift;
};

}  // namespace zorvan
