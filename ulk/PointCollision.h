#pragma once
#include "ulk/BoundingBoxCache.h"
#include "ulk/ICollision.h"
#include "ulk/bstream.h"

namespace ulk {

// Kind 2: a sphere. The owner moves it on the main thread; the collision
// tasks only read it (see BoundingBoxCache).
class PointCollision : public IPointCollision {
public:
    PointCollision() : position_(0, 0, 0, 1), radius_(0) {}

    int32_t getType() const override { return kPoint; }
    // position ± radius, rebuilt when dirty.
    Box getBoundingBox() const override;

    Sphere getSphere() const override { return Sphere{position_, radius_}; }
    vector4 getPosition() const override { return position_; }
    float getRadius() const override { return radius_; }
    vector4 getCenter() const override { return position_; }

    // Each setter marks the bounding box dirty.
    void setPosition(const vector4& p) {
        position_ = p;
        bounds_.setDirty();
    }
    void setRadius(float r) {
        radius_ = r;
        bounds_.setDirty();
    }
    void setDirty() { bounds_.setDirty(); }
    bool isDirty() const { return bounds_.isDirty(); }

    // position, radius, dirty flag, cached bounding box (53 bytes).
    void serialize(bostream& out) const;
    // Leaves the shape as it was and returns false on a short read.
    bool deserialize(bistream& in);

private:
    vector4 position_;
    float radius_;
    BoundingBoxCache bounds_;
};

}  // namespace ulk
