#pragma once
#include <cmath>

#include "ulk/matrix.h"
#include "ulk/streamio.h"
#include "ulk/vector.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/Kind.h"
#include "zorvan/core/Message.h"
#include "zorvan/core/Solid.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

// A loose block: carried by its velocity and the stage scroll, sinking back
// into the play plane, and bouncing off, sliding along or being pushed by
// the solids it touches, by the angle of the contact and the two volumes.
// T is HaveVelocity over Enemy or Ground; such blocks only come from streams.
template <typename T>
class HaveFallAttrib : public T {
public:
    // base, pushable (1 byte), bounce (4 bytes)
    void serialize(ulk::bostream& out) const override {
        T::serialize(out);
        ulk::writeBool(out, pushable);
        ulk::writeValue(out, bounce);
    }
    explicit HaveFallAttrib(ulk::bistream& in) : T(in), pushable(false), bounce(0) {
        ulk::readBool(in, pushable);
        ulk::readValue(in, bounce);
        checkRead(in, "HaveFallAttrib::HaveFallAttrib()");
    }

    // On grounds this replaces the ground scrolling: updatePosition applies
    // the scroll vector itself.
    virtual void scroll() {}

    virtual void updatePosition() {
        const ulk::vector4 p = this->getRelativePosition();
        const ulk::vector4& scroll = getGlobalsVector();
        const ulk::vector4& v = this->velocity;
        const ulk::vector4 s(scroll.x + v.x, scroll.y + v.y, scroll.z + v.z, 1);
        const ulk::vector4 d = ulk::matrix44::transform(this->getParentInverseMatrix(), s);
        this->setPosition(ulk::vector4(p.x + d.x, p.y + d.y, (p.z + d.z) * 0.98f, p.w));
    }

    void onUpdate(UpdateMessage* message) override {
        T::onUpdate(message);
        updatePosition();
    }

    // The base's handler (the controller's) is not called.
    void onCollide(CollideMessage* message) override {
        GameObject* other = message->sender;
        Solid* solid = toSolid(other);
        if (!solid || isFraction(other) || isPlayer(other)) return;
        const float otherVolume = solid->getVolume();
        const bool heavy = 27.0f * otherVolume > this->getVolume();

        ulk::vector4 p = this->getRelativePosition();
        ulk::vector4 v = this->velocity;
        const ulk::vector4 n = message->normal;
        ulk::vector4 unit = v;
        unit.normalize();
        const float d = ulk::dot(unit, n);

        if (d < -0.6f) {
            if (otherVolume > 20000.0f) {
                const float push = v.length() + 0.3f;
                p = shifted(p, ulk::vector4(push * n.x, push * n.y, push * n.z, 1));
                ulk::matrix44 mirror;
                mirror.rotate(180.0f, n);
                v = ulk::matrix44::transform(mirror, ulk::vector4(-v.x, -v.y, -v.z, 1));
                v.x = v.x * bounce;
                v.y = v.y * bounce;
            }
        } else if (std::fabs(d) < 0.6f) {
            if (pushable && heavy) {
                v = ulk::vector4(0.9f * v.x + 0.1f * n.x, 0.9f * v.y + 0.1f * n.y, 0.9f * v.z + 0.1f * n.z, v.w);
                p = shifted(p, ulk::vector4(2.0f * n.x, 2.0f * n.y, 2.0f * n.z, 1));
            }
        } else if (heavy) {
            v = ulk::vector4(v.x + 0.3f * n.x, v.y + 0.3f * n.y, v.z + 0.3f * n.z, v.w);
            p = shifted(p, ulk::vector4(0.5f * n.x, 0.5f * n.y, 0.5f * n.z, 1));
        }
        this->setPosition(p);
        v.z = 0;
        this->setVel(v);
    }

    bool pushable;
    float bounce;

private:
    // p plus the x, y, z of the offset turned into the parent's frame (as a
    // point: the inverse's translation takes part).
    ulk::vector4 shifted(const ulk::vector4& p, const ulk::vector4& offset) {
        const ulk::vector4 d = ulk::matrix44::transform(this->getParentInverseMatrix(), offset);
        return ulk::vector4(p.x + d.x, p.y + d.y, p.z + d.z, p.w);
    }
};

}  // namespace zorvan
