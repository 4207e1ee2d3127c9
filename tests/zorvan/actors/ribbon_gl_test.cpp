// Ribbons drawn in a real window: the strip covers its width, the fading
// one is dark at both ends and bright in the middle, and the colour ends
// white.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <vector>

#include "zorvan/actors/Ribbon.h"
#include "zorvan/actors/support/GLScene.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

class RibbonGL : public GLScene {
protected:
    void SetUp() override {
        GLScene::SetUp();
        // Untextured and unlit: each pixel shows the vertex colour and alpha
        // over black.
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
    }
    // Window x of a point at world x in [-1, 1].
    static int column(float x) { return static_cast<int>((x + 1) / 2 * zorvantest::kWindowSize); }
    static int red(int x, int y) { return static_cast<int>(pixel(x, y) & 0xFF); }

    const ulk::vector4 eye{0, 0, 5, 1};
    const int middleRow = zorvantest::kWindowSize / 2;
};

TEST_F(RibbonGL, PointRibbonCoversItsWidthInTheCallersColour) {
    const ulk::vector4 line[3] = {{-0.8f, 0, 0, 1}, {0, 0, 0, 1}, {0.8f, 0, 0, 1}};
    glColor4f(1, 0, 0, 1);
    drawPointRibbon(line, line + 3, eye, 0.5f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    for (float x : {-0.7f, 0.0f, 0.7f}) {
        EXPECT_GT(red(column(x), middleRow), 250) << x;
        EXPECT_EQ((pixel(column(x), middleRow) >> 8) & 0xFF, 0u) << x;
    }
    // A quarter of the window above the line is outside the 0.25 half-width.
    EXPECT_EQ(brightness(column(0), middleRow + zorvantest::kWindowSize / 4), 0);
    // One point draws nothing.
    clear();
    drawPointRibbon(line, line + 1, eye, 0.5f);
    EXPECT_EQ(brightness(column(-0.8f), middleRow), 0);
    glColor4f(1, 1, 1, 1);
}

TEST_F(RibbonGL, FadingRibbonFadesToNothingAtBothEnds) {
    const ulk::vector4 line[3] = {{-0.9f, 0, 0, 1}, {0, 0, 0, 1}, {0.9f, 0, 0, 1}};
    glColor4f(0, 0, 1, 0.25f);
    drawFadingRibbon(eye, 0.5f, 1.0f, line, line + 3);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const int middle = red(column(0), middleRow);
    const int halfway = red(column(-0.45f), middleRow);
    const int nearEnd = red(column(-0.85f), middleRow);
    EXPECT_GT(middle, 240);
    EXPECT_GT(halfway, 90);
    EXPECT_LT(halfway, 170);
    EXPECT_LT(nearEnd, 40);
    EXPECT_LT(red(column(0.85f), middleRow), 40);
    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    for (float c : colour) EXPECT_EQ(c, 1.0f);
    // The arrays are off again: a plain immediate-mode draw still works.
    GLboolean on = GL_TRUE;
    glGetBooleanv(GL_COLOR_ARRAY, &on);
    EXPECT_FALSE(on);
    glGetBooleanv(GL_VERTEX_ARRAY, &on);
    EXPECT_FALSE(on);
}

}  // namespace
