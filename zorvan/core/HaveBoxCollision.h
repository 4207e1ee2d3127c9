#pragma once
#include <cstdint>

#include "ulk/BoxCollision.h"
#include "ulk/ICollision.h"
#include "ulk/matrix.h"
#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

// An oriented box for the collision tasks: the Box layer's body box placed
// by the object's model matrix, with a switch that turns the shape off.
// T carries the Box layer (its `box`) and the model matrix.
//
// The owner calls updateCollision in its main-thread step, before the
// frame's collision tasks start; the shape's bounding box is rebuilt right
// there, so the worker tasks only ever read it.
template <typename T>
class HaveBoxCollision : public T {
public:
    // A BoxCollision that reports the kind it was given: 4 (box) or 0 (off,
    // never hits).
    class collision_t : public ulk::BoxCollision {
    public:
        collision_t() : type(kBox) {}
        int32_t getType() const override { return type; }

        int32_t type;
    };

    HaveBoxCollision() {}

    // base, the shape in BoxCollision's form (193 bytes), type (4 bytes)
    void serialize(ulk::bostream& out) const override {
        T::serialize(out);
        collision.serialize(out);
        ulk::writeInt32(out, collision.type);
    }
    // The shape comes back exactly as written, cached bounding box and
    // dirty flag included, until the next updateCollision.
    explicit HaveBoxCollision(ulk::bistream& in) : T(in) {
        if (!collision.deserialize(in)) in.markFailed();
        int32_t type = ulk::ICollision::kBox;
        ulk::readInt32(in, type);
        checkRead(in, "HaveBoxCollision::HaveBoxCollision()");
        if (type != ulk::ICollision::kBox && type != ulk::ICollision::kNone)
            throw Error("HaveBoxCollision::HaveBoxCollision() : bad collision type");
        collision.type = type;
    }

    ulk::ICollision* getCollision() override { return &collision; }

    // Copies the placement into the shape. The model matrix is taken to be
    // a rotation followed by a translation.
    virtual bool updateCollision() {
        const ulk::matrix44& m = this->getMatrix();
        ulk::matrix44 inverse = m;
        inverse.invertRigid();
        collision.setMatrix(m);
        collision.setInverseMatrix(inverse);
        collision.setBox(this->box);
        // Rebuilt here, on the main thread: no worker task writes it lazily.
        collision.getBoundingBox();
        return true;
    }
    virtual void setCollisionFlag(bool on) { collision.type = on ? ulk::ICollision::kBox : ulk::ICollision::kNone; }

    collision_t collision;
};

}  // namespace zorvan
