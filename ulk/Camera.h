#pragma once
#include "ulk/Object.h"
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

}  // namespace ulk
