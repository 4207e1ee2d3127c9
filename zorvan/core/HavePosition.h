#pragma once
#include <any>
#include <string>

#include "ulk/matrix.h"
#include "ulk/streamio.h"
#include "ulk/vector.h"
#include "zorvan/core/Object.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

// A place in space: position and a model matrix rebuilt lazily when the
// position, or anything else a later layer composes into it, changed.
// B is a game object (GameObject, an actor interface, Breakable), Object
// (the title background) or Dummy<RefCounter> (background blocks); on the
// last two getPosition and getMatrix are this layer's own operations.
template <typename B>
class HavePosition : public B {
public:
    HavePosition() : position(0, 0, 0, 1), matrixDirty(true) {}

    void serialize(ulk::bostream& out) const override {
        B::serialize(out);
        ulk::writeVector4(out, position);
        ulk::writeMatrix44(out, matrix);
        ulk::writeBool(out, matrixDirty);
    }
    // A restored clear flag keeps the written matrix bit for bit.
    explicit HavePosition(ulk::bistream& in) : B(in), position(0, 0, 0, 1), matrixDirty(true) {
        ulk::readVector4(in, position);
        ulk::readMatrix44(in, matrix);
        ulk::readBool(in, matrixDirty);
        checkRead(in, "HavePosition::HavePosition()");
    }

    virtual const ulk::vector4& getPosition() const { return position; }
    virtual const ulk::matrix44& getMatrix() {
        if (matrixDirty) {
            // Cleared first: an updateMatrix that changes a field leaves the
            // flag set for the next call.
            matrixDirty = false;
            matrix = ulk::matrix44();
            updateMatrix(matrix);
        }
        return matrix;
    }
    virtual void setPosition(const ulk::vector4& p) {
        position = p;
        matrixDirty = true;
    }
    // World position + d becomes the new (for a child: relative) position;
    // d.w is ignored and w is always 1.
    virtual void move(const ulk::vector4& d) {
        const ulk::vector4 q = getPosition();
        setPosition(ulk::vector4(q.x + d.x, q.y + d.y, q.z + d.z, 1));
    }
    // m arrives as identity; later layers add rotation, parent or direction.
    virtual void updateMatrix(ulk::matrix44& m) { m.translate(getPosition()); }

    // Pointer-form verbs: a value of another type is answered and ignored.
    bool call(const std::string& verb, std::any* value) override {
        if (verb == "setPosition") {
            if (const ulk::vector4* v = std::any_cast<ulk::vector4>(value)) setPosition(*v);
            return true;
        }
        if (verb == "move") {
            if (const ulk::vector4* v = std::any_cast<ulk::vector4>(value)) move(*v);
            return true;
        }
        return B::call(verb, value);
    }

    std::string describe() const override {
        const ulk::vector4& p = getPosition();
        return B::describe() + formatText("  pos: %.2f, %.2f, %.2f\n", p.x, p.y, p.z);
    }

    ulk::vector4 position;
    ulk::matrix44 matrix;
    bool matrixDirty;
};

}  // namespace zorvan
