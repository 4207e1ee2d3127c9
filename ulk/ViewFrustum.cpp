/*
 * Turns a camera into a pyramid of five vertices and six triangles. update() derives the viewing
 * direction and four side normals, and rebuildLists() combines these normals with the eye and far
 * distance into vertices, triangle normals and the box. The lists are not serialized, so
 * deserialize() ends with the same rebuild. The near distance is stored but does not shape the
 * pyramid.
 */
#include "ulk/ViewFrustum.h"

#include "ulk/matrix.h"
#include "ulk/streamio.h"

namespace ulk {

namespace {

vector3 xyz(const vector4& v) { return vector3(v.x, v.y, v.z); }

vector3 rotated(float angle, const vector3& axis, const vector3& v) {
    matrix33 r;
    r.rotate(angle, axis);
    return matrix33::transform(r, v);
}

}  // namespace

ViewFrustum::ViewFrustum() : eye_(0, 0, 0, 1), near_(1), far_(2000) {
    // Four sides, then the far end.
    indices_ = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 4, 3, 3, 2, 1};
    // Needs indices_ filled first: its 18 entries set the count of six normals.
    rebuildLists();
}

ViewFrustum::~ViewFrustum() {}

void ViewFrustum::update(const vector4& target, const vector4& eye, const vector3& up, float nearDistance,
                         float farDistance, float fov, float aspect) {
    eye_ = eye;
    // The target must differ from the eye, and up must not be parallel to the view direction, or a
    // zero-length vector is normalized.
    forward_ = normalize(xyz(target - eye));
    near_ = nearDistance;
    far_ = farDistance;

    const vector3 right = normalize(cross(forward_, up));
    const vector3 trueUp = normalize(cross(right, forward_));
    // Angles are in degrees: fov 60 and aspect 1.5 give half angles of 30 and 45, so the normals
    // are turned 120 and 135 degrees from forward.
    const float halfHeight = fov / 2;
    const float halfWidth = fov * aspect / 2;
    const vector3 s1 = rotated(-halfHeight - 90, right, forward_);
    const vector3 s2 = rotated(halfHeight + 90, right, forward_);
    const vector3 s3 = rotated(-halfWidth - 90, trueUp, forward_);
    const vector3 s4 = rotated(halfWidth + 90, trueUp, forward_);
    sides_[0] = s1;
    sides_[1] = s2;
    // The stored order is s1, s2, s4, s3; rebuildLists() unpacks it the same way and the stream
    // keeps it.
    sides_[2] = s4;
    sides_[3] = s3;
    rebuildLists();
}

void ViewFrustum::rebuildLists() {
    const vector3& s1 = sides_[0];
    const vector3& s2 = sides_[1];
    const vector3& s4 = sides_[2];
    const vector3& s3 = sides_[3];
    const vector3 eye = xyz(eye_);
    auto corner = [&](const vector3& a, const vector3& b) {
        // The side normals lean backwards, so subtracting two of them moves ahead of the eye: half
        // angles of 30 give 0.5 + 0.5, a depth of far_.
        const vector3 p = eye - (a + b) * far_;
        return vector4(p.x, p.y, p.z, 1);
    };
    vertices_.resize(5);
    vertices_[0] = eye_;
    vertices_[1] = corner(s4, s1);
    vertices_[2] = corner(s1, s3);
    vertices_[3] = corner(s2, s3);
    vertices_[4] = corner(s2, s4);

    normals_.resize(indices_.size() / 3);
    for (size_t t = 0; t < normals_.size(); ++t) {
        const vector3 v0 = xyz(vertices_[indices_[3 * t]]);
        const vector3 v1 = xyz(vertices_[indices_[3 * t + 1]]);
        const vector3 v2 = xyz(vertices_[indices_[3 * t + 2]]);
        const vector3 n = normalize(cross(v1 - v0, v2 - v0));
        normals_[t] = vector4(n.x, n.y, n.z, 1);
    }
    updateBoundingBox();
}

void ViewFrustum::serialize(bostream& out) const {
    writeVector4(out, eye_);
    writeVector3(out, forward_);
    for (const vector3& s : sides_) writeVector3(out, s);
    writeInt32(out, near_);
    writeInt32(out, far_);
}

bool ViewFrustum::deserialize(bistream& in) {
    vector4 eye;
    vector3 forward;
    vector3 sides[4];
    float nearDistance = 0, farDistance = 0;
    readVector4(in, eye);
    readVector3(in, forward);
    for (vector3& s : sides) readVector3(in, s);
    readInt32(in, nearDistance);
    readInt32(in, farDistance);
    // Everything was read into locals, so returning here leaves the old frustum whole.
    if (in.readFailed()) return false;
    eye_ = eye;
    forward_ = forward;
    for (int i = 0; i < 4; ++i) sides_[i] = sides[i];
    near_ = nearDistance;
    far_ = farDistance;
    rebuildLists();
    return true;
}

}  // namespace ulk
