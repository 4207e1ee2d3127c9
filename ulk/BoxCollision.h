#pragma once
#include "ulk/BoundingBoxCache.h"
#include "ulk/ICollision.h"
#include "ulk/bstream.h"

namespace ulk {

// Kind 4: an oriented box. The owner keeps transform, inverse and local box
// in step on the main thread; the collision tasks only read them (see
// BoundingBoxCache).
class BoxCollision : public IBoxCollision {
public:
    // Identity transform and inverse, zero boxes at the origin, clean.
    BoxCollision() {}

    int32_t getType() const override { return kBox; }
    // Around the eight corners of the local box in world space, rebuilt
    // when dirty.
    Box getBoundingBox() const override;

    const Box& getBox() const override { return box_; }
    const matrix44& getMatrix() const override { return matrix_; }
    const matrix44& getInverseMatrix() const override { return inverse_; }

    // Each setter marks the bounding box dirty; the inverse is not derived.
    void setMatrix(const matrix44& m) {
        matrix_ = m;
        bounds_.setDirty();
    }
    void setInverseMatrix(const matrix44& m) {
        inverse_ = m;
        bounds_.setDirty();
    }
    void setBox(const Box& b) {
        box_ = b;
        bounds_.setDirty();
    }
    void setDirty() { bounds_.setDirty(); }
    bool isDirty() const { return bounds_.isDirty(); }

    // transform, inverse, local box, dirty flag, cached bounding box
    // (193 bytes).
    void serialize(bostream& out) const;
    // Leaves the shape as it was and returns false on a short read.
    bool deserialize(bistream& in);

private:
    matrix44 matrix_;
    matrix44 inverse_;
    Box box_;
    BoundingBoxCache bounds_;
};

}  // namespace ulk
