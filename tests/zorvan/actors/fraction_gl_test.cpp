// The debris drawer: every live piece as a cube from its drawing copy of
// the matrix, glowing ones lit by their emission, state handed back.
#include <gtest/gtest.h>

#include "zorvan/actors/Fraction.h"
#include "zorvan/actors/support/GLScene.h"
#include "zorvan/core/TCache.h"
#include "zorvan/core/support/TestMatch.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

class FractionGL : public GLScene {
protected:
    void SetUp() override {
        GLScene::SetUp();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-40, 40, -40, 40, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        // No light: only emission makes a face bright.
        glDisable(GL_LIGHT0);
        const float dark[4] = {0, 0, 0, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, dark);
    }
    void TearDown() override {
        const float ambient[4] = {0.2f, 0.2f, 0.2f, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        GLScene::TearDown();
    }
    Fraction* piece(float x, float glow) {
        Fraction* f = TCache<Fraction>::getInstance().create();
        f->setPosition(ulk::vector4(x, 0, 0, 1));
        f->step();  // takes the drawing copy of the matrix
        f->glow = glow;
        return f;
    }
    TestMatch game;
};

TEST_F(FractionGL, GlowingPiecesShineOrangeAndTheStateIsHandedBack) {
    piece(-20, 1.2f);
    Fraction* cold = piece(20, -0.5f);
    Fraction* dead = piece(0, 1.2f);
    dead->onKill(nullptr);
    const GLStateSnapshot before = GLStateSnapshot::take();
    Fraction::Drawer::getInstance()->draw();
    expectSameState(before, GLStateSnapshot::take(), "debris drawer");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // x = -20 is at pixel 16: red full, green a quarter, blue none.
    const uint32_t hot = pixel(16, 32);
    EXPECT_GT(hot & 0xFF, 200u);
    EXPECT_GT((hot >> 8) & 0xFF, 30u);
    EXPECT_LT((hot >> 8) & 0xFF, 120u);
    EXPECT_EQ((hot >> 16) & 0xFF, 0u);
    // The cold piece draws without emission (dark here); the dead one not at all.
    EXPECT_EQ(brightness(48, 32), 0);
    EXPECT_EQ(brightness(32, 32), 0);
    // Emission is back to none: the cold piece drawn alone stays dark.
    clear();
    cold->draw();
    EXPECT_EQ(brightness(48, 32), 0);
}

}  // namespace
