#pragma once
#include <any>
#include <cmath>
#include <string>

#include "ulk/matrix.h"
#include "ulk/streamio.h"
#include "ulk/vector.h"
#include "zorvan/core/GameObject.h"
#include "zorvan/core/ILayer.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Message.h"
#include "zorvan/core/NoAxisDraw.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

// A velocity that changes every frame: a constant acceleration is added on
// every update, the speed is pulled back towards maxSpeed, and pushes add to
// it. Only kept here; the classes built on it move themselves.
template <typename B>
class HaveVelocity : public B {
public:
    HaveVelocity()
        : velocity(0, 0, 0, 1), acceleration(0, 0, 0, 1), accelScale(1.0f), deceleration(0.98f), maxSpeed(20.0f) {}
    // For a spin base that must not draw its axis.
    explicit HaveVelocity(NoAxisDraw tag)
        : B(tag), velocity(0, 0, 0, 1), acceleration(0, 0, 0, 1), accelScale(1.0f), deceleration(0.98f),
          maxSpeed(20.0f) {}

    void serialize(ulk::bostream& out) const override {
        B::serialize(out);
        ulk::writeVector4(out, velocity);
        ulk::writeVector4(out, acceleration);
        ulk::writeInt32(out, accelScale);
        ulk::writeInt32(out, deceleration);
        ulk::writeInt32(out, maxSpeed);
    }
    // Every field is read; the initial values do not apply.
    explicit HaveVelocity(ulk::bistream& in)
        : B(in), velocity(0, 0, 0, 1), acceleration(0, 0, 0, 1), accelScale(1.0f), deceleration(0.98f), maxSpeed(20.0f) {
        ulk::readVector4(in, velocity);
        ulk::readVector4(in, acceleration);
        ulk::readInt32(in, accelScale);
        ulk::readInt32(in, deceleration);
        ulk::readInt32(in, maxSpeed);
        checkRead(in, "HaveVelocity::HaveVelocity()");
    }

    virtual void setVel(const ulk::vector4& v) { velocity = ulk::vector4(v.x, v.y, v.z, 0); }
    virtual void setAccel(const ulk::vector4& a) { acceleration = ulk::vector4(a.x, a.y, a.z, 0); }
    virtual void setAccelScale(float s) { accelScale = s; }
    virtual void setMaxSpeed(float s) { maxSpeed = s; }
    virtual void setDeceleration(float d) { deceleration = d; }
    // A push in world coordinates, turned into the frame of the nearest
    // layer above the object (as a direction) and added at once.
    virtual void accel(const ulk::vector4& push) {
        ulk::vector4 d(push.x, push.y, push.z, 0);
        // A chain deeper than kMaxParentDepth gives no layer.
        GameObject* p = this->getParent();
        for (int depth = 0; p && !isLayer(p) && depth < kMaxParentDepth; ++depth) p = p->getParent();
        if (ILayer* layer = toLayer(p)) d = ulk::matrix44::transform(layer->getInverseMatrix(), d);
        setVel(ulk::vector4(velocity.x + accelScale * d.x, velocity.y + accelScale * d.y,
                            velocity.z + accelScale * d.z, 0));
    }

    void onUpdate(UpdateMessage* message) override {
        B::onUpdate(message);
        stepVelocity();
    }
    // Pushes go to the velocity only; the controller does not see them.
    void onAccel(AccelMessage* message) override { accel(message->accel); }

    // Pointer-form verbs: a value of another type is answered and ignored.
    bool call(const std::string& verb, std::any* value) override {
        if (verb == "setVel") {
            if (const ulk::vector4* v = std::any_cast<ulk::vector4>(value)) setVel(*v);
            return true;
        }
        if (verb == "setAccel") {
            if (const ulk::vector4* v = std::any_cast<ulk::vector4>(value)) setAccel(*v);
            return true;
        }
        if (verb == "accel") {
            if (const ulk::vector4* v = std::any_cast<ulk::vector4>(value)) accel(*v);
            return true;
        }
        return B::call(verb, value);
    }

    std::string describe() const override {
        return B::describe() + formatText("  vel: %.2f, %.2f, %.2f\n", velocity.x, velocity.y, velocity.z) +
               formatText("  accel: %.2f, %.2f, %.2f\n", acceleration.x, acceleration.y, acceleration.z);
    }

    ulk::vector4 velocity;
    ulk::vector4 acceleration;
    float accelScale;
    float deceleration;
    float maxSpeed;

private:
    // At or above maxSpeed the speed becomes max(maxSpeed, speed x
    // deceleration); below it the velocity only accumulates.
    void stepVelocity() {
        ulk::vector4 v(velocity.x + acceleration.x, velocity.y + acceleration.y, velocity.z + acceleration.z, 0);
        const float s = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        // A zero speed has no direction to scale (maxSpeed <= 0): it stays zero.
        if (s >= maxSpeed && s > 0.0f) {
            const float slowed = s * deceleration;
            const float target = maxSpeed > slowed ? maxSpeed : slowed;
            v = ulk::vector4(v.x / s * target, v.y / s * target, v.z / s * target, 0);
        }
        setVel(v);
    }
};

}  // namespace zorvan
