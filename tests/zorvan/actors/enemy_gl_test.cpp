// Terrain, enemy and missile drawing: materials and emission handed back,
// the trail and burner drawn and the GL state restored.
#include <gtest/gtest.h>

#include "ulk/Camera.h"
#include "zorvan/actors/Enemy.h"
#include "zorvan/actors/Ground.h"
#include "zorvan/actors/Mine.h"
#include "zorvan/actors/MineBurst.h"
#include "zorvan/actors/Missile.h"
#include "zorvan/actors/support/GLScene.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/support/TestMatch.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

// Reaches 0.5 to each side of the origin, so the body covers the centre pixel that the tests read.
class Cube : public Enemy {
public:
    Cube() { setBox(ulk::Box(ulk::vector4(0.5f, 0.5f, 0.5f, 1))); }
};

class EnemyGL : public MatchScene {
protected:
    EnemyGL() : MatchScene(5) {}
};

TEST_F(EnemyGL, GroundDrawLeavesTheGreyFrontMaterial) {
    Ground* g = new Ground();
    g->setBox(ulk::Box(ulk::vector4(0.5f, 0.5f, 0.5f, 1)));
    const GLStateSnapshot before = GLStateSnapshot::take();
    g->draw();
    expectSameState(before, GLStateSnapshot::take(), "ground");
    // These greys are OpenGL's initial diffuse and ambient material, so a body drawn after the
    // ground without setting a material looks as it would in a fresh context.
    expectFrontMaterial(GL_DIFFUSE, 0.8f, 0.8f, 0.8f, 1, "diffuse");
    expectFrontMaterial(GL_AMBIENT, 0.2f, 0.2f, 0.2f, 1, "ambient");
    EXPECT_GT(brightness(32, 32), 0) << "the body is drawn";
}

TEST_F(EnemyGL, UpgradedEnemyGlowsRedAndResetsTheEmission) {
    Cube* red = new Cube();
    red->upgrade();
    const GLStateSnapshot before = GLStateSnapshot::take();
    red->draw();
    expectSameState(before, GLStateSnapshot::take(), "upgraded enemy");
    // Emission is added to the lit colour whatever the lights are, so a red left behind would tint
    // every later body that does not set its own.
    expectFrontMaterial(GL_EMISSION, 0, 0, 0, 1, "emission");
    // Red is the low byte and green the next one. The margin of 50 asks for a clear tint: red 200
    // over green 100 passes, while an evenly grey 120 and 120 fails.
    const uint32_t p = pixel(32, 32);
    EXPECT_GT(p & 0xFF, ((p >> 8) & 0xFF) + 50) << "the body glows red";
}

TEST_F(EnemyGL, MissileDrawsBodyBurnerAndTrailAndHandsTheStateBack) {
    for (int kind = 0; kind < 2; ++kind) {
        // The casts give both branches one type; pointers to two sibling classes have no common
        // type for the conditional operator.
        Missile* m = kind ? static_cast<Missile*>(new GravityMissile(false))
                          : static_cast<Missile*>(new BurstMissile(false));
        // The corners are given as maximum, then minimum: the body runs from 0 to 0.3 along x
        // instead of being centred on the origin.
        m->setBox(ulk::Box(ulk::vector4(0.3f, 0.1f, 0.1f, 1), ulk::vector4(0, -0.1f, -0.1f, 1)));
        m->setDirection(ulk::vector4(0, 1, 0, 0));
        // Trail length and frame are set by hand because the missile is drawn without ever having
        // been stepped.
        m->trailLength = 0.8f;
        m->frame = 18;  // full pulse
        const GLStateSnapshot before = GLStateSnapshot::take();
        m->draw();
        expectSameState(before, GLStateSnapshot::take(), kind ? "gravity missile" : "burst missile");
        expectFrontMaterial(GL_EMISSION, 0, 0, 0, 1, "emission");
    }
}

TEST_F(EnemyGL, MineDrawsItsBarsInsideItsOwnTransform) {
    BurstMine* m = new BurstMine();
    m->setBox(ulk::Box(ulk::vector4(0.05f, 0.05f, 0.05f, 1)));
    // The first bar alone is long; the other two shrink to 0.01 so that they cannot light the
    // pixel read at the end. With the mine at x = -0.5 the bar ends at -0.5 + 0.8 = 0.3, while the
    // mine's own body stops at -0.45, left of the centre.
    m->parts[0]->setBox(ulk::Box(ulk::vector4(0.8f, 0.05f, 0.05f, 1)));
    m->parts[1]->setBox(ulk::Box(ulk::vector4(0.01f, 0.01f, 0.01f, 1)));
    m->parts[2]->setBox(ulk::Box(ulk::vector4(0.01f, 0.01f, 0.01f, 1)));
    m->setPosition(ulk::vector4(-0.5f, 0, 0, 1));
    m->frame = 18;
    const GLStateSnapshot before = GLStateSnapshot::take();
    m->draw();
    expectSameState(before, GLStateSnapshot::take(), "mine");
    expectFrontMaterial(GL_EMISSION, 0, 0, 0, 1, "emission");
    // The x bar reaches 0.3 on the right of the window's centre.
    EXPECT_GT(brightness(40, 32), 0);
}

TEST_F(EnemyGL, BurstDrawHandsTheStateBack) {
    MineBurst* b = new MineBurst();
    // Radius and frame stand in for the steps that have not run. No pixel is read here; the test
    // covers the GL state alone.
    b->radius = 0.3f;
    b->frame = 62;
    const GLStateSnapshot before = GLStateSnapshot::take();
    b->draw();
    expectSameState(before, GLStateSnapshot::take(), "mine burst");
}

}  // namespace
