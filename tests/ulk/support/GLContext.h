#pragma once
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>

namespace ulktest {

// Opens, once per process, a small SDL OpenGL window (under Xvfb in the test
// run) and initialises GLEW. Returns false and the reason when there is no
// display or no context. Nothing happens until the first call, so programs
// of this folder that never draw never open a window.
bool openGLContext(std::string* error);

// Side of the square test window in pixels.
constexpr int kWindowSize = 256;

// Base of every test that needs a current GL context. Each test starts from
// the same state: identity matrices, model-view mode, the full-window
// viewport, the default framebuffer, no texture, no program, no GL error.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Reads the pixel at (x, y) of the bound read framebuffer as RGBA bytes.
void readPixel(int x, int y, unsigned char rgba[4]);

}  // namespace ulktest
