#pragma once
#include <any>
#include <string>

#include "ulk/matrix.h"
#include "ulk/streamio.h"
#include "ulk/vector.h"
#include "zorvan/core/Object.h"
#include "zorvan/core/StreamCheck.h"

namespace zorvan {

// Position, Euler rotation (degrees about x, y, z) and scale of a particle
// item, with a model matrix rebuilt lazily when one of them changed.
template <typename B>
class HaveTransform : public B {
public:
    HaveTransform()
        : position(0, 0, 0, 1), rotate(0, 0, 0, 1), scale(1, 1, 1, 1), matrixDirty(true) {}

    // serialize and the stream constructor side by side, in stream order.
    void serialize(ulk::bostream& out) const override {
        B::serialize(out);
        ulk::writeVector4(out, position);
        ulk::writeVector4(out, rotate);
        ulk::writeVector4(out, scale);
        ulk::writeMatrix44(out, matrix);
        ulk::writeBool(out, matrixDirty);
    }
    explicit HaveTransform(ulk::bistream& in) : B(in), matrixDirty(true) {
        ulk::readVector4(in, position);
        ulk::readVector4(in, rotate);
        ulk::readVector4(in, scale);
        ulk::readMatrix44(in, matrix);
        ulk::readBool(in, matrixDirty);
        checkRead(in, "HaveTransform::HaveTransform()");
    }

    virtual const ulk::vector4& getPosition() const { return position; }
    virtual const ulk::vector4& getRotate() const { return rotate; }
    virtual const ulk::vector4& getScale() const { return scale; }
    virtual void setPosition(const ulk::vector4& p) {
        position = p;
        matrixDirty = true;
    }
    virtual void setRotate(const ulk::vector4& r) {
        rotate = r;
        matrixDirty = true;
    }
    virtual void setScale(const ulk::vector4& s) {
        scale = s;
        matrixDirty = true;
    }
    virtual void move(const ulk::vector4& d) {
        const ulk::vector4 p = getPosition();
        setPosition(ulk::vector4(p.x + d.x, p.y + d.y, p.z + d.z, 1));
    }
    virtual void updateMatrix(ulk::matrix44& m) {
        m.translate(position);
        m.rotateEuler(rotate.x, rotate.y, rotate.z);
        m.scale(scale.x, scale.y, scale.z);
    }
    // Flag cleared before updateMatrix runs, so an updateMatrix that changes
    // a field leaves it set for the next call.
    virtual const ulk::matrix44& getMatrix() {
        if (matrixDirty) {
            matrixDirty = false;
            matrix = ulk::matrix44();
            updateMatrix(matrix);
        }
        return matrix;
    }

    // Pointer-form verbs: a value of another type is answered and ignored.
    bool call(const std::string& verb, std::any* value) override {
        if (verb == "setPosition") {
            if (const ulk::vector4* v = std::any_cast<ulk::vector4>(value)) setPosition(*v);
            return true;
        }
        if (verb == "setRotate") {
            if (const ulk::vector4* v = std::any_cast<ulk::vector4>(value)) setRotate(*v);
            return true;
        }
        if (verb == "setScale") {
            if (const ulk::vector4* v = std::any_cast<ulk::vector4>(value)) setScale(*v);
            return true;
        }
        if (verb == "move") {
            if (const ulk::vector4* v = std::any_cast<ulk::vector4>(value)) move(*v);
            return true;
        }
        return false;
    }

    std::string describe() const override {
        return B::describe() + formatText("  pos: %.2f, %.2f, %.2f\n", position.x, position.y, position.z) +
               formatText("  rot: %.2f, %.2f, %.2f\n", rotate.x, rotate.y, rotate.z) +
               formatText("  scl: %.2f, %.2f, %.2f\n", scale.x, scale.y, scale.z);
    }

    ulk::vector4 position;
    ulk::vector4 rotate;
    ulk::vector4 scale;
    ulk::matrix44 matrix;
    bool matrixDirty;
};

}  // namespace zorvan
