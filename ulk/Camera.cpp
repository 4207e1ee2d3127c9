/*
 * Holds the view state and turns it into GL matrices, while the perspective camera also keeps a
 * lazily built frustum. Setters only store values, so GL sees a change at the next apply().
 * Perspective setters also raise a dirty flag, which getViewFrustum() clears after rebuilding.
 * Derived deserializers fill a copy and assign it only once every read has succeeded.
 */
#include "ulk/Camera.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include "ulk/streamio.h"

namespace ulk {

Camera::Camera() : position_(0, 0, 100, 1), target_(0, 0, 0, 1), up_(0, 1, 0), near_(1), far_(1000) {}

Camera::~Camera() {}

void Camera::setPosition(const vector4& position) { position_ = position; }
void Camera::setTarget(const vector4& target) { target_ = target; }
void Camera::setUp(const vector3& up) { up_ = up; }
void Camera::setNear(float nearDistance) { near_ = nearDistance; }
void Camera::setFar(float farDistance) { far_ = farDistance; }

void Camera::serialize(bostream& out) const {
    writeVector4(out, position_);
    writeVector4(out, target_);
    writeVector3(out, up_);
    writeInt32(out, near_);
    writeInt32(out, far_);
}

bool Camera::readCameraFields(bistream& in) {
    readVector4(in, position_);
    readVector4(in, target_);
    readVector3(in, up_);
    readInt32(in, near_);
    readInt32(in, far_);
    return !in.readFailed();
}

bool Camera::deserialize(bistream& in) {
    // Read into a copy so that a failed read changes nothing. Camera is
    // abstract, so copy the fields alone.
    const vector4 position = position_, target = target_;
    const vector3 up = up_;
    const float nearDistance = near_, farDistance = far_;
    // The read overwrites the live fields, so the saved values go back when it fails.
    if (readCameraFields(in)) return true;
    position_ = position;
    target_ = target;
    up_ = up;
    near_ = nearDistance;
    far_ = farDistance;
    return false;
}

// Multiplies onto the current matrix, so callers select the model-view matrix and reset it first.
// The up vector must not be parallel to the line of sight.
void Camera::applyLookAt() const {
    gluLookAt(position_.x, position_.y, position_.z, target_.x, target_.y, target_.z, up_.x, up_.y, up_.z);
}

OrthographicCamera::OrthographicCamera() : left_(0), right_(0), bottom_(0), top_(0) {}

// glOrtho rejects equal left and right or bottom and top, so the zeros from the constructor must
// be replaced before this call. Model-view stays the current matrix mode afterwards.
void OrthographicCamera::apply() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(left_, right_, bottom_, top_, getNear(), getFar());
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    applyLookAt();
}

void OrthographicCamera::setScreen(float left, float right, float bottom, float top) {
    left_ = left;
    right_ = right;
    bottom_ = bottom;
    top_ = top;
}

void OrthographicCamera::serialize(bostream& out) const {
    Camera::serialize(out);
    writeInt32(out, left_);
    writeInt32(out, right_);
    writeInt32(out, bottom_);
    writeInt32(out, top_);
}

bool OrthographicCamera::deserialize(bistream& in) {
    OrthographicCamera read(*this);
    // Calls the raw field reader, since a half-filled copy can simply be dropped without a
    // rollback.
    if (!read.readCameraFields(in)) return false;
    readInt32(in, read.left_);
    readInt32(in, read.right_);
    readInt32(in, read.bottom_);
    readInt32(in, read.top_);
    if (in.readFailed()) return false;
    *this = read;
    return true;
}

// Starts dirty so that the first getViewFrustum() builds the frustum from the defaults.
PerspectiveCamera::PerspectiveCamera() : fov_(kDefaultFov), aspect_(kDefaultAspect), dirty_(true) {}

void PerspectiveCamera::apply() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fov_, aspect_, getNear(), getFar());
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    applyLookAt();
}

void PerspectiveCamera::setPosition(const vector4& position) {
    Camera::setPosition(position);
    dirty_ = true;
}

void PerspectiveCamera::setTarget(const vector4& target) {
    Camera::setTarget(target);
    dirty_ = true;
}

void PerspectiveCamera::setUp(const vector3& up) {
    Camera::setUp(up);
    dirty_ = true;
}

void PerspectiveCamera::setNear(float nearDistance) {
    Camera::setNear(nearDistance);
    dirty_ = true;
}

void PerspectiveCamera::setFar(float farDistance) {
    Camera::setFar(farDistance);
    dirty_ = true;
}

void PerspectiveCamera::setFov(float fov) {
    fov_ = fov;
    dirty_ = true;
}

// The reference is to the member itself, so a later rebuild changes what the caller sees.
const ViewFrustum& PerspectiveCamera::getViewFrustum() {
    if (dirty_) {
        frustum_.update(getTarget(), getPosition(), getUp(), getNear(), getFar(), fov_, aspect_);
        dirty_ = false;
    }
    return frustum_;
}

// The frustum is written as it stands, without a rebuild; a set dirty flag makes the reader
// rebuild it on first use.
void PerspectiveCamera::serialize(bostream& out) const {
    Camera::serialize(out);
    writeInt32(out, fov_);
    writeInt32(out, aspect_);
    writeBool(out, dirty_);
    frustum_.serialize(out);
}

bool PerspectiveCamera::deserialize(bistream& in) {
    PerspectiveCamera read(*this);
    if (!read.readCameraFields(in)) return false;
    readInt32(in, read.fov_);
    readInt32(in, read.aspect_);
    readBool(in, read.dirty_);
    if (in.readFailed() || !read.frustum_.deserialize(in)) return false;
    *this = read;
    return true;
}

}  // namespace ulk
