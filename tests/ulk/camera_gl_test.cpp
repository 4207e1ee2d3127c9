/*
 * Compares the matrices that the cameras load into OpenGL with those that GLU and glOrtho produce
 * for the same values. Each comparison builds the reference matrices first and reads them back,
 * then disturbs the GL state, calls apply and reads the matrices again. The match must be exact,
 * so apply has to hand over the same values without rounding of its own. One further test checks
 * the default camera against numbers worked out by hand. The GLEW header has to come before other
 * GL headers.
 */
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ulk/Camera.h"
#include "ulk/support/GLContext.h"

namespace {

// glGetFloatv writes 16 floats in column-major order, so the vector must have its full size before
// the call.
std::vector<float> getMatrix(GLenum name) {
    std::vector<float> m(16);
    glGetFloatv(name, m.data());
    return m;
}

struct View {
    ulk::vector4 position, target;
    ulk::vector3 up;
    float nearDistance, farDistance;
};

// The views cover a straight look down -z, an eye off the axis, an up vector rolled by 45 degrees,
// and a z-up view with a target away from the origin. No up vector is parallel to its view
// direction, which would leave gluLookAt without a sideways axis.
const View kViews[] = {
    {{0, 0, 100, 1}, {0, 0, 0, 1}, {0, 1, 0}, 1, 1000},
    {{100, -50, 400, 1}, {0, 0, 0, 1}, {0, 1, 0}, 1, 10000},
    {{0, 0, 400, 1}, {0, 0, 0, 1}, {0.7071f, 0.7071f, 0}, 1, 10000},
    {{-30, 80, -20, 1}, {5, 5, 5, 1}, {0, 0, 1}, 0.5f, 250},
};

void setView(ulk::Camera& camera, const View& v) {
    camera.setPosition(v.position);
    camera.setTarget(v.target);
    camera.setUp(v.up);
    camera.setNear(v.nearDistance);
    camera.setFar(v.farDistance);
}

// gluLookAt multiplies onto the current matrix, so callers select GL_MODELVIEW and load the
// identity first.
void lookAt(const View& v) {
    gluLookAt(v.position.x, v.position.y, v.position.z, v.target.x, v.target.y, v.target.z, v.up.x, v.up.y, v.up.z);
}

class CameraTest : public ulktest::GLTest {};

TEST_F(CameraTest, PerspectiveMatricesAreGluPerspectiveAndGluLookAt) {
    for (const float fov : {60.0f, 45.0f}) {
        for (const View& v : kViews) {
            SCOPED_TRACE(v.position.x);
            ulk::PerspectiveCamera camera;
            setView(camera, v);
            // At 60 degrees the setter is skipped, so that pass also proves the constructor's
            // default field of view.
            if (fov != 60.0f) camera.setFov(fov);

            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            // The camera's own aspect constant is used, since a freshly computed 4/3 differs in
            // its last bit and could break the exact comparison.
            gluPerspective(fov, ulk::PerspectiveCamera::kDefaultAspect, v.nearDistance, v.farDistance);
            const std::vector<float> projection = getMatrix(GL_PROJECTION_MATRIX);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            lookAt(v);
            const std::vector<float> modelview = getMatrix(GL_MODELVIEW_MATRIX);

            // Leave other matrices behind, and the other mode current.
            glLoadIdentity();
            glRotatef(10, 1, 0, 0);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            camera.apply();
            EXPECT_EQ(projection, getMatrix(GL_PROJECTION_MATRIX));
            EXPECT_EQ(modelview, getMatrix(GL_MODELVIEW_MATRIX));
            GLint mode = 0;
            // apply must end in modelview mode even though it was entered in projection mode, so
            // that later matrix calls act on the modelview matrix.
            glGetIntegerv(GL_MATRIX_MODE, &mode);
            EXPECT_EQ(GL_MODELVIEW, mode);
        }
    }
}

TEST_F(CameraTest, DefaultPerspectiveCameraLooksDownMinusZFromOneHundred) {
    ulk::PerspectiveCamera camera;
    camera.apply();
    const std::vector<float> p = getMatrix(GL_PROJECTION_MATRIX);
    // f is the cotangent of half the 60 degree field, about 1.732. With near 1 and far 1000, p[10]
    // is (1000 + 1) / (1 - 1000) and p[14] is 2 * 1000 * 1 / (1 - 1000).
    const float f = 1 / std::tan(30 * 3.14159265f / 180);
    EXPECT_NEAR(f / 1.3333333f, p[0], 1e-5);
    EXPECT_NEAR(f, p[5], 1e-5);
    EXPECT_NEAR(-1001.0f / 999.0f, p[10], 1e-5);
    EXPECT_NEAR(-1.0f, p[11], 0);
    EXPECT_NEAR(-2000.0f / 999.0f, p[14], 1e-4);
    const std::vector<float> m = getMatrix(GL_MODELVIEW_MATRIX);
    // In column-major order the translation sits at indices 12 to 14; an eye at z = 100 moves the
    // world by -100.
    const std::vector<float> translate = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -100, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(translate[i], m[i], 1e-6) << i;
}

TEST_F(CameraTest, OrthographicMatricesAreGlOrthoAndGluLookAt) {
    const struct {
        float left, right, bottom, top;
    } screens[] = {{0, 640, 480, 0}, {-10, 10, -5, 5}, {0, 128, 64, 0}};
    for (const auto& s : screens) {
        for (const View& v : kViews) {
            ulk::OrthographicCamera camera;
            setView(camera, v);
            camera.setScreen(s.left, s.right, s.bottom, s.top);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glOrtho(s.left, s.right, s.bottom, s.top, v.nearDistance, v.farDistance);
            const std::vector<float> projection = getMatrix(GL_PROJECTION_MATRIX);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            lookAt(v);
            const std::vector<float> modelview = getMatrix(GL_MODELVIEW_MATRIX);
            glLoadIdentity();
            camera.apply();
            EXPECT_EQ(projection, getMatrix(GL_PROJECTION_MATRIX));
            EXPECT_EQ(modelview, getMatrix(GL_MODELVIEW_MATRIX));
        }
    }
}

}  // namespace
