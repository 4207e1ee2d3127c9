#pragma once
#include <any>
#include <cmath>
#include <string>

#include "ulk/matrix.h"
#include "ulk/streamio.h"
#include "ulk/vector.h"
#include "zorvan/core/Object.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

// A unit direction (w = 0) onto which the model's x axis is turned, upright.
template <typename B>
class HaveDirection : public B {
public:
    HaveDirection() : direction(0, 0, 0, 1) { setDirection(ulk::vector4(1, 0, 0, 1)); }

    void serialize(ulk::bostream& out) const override {
        B::serialize(out);
        ulk::writeVector4(out, direction);
    }
    explicit HaveDirection(ulk::bistream& in) : B(in), direction(0, 0, 0, 1) {
        ulk::readVector4(in, direction);
        checkRead(in, "HaveDirection::HaveDirection()");
    }

    // Kept off the x axis itself, where the upright alignment has no unique
    // answer; a zero direction stays zero.
    virtual void setDirection(const ulk::vector4& v) {
        this->matrixDirty = true;
        ulk::vector4 d = v;
        d.normalize();
        if (std::fabs(d.x) == 1.0f) d.y = 0.001f;
        d.normalize();
        d.w = 0;
        direction = d;
    }

    void updateMatrix(ulk::matrix44& m) override {
        B::updateMatrix(m);
        m.alignToDirectionUpright(direction);
    }

    // Pointer form: a value of another type is answered and ignored.
    bool call(const std::string& verb, std::any* value) override {
        if (verb == "setDirection") {
            if (const ulk::vector4* v = std::any_cast<ulk::vector4>(value)) setDirection(*v);
            return true;
        }
        return B::call(verb, value);
    }

    std::string describe() const override {
        return B::describe() + formatText("  dir: %.2f, %.2f, %.2f\n", direction.x, direction.y, direction.z);
    }

    ulk::vector4 direction;
};

}  // namespace zorvan
