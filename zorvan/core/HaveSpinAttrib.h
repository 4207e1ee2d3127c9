#pragma once
#include <any>
#include <string>

#include "ulk/matrix.h"
#include "ulk/streamio.h"
#include "ulk/vector.h"
#include "zorvan/core/MatchRandom.h"
#include "zorvan/core/Message.h"
#include "zorvan/core/NoAxisDraw.h"
#include "zorvan/core/Object.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

// Turns the model about one fixed axis by an angle (degrees, never wrapped)
// that grows by rotSpeed every update.
template <typename B>
class HaveSpinAttrib : public B {
public:
    // Three draws from the match's generator; the first gives z, the third x.
    HaveSpinAttrib() : axis(0, 0, 0, 1), rot(0), rotSpeed(0) {
        const float r1 = drawMatchRandom("HaveSpinAttrib::HaveSpinAttrib()");
        const float r2 = drawMatchRandom("HaveSpinAttrib::HaveSpinAttrib()");
        const float r3 = drawMatchRandom("HaveSpinAttrib::HaveSpinAttrib()");
        setAxis(ulk::vector4(2 * r3 - 1, 2 * r2 - 1, 2 * r1 - 1, 1));
    }
    // No draw; the axis stays zero until setAxis.
    explicit HaveSpinAttrib(NoAxisDraw) : axis(0, 0, 0, 1), rot(0), rotSpeed(0) {}

    void serialize(ulk::bostream& out) const override {
        B::serialize(out);
        ulk::writeVector4(out, axis);
        ulk::writeInt32(out, rot);
        ulk::writeInt32(out, rotSpeed);
    }
    explicit HaveSpinAttrib(ulk::bistream& in) : B(in), axis(0, 0, 0, 1), rot(0), rotSpeed(0) {
        ulk::readVector4(in, axis);
        ulk::readInt32(in, rot);
        ulk::readInt32(in, rotSpeed);
        checkRead(in, "HaveSpinAttrib::HaveSpinAttrib()");
    }

    // Unit x, y, z (a zero axis stays zero), w = 0.
    virtual void setAxis(const ulk::vector4& v) {
        this->matrixDirty = true;
        ulk::vector4 a(v.x, v.y, v.z, 0);
        a.normalize();
        axis = a;
    }
    virtual void setRotate(float a) {
        this->matrixDirty = true;
        rot = a;
    }
    // The matrix is not touched until the next rotate.
    virtual void setRotateSpeed(float s) { rotSpeed = s; }
    virtual void rotate(float d) { setRotate(rot + d); }

    void onUpdate(UpdateMessage* message) override {
        B::onUpdate(message);
        rotate(rotSpeed);
    }
    // After the base's transform (a direction, a parent), the spin.
    void updateMatrix(ulk::matrix44& m) override {
        B::updateMatrix(m);
        m.rotate(rot, axis);
    }

    // "setAxis" in pointer form (another type is answered and ignored);
    // the two speeds by reference (another type raises the any-cast error,
    // nothing changed).
    bool call(const std::string& verb, std::any* value) override {
        if (verb == "setAxis") {
            if (const ulk::vector4* v = std::any_cast<ulk::vector4>(value)) setAxis(*v);
            return true;
        }
        if (verb == "setRotate") {
            if (!value) throw std::bad_any_cast();
            setRotate(std::any_cast<float&>(*value));
            return true;
        }
        if (verb == "setRotateSpeed") {
            if (!value) throw std::bad_any_cast();
            setRotateSpeed(std::any_cast<float&>(*value));
            return true;
        }
        return B::call(verb, value);
    }

    std::string describe() const override {
        return B::describe() + formatText("  axis: %.2f, %.2f, %.2f\n", axis.x, axis.y, axis.z) +
               formatText("  rot: %.2f\n", rot) + formatText("  rotspeed: %.2f\n", rotSpeed);
    }

    ulk::vector4 axis;
    float rot;
    float rotSpeed;
};

}  // namespace zorvan
