/*
 * Captures GL matrix and viewport state in constructors and puts it back in destructors, so scopes
 * must nest.
 */
#include "ulk/MatrixSaver.h"

#include "ulk/Camera.h"

namespace ulk {

// Any mode other than GL_PROJECTION captures the model-view matrix.
MatrixSaver::MatrixSaver(GLenum mode) : mode_(mode) {
    glGetFloatv(mode == GL_PROJECTION ? GL_PROJECTION_MATRIX : GL_MODELVIEW_MATRIX, matrix_);
}

MatrixSaver::~MatrixSaver() {
    GLint current = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &current);
    // glLoadMatrixf writes to the current matrix mode, so the saved mode is selected first.
    glMatrixMode(mode_);
    glLoadMatrixf(matrix_);
    glMatrixMode(static_cast<GLenum>(current));
}

ViewportMatrixSaver::ViewportMatrixSaver() { glGetIntegerv(GL_VIEWPORT, viewport_); }

ViewportMatrixSaver::~ViewportMatrixSaver() {
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    // projection_ and then modelview_ restore as the members end.
}

ScreenMatrixSaver::ScreenMatrixSaver(int width, int height) {
    // Both saver members are already constructed here, so they hold the matrices from before
    // camera.apply() replaces them.
    OrthographicCamera camera;
    camera.setPosition(vector4(0, 0, 500, 1));
    camera.setTarget(vector4(0, 0, 0, 1));
    camera.setUp(vector3(0, 1, 0));
    camera.setNear(-1);
    camera.setFar(1000);
    camera.setScreen(0, static_cast<float>(width), static_cast<float>(height), 0);
    camera.apply();
}

ScreenMatrixSaver::~ScreenMatrixSaver() {}

}  // namespace ulk
