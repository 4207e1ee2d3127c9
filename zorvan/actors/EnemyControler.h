#pragma once
#include <cmath>
#include <cstdint>

#include "ulk/matrix.h"
#include "ulk/vector.h"
#include "zorvan/core/Controler.h"
#include "zorvan/core/GameObject.h"
#include "zorvan/core/Globals.h"

namespace zorvan {

// The base of every enemy behaviour: accessors that forward to the
// controlled object, so behaviours never touch its fields. It adds no data;
// the record stays the object id followed by the behaviour's own fields.
// Members are instantiated only when used, so each family uses the ones its
// object has.
template <typename T>
class EnemyControler : public TControler<T> {
public:
    EnemyControler() {}
    explicit EnemyControler(ulk::bistream& in) : TControler<T>(in) {}

    T* object() const { return this->getObject(); }

    GameObject* getParent() const { return object()->getParent(); }
    const ulk::matrix44& getMatrix() const { return object()->getMatrix(); }
    const ulk::matrix44& getParentMatrix() const { return object()->getParentMatrix(); }
    const ulk::matrix44& getParentInverseMatrix() const { return object()->getParentInverseMatrix(); }
    const ulk::vector4& getRelativePosition() const { return object()->getRelativePosition(); }
    uint32_t getGroup() const { return object()->getGroup(); }
    ulk::vector4 getCenter() const { return object()->getCenter(); }
    const ulk::vector4& getPosition() const { return object()->getPosition(); }
    const ulk::vector4& getVelocity() const { return object()->velocity; }
    const ulk::vector4& getDirection() const { return object()->direction; }
    bool isUpgraded() const { return object()->upgraded; }
    void setGroup(uint32_t group) const { object()->setGroup(group); }
    void setPosition(const ulk::vector4& v) const { object()->setPosition(v); }
    void setVel(const ulk::vector4& v) const { object()->setVel(v); }
    void setAccel(const ulk::vector4& v) const { object()->setAccel(v); }
    void setMaxSpeed(float s) const { object()->setMaxSpeed(s); }
    void setDeceleration(float d) const { object()->setDeceleration(d); }
    void setDirection(const ulk::vector4& v) const { object()->setDirection(v); }
    void openShell() const { object()->shellState = 1; }
    void closeShell() const { object()->shellState = 2; }

    // The stage's scroll, turned into the parent's frame with the w it
    // holds, moves the relative position.
    void driftStep() const {
        const ulk::vector4 d = ulk::matrix44::transform(getParentInverseMatrix(), getGlobalsVector());
        const ulk::vector4& p = getRelativePosition();
        setPosition(ulk::vector4(p.x + d.x, p.y + d.y, p.z + d.z, 1));
    }
    // One frame of an eased move: position += v x (e - previous).
    void moveBy(const ulk::vector4& v, float e, float previous) const {
        const float f = e - previous;
        const ulk::vector4& p = getRelativePosition();
        setPosition(ulk::vector4(p.x + v.x * f, p.y + v.y * f, p.z + v.z * f, 1));
    }
};

// Ease curves of frame k of n: out = sin(k/n x 90°), in = 1 - cos(k/n x 90°).
// e(0) = 0 and e(n) = 1, so the steps of a move add up to the whole vector.
inline float easeOut(int32_t k, int32_t n) {
    if (n <= 0) return 1.0f;
    return std::sin(static_cast<float>(k) / static_cast<float>(n) * 1.57079633f);
}
inline float easeIn(int32_t k, int32_t n) {
    if (n <= 0) return 1.0f;
    return 1.0f - std::cos(static_cast<float>(k) / static_cast<float>(n) * 1.57079633f);
}

// The full 4x4 product: w = 1 turns as a point (translation added), w = 0
// as a direction. Only x, y and z of the result are meant to be used.
inline ulk::vector4 turnAsPoint(const ulk::matrix44& m, const ulk::vector4& v) {
    return ulk::matrix44::transform(m, ulk::vector4(v.x, v.y, v.z, 1));
}

// v scaled (x, y, z) with the given w.
inline ulk::vector4 scaled(const ulk::vector4& v, float s, float w = 1) {
    return ulk::vector4(v.x * s, v.y * s, v.z * s, w);
}

// v rotated about z by degrees, w kept.
inline ulk::vector4 rotatedAboutZ(const ulk::vector4& v, float degrees) {
    ulk::matrix44 m;
    m.rotateZ(degrees);
    ulk::vector4 r = ulk::matrix44::transform(m, ulk::vector4(v.x, v.y, v.z, 0));
    r.w = v.w;
    return r;
}

}  // namespace zorvan

