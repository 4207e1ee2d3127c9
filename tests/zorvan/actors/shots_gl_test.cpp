// The ship, its beam and rays, the blaster and the lock-on marks drawn in a
// real window: each hands back the game's resting state.
#include <gtest/gtest.h>

#include "ulk/Camera.h"
#include "zorvan/actors/Blaster.h"
#include "zorvan/actors/GLaser.h"
#include "zorvan/actors/LockOnMarker.h"
#include "zorvan/actors/Player.h"
#include "zorvan/actors/Player_Controler.h"
#include "zorvan/actors/Ray.h"
#include "zorvan/actors/support/GLScene.h"
#include "zorvan/actors/support/PlayerKit.h"
#include "zorvan/actors/support/ShipKit.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

class ShotsGL : public GLScene {
protected:
    void SetUp() override {
        GLScene::SetUp();
        game.billboard = ulk::matrix44();
        game.billboard.rotateY(-90);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-100, 100, -100, 100, -1000, 1000);
        glMatrixMode(GL_MODELVIEW);
        // The ribbons face an eye above the play plane.
        camera.setPosition(ulk::vector4(0, 0, 500, 1));
        game.camera = &camera;
    }
    void drawAndCheck(GameObject& object, const char* what) {
        const GLStateSnapshot before = GLStateSnapshot::take();
        object.draw();
        expectSameState(before, GLStateSnapshot::take(), what);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << what;
    }
    int litPixels() {
        int lit = 0;
        for (int y = 0; y < zorvantest::kWindowSize; y += 4)
            for (int x = 0; x < zorvantest::kWindowSize; x += 4) lit += brightness(x, y) > 0;
        return lit;
    }

    ulk::PerspectiveCamera camera;
    ShapeMatch game;
};

TEST_F(ShotsGL, ShipBodyAndOverlayDrawAndHandTheStateBack) {
    ScriptedSession session(0, "alice");
    Player* ship = new Player(session, new Player_Controler(session));
    ship->processMessages();
    ship->setCharge(100);  // level 1: the push preview shows too
    ship->updateCollision();
    drawAndCheck(*ship, "ship");
    EXPECT_GT(litPixels(), 0);
    clear();
    drawAndCheck(*Player::Drawer::getInstance(), "ship overlay");
    EXPECT_GT(litPixels(), 0);
}

TEST_F(ShotsGL, BeamRayBlasterAndMarksDraw) {
    GLaser* beam = new GLaser(nullptr);
    // Long enough that the run behind the split still has an inner point:
    // a strip fades out at both of its ends.
    for (int i = 0; i < 6; ++i) stepObject(*beam);
    beam->points[1].life = 0;  // a dead point splits the strip
    drawAndCheck(*beam, "beam");
    EXPECT_GT(litPixels(), 0);

    clear();
    Ray* ray = new Ray(ulk::vector4(0, 0, 0, 1), nullptr, ulk::vector4(10, 3, 0, 1), nullptr);
    for (int i = 0; i < 5; ++i) ray->setPosition(ulk::vector4(-40.0f + 10 * i, 2.0f * i, 0, 1));
    drawAndCheck(*ray, "ray");
    EXPECT_GT(litPixels(), 0);

    clear();
    Blaster* blaster = new Blaster(ulk::vector4(1, 0, 0, 1), nullptr);
    drawAndCheck(*blaster, "blaster");
    EXPECT_GT(litPixels(), 0);

    clear();
    Sphere* enemy = new Sphere(ulk::vector4(10, 10, 0, 1), 5);
    LockOnMarker* mark = TCache<LockOnMarker>::getInstance().create();
    mark->target = enemy;
    mark->owner = blaster;
    for (int i = 0; i < 13; ++i) LockOnMarker::Drawer::getInstance()->onUpdate(nullptr);
    const GLStateSnapshot before = GLStateSnapshot::take();
    LockOnMarker::Drawer::getInstance()->draw();
    GLStateSnapshot after = GLStateSnapshot::take();
    expectSameState(before, after, "marks");
    EXPECT_GT(litPixels(), 0);
}

}  // namespace
