// The well's disc: drawn over everything, fading out, state handed back.
#include <gtest/gtest.h>

#include "zorvan/actors/Gravity.h"
#include "zorvan/actors/support/GLScene.h"
#include "zorvan/core/support/TestMatch.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

class GravityGL : public GLScene {
protected:
    TestMatch game;
};

int litPixels() {
    int lit = 0;
    for (int y = 4; y < 60; y += 2)
        for (int x = 4; x < 60; x += 2) {
            uint8_t p[4];
            glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
            lit += p[0] + p[1] + p[2];
        }
    return lit;
}

TEST_F(GravityGL, DiscShowsThroughTheDepthBufferAndFadesAtTheEnd) {
    game.billboard = ulk::matrix44();
    game.billboard.rotateY(-90);
    Gravity* well = new Gravity();
    well->radius = 0.9f;
    // A depth buffer full of nearer things does not hide the disc.
    glClearDepth(0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1);
    const GLStateSnapshot before = GLStateSnapshot::take();
    well->draw();
    expectSameState(before, GLStateSnapshot::take(), "gravity");
    const int full = litPixels();
    EXPECT_GT(full, 0);

    clear();
    well->framesLeft = 15;  // a quarter of the fade left
    well->draw();
    const int faded = litPixels();
    EXPECT_GT(faded, 0);
    EXPECT_LT(faded, full);
}

}  // namespace
