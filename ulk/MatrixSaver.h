#pragma once
#include <GL/glew.h>

#include "ulk/Object.h"

namespace ulk {

// Scope object: captures one GL matrix when made and loads it back when it
// ends, leaving whatever matrix mode is current then as it was.
class MatrixSaver : public Object {
public:
    // mode: GL_MODELVIEW or GL_PROJECTION.
    explicit MatrixSaver(GLenum mode);
    ~MatrixSaver() override;

    MatrixSaver(const MatrixSaver&) = delete;
    MatrixSaver& operator=(const MatrixSaver&) = delete;

private:
    GLenum mode_;
    float matrix_[16];
};

class ModelviewMatrixSaver : public MatrixSaver {
public:
    ModelviewMatrixSaver() : MatrixSaver(GL_MODELVIEW) {}
};

class ProjectionMatrixSaver : public MatrixSaver {
public:
    ProjectionMatrixSaver() : MatrixSaver(GL_PROJECTION) {}
};

// Both matrices and the viewport; restores the viewport first.
class ViewportMatrixSaver : public Object {
public:
    ViewportMatrixSaver();
    ~ViewportMatrixSaver() override;

    ViewportMatrixSaver(const ViewportMatrixSaver&) = delete;
    ViewportMatrixSaver& operator=(const ViewportMatrixSaver&) = delete;

private:
    // Members end in reverse order: projection before model-view.
    ModelviewMatrixSaver modelview_;
    ProjectionMatrixSaver projection_;
    GLint viewport_[4];
};

// Both matrices, then a screen-space projection for overlays: (0, 0) at the
// top left corner, x to the right up to width, y downwards up to height.
class ScreenMatrixSaver : public Object {
public:
    ScreenMatrixSaver(int width, int height);
    ~ScreenMatrixSaver() override;

    ScreenMatrixSaver(const ScreenMatrixSaver&) = delete;
    ScreenMatrixSaver& operator=(const ScreenMatrixSaver&) = delete;

private:
    ModelviewMatrixSaver modelview_;
    ProjectionMatrixSaver projection_;
};

}  // namespace ulk
