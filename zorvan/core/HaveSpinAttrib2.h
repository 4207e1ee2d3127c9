#pragma once
#include "ulk/matrix.h"
#include "ulk/streamio.h"
#include "ulk/vector.h"
#include "zorvan/core/MatchRandom.h"
#include "zorvan/core/Message.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

// Tumbling: the model turns by angle about spinAxis, and spinAxis itself
// turns about precessionAxis, both by angularSpeed degrees per update. For
// debris the update runs on a worker thread and touches only these fields.
template <typename B>
class HaveSpinAttrib2 : public B {
public:
    // Six draws from the match's generator, three per axis, the first of
    // each three giving z.
    HaveSpinAttrib2() : spinAxis(0, 0, 0, 1), precessionAxis(0, 0, 0, 1), angle(0), angularSpeed(0) {
        const float r1 = drawMatchRandom("HaveSpinAttrib2::HaveSpinAttrib2()");
        const float r2 = drawMatchRandom("HaveSpinAttrib2::HaveSpinAttrib2()");
        const float r3 = drawMatchRandom("HaveSpinAttrib2::HaveSpinAttrib2()");
        spinAxis = unitAxis(2 * r3 - 1, 2 * r2 - 1, 2 * r1 - 1);
        this->matrixDirty = true;
        const float r4 = drawMatchRandom("HaveSpinAttrib2::HaveSpinAttrib2()");
        const float r5 = drawMatchRandom("HaveSpinAttrib2::HaveSpinAttrib2()");
        const float r6 = drawMatchRandom("HaveSpinAttrib2::HaveSpinAttrib2()");
        precessionAxis = unitAxis(2 * r6 - 1, 2 * r5 - 1, 2 * r4 - 1);
        this->matrixDirty = true;
    }

    void serialize(ulk::bostream& out) const override {
        B::serialize(out);
        ulk::writeVector4(out, spinAxis);
        ulk::writeVector4(out, precessionAxis);
        ulk::writeInt32(out, angle);
        ulk::writeInt32(out, angularSpeed);
    }
    explicit HaveSpinAttrib2(ulk::bistream& in)
        : B(in), spinAxis(0, 0, 0, 1), precessionAxis(0, 0, 0, 1), angle(0), angularSpeed(0) {
        ulk::readVector4(in, spinAxis);
        ulk::readVector4(in, precessionAxis);
        ulk::readInt32(in, angle);
        ulk::readInt32(in, angularSpeed);
        checkRead(in, "HaveSpinAttrib2::HaveSpinAttrib2()");
    }

    void onUpdate(UpdateMessage* message) override {
        B::onUpdate(message);
        ulk::matrix44 r;
        r.rotate(angularSpeed, precessionAxis);
        spinAxis = ulk::matrix44::transform(r, spinAxis);
        angle = angle + angularSpeed;
        this->matrixDirty = true;
    }
    // Replaces the base's transform: translation to the position, then the
    // tumble.
    void updateMatrix(ulk::matrix44& m) override {
        m.translate(this->getPosition());
        m.rotate(angle, spinAxis);
    }

    ulk::vector4 spinAxis;
    ulk::vector4 precessionAxis;
    float angle;
    float angularSpeed;

private:
    static ulk::vector4 unitAxis(float x, float y, float z) {
        ulk::vector4 a(x, y, z, 0);
        a.normalize();
        return a;
    }
};

// A tumbling body that turns one degree per update from the start.
template <typename B>
class SpinningCube : public HaveSpinAttrib2<B> {
public:
    SpinningCube() { this->angularSpeed = 1.0f; }
    // The stored angular speed is read back.
    explicit SpinningCube(ulk::bistream& in) : HaveSpinAttrib2<B>(in) {}
};

}  // namespace zorvan
