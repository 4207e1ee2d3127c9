#pragma once
#include "ulk/SimplePolygonCollision.h"
#include "ulk/bstream.h"
#include "ulk/vector.h"

namespace ulk {

// The camera's view volume as a polygon collision shape (kind 5): a
// pyramid with its apex at the eye and four far corners, six triangles.
class ViewFrustum : public SimplePolygonCollision {
public:
    ViewFrustum();
    ~ViewFrustum() override;

    // Rebuilds the pyramid for a camera at eye looking at target.
    void update(const vector4& target, const vector4& eye, const vector3& up, float nearDistance,
                float farDistance, float fov, float aspect);

    // eye (4 floats), forward (3 floats), the four side normals (3 floats
    // each, in stored order), near, far: 84 bytes. The lists are not written.
    virtual void serialize(bostream& out) const;
    // Reads the same form and rebuilds the lists and the bounding box from
    // it. A short or failed stream leaves the frustum as it was and returns
    // false.
    virtual bool deserialize(bistream& in);

    const vector4& getEye() const { return eye_; }
    const vector3& getForward() const { return forward_; }
    // In stored order: lower, upper, left, right side.
    const vector3& getSideNormal(int i) const { return sides_[i]; }
    float getNear() const { return near_; }
    float getFar() const { return far_; }

private:
    // Derived state, rebuilt from eye, sides and far: the five vertices,
    // the six triangle normals and the bounding box.
    void rebuildLists();

    vector4 eye_;
    vector3 forward_;
    vector3 sides_[4];
    float near_;
    float far_;
};

}  // namespace ulk
