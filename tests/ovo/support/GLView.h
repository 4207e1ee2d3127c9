#pragma once
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "ovo/App.h"
#include "ovo/View.h"

namespace ovotest {

// Side of the square test window in pixels.
constexpr int kViewPixels = 256;

// An application and its root view in a real OpenGL window (under Xvfb in
// the test run), with the game's font as the default font. The GUI space is
// guiSize(), square.
class GLViewTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual float guiSize() const { return kViewPixels; }

    // Draws the tree into the back buffer without swapping it away.
    void render();
    // RGBA of the pixel under a GUI point.
    void pixelAt(float guiX, float guiY, unsigned char rgba[4]);
    // Pixels in a GUI rectangle whose colour differs from the clear colour.
    int litPixels(float left, float top, float right, float bottom);

    ovo::App* app = nullptr;
    ovo::View* view = nullptr;
};

}  // namespace ovotest
