#pragma once
#include "ulk/Object.h"
#include "ulk/ViewFrustum.h"
#include "ulk/bstream.h"
#include "ulk/vector.h"

namespace ulk {

// Eye, target and up with near and far distances; apply() loads the GL
// projection and model-view matrices that match.
class Camera : public Object {
public:
    Camera();
    ~Camera() override;

    virtual void apply() = 0;
    virtual void setPosition(const vector4& position);
    virtual void setTarget(const vector4& target);
    virtual void setUp(const vector3& up);
    virtual void setNear(float nearDistance);
    virtual void setFar(float farDistance);
    // position, target (4 floats each), up (3 floats), near, far: 52 bytes.
    virtual void serialize(bostream& out) const;
    // Reads the same form. A short or failed stream leaves the camera as
    // it was and returns false.
    virtual bool deserialize(bistream& in);

    const vector4& getPosition() const { return position_; }
    const vector4& getTarget() const { return target_; }
    const vector3& getUp() const { return up_; }
    float getNear() const { return near_; }
    float getFar() const { return far_; }

protected:
    // gluLookAt with position, target and up.
    void applyLookAt() const;
    // The Camera fields in place; false when the stream failed.
    bool readCameraFields(bistream& in);

private:
    vector4 position_;
    vector4 target_;
    vector3 up_;
    float near_;
    float far_;
};

// glOrtho projection; the screen-space matrix saver uses one.
class OrthographicCamera : public Camera {
public:
    OrthographicCamera();

    void apply() override;
    virtual void setScreen(float left, float right, float bottom, float top);
    // The Camera form, then left, right, bottom, top.
    void serialize(bostream& out) const override;
    bool deserialize(bistream& in) override;

    float getLeft() const { return left_; }
    float getRight() const { return right_; }
    float getBottom() const { return bottom_; }
    float getTop() const { return top_; }

private:
    float left_;
    float right_;
    float bottom_;
    float top_;
};

// The match camera: gluPerspective projection and a view frustum that is
// rebuilt lazily, once after any setter.
class PerspectiveCamera : public Camera {
public:
    // Field of view 60 degrees, aspect one float step below 4/3.
    static constexpr float kDefaultFov = 60.0f;
    static constexpr float kDefaultAspect = 1.3333333f;

    PerspectiveCamera();

    void apply() override;
    void setPosition(const vector4& position) override;
    void setTarget(const vector4& target) override;
    void setUp(const vector3& up) override;
    void setNear(float nearDistance) override;
    void setFar(float farDistance) override;
    // The Camera form, then field of view, aspect, dirty flag (1 byte) and
    // the frustum's form: 145 bytes.
    void serialize(bostream& out) const override;
    // Reads the same form; the frustum's lists are rebuilt from its stored
    // fields, so a read camera never serves empty or stale lists and writes
    // the bytes it read. A short or failed stream changes nothing.
    bool deserialize(bistream& in) override;

    // Rebuilds the frustum first when a setter ran since the last call.
    virtual const ViewFrustum& getViewFrustum();

    float getFov() const { return fov_; }
    float getAspect() const { return aspect_; }
    // Also flags the frustum for rebuilding.
    void setFov(float fov);
    bool isFrustumDirty() const { return dirty_; }
    void setFrustumDirty() { dirty_ = true; }

private:
    float fov_;
    float aspect_;
    bool dirty_;
    ViewFrustum frustum_;
};

}  // namespace ulk
