// Impacts, the shock wave, the damage flash and the shine on a real screen
// copy: what they show, what the switches take away, the state they leave.
#include <gtest/gtest.h>

#include <memory>

#include "zorvan/actors/DamageFlash.h"
#include "zorvan/actors/Impact.h"
#include "zorvan/actors/Shine.h"
#include "zorvan/actors/Spawners.h"
#include "zorvan/actors/support/ActorKit.h"
#include "zorvan/actors/support/GLScene.h"
#include "zorvan/core/Config.h"
#include "zorvan/core/FrameBuffer.h"
#include "zorvan/core/support/TestMatch.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

// Match that offers a screen copy as its front buffer. Until a test calls greenCopy() the pointer
// is null, and so is what getFrontBuffer() returns.
class CopyMatch : public TestMatch {
public:
    IFrameBuffer* getFrontBuffer() override { return copy.get(); }
    std::unique_ptr<FrameBuffer> copy;
};

// Fixture for drawing into the test scene. It sets the three config switches to known values
// before each test and puts the former ones back afterwards, so a test may flip them freely.
class ImpactsGL : public GLScene {
protected:
    void SetUp() override {
        GLScene::SetUp();
        saved_ = getConfig();
        getConfig().noblur = false;
        getConfig().exlight = false;
        getConfig().nonPowerOfTwo = true;
    }
    void TearDown() override {
        getConfig().noblur = saved_.noblur;
        getConfig().exlight = saved_.exlight;
        getConfig().nonPowerOfTwo = saved_.nonPowerOfTwo;
        // The registry is shared between matches. Entries left behind would weaken the impacts of
        // the next test and shift its brightness values.
        getImpactRegistry().clear();
        GLScene::TearDown();
    }
    // The last image: all green; then the screen is cleared for the effect.
    void greenCopy() {
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The copy must be taken between the two clears. Once the screen is wiped again, any green
        // that turns up can only have come through the copy.
        game.copy.reset(new FrameBuffer(GL_BACK, true));
        game.copy->copy();
        clear();
    }
    // Counts lit samples on every second column and row of a 64 by 64 area, so the result runs
    // from 0 to 1024. A single lit pixel at an odd coordinate goes unseen.
    int litPixels() {
        int lit = 0;
        for (int y = 0; y < 64; y += 2)
            for (int x = 0; x < 64; x += 2) lit += brightness(x, y) > 0;
        return lit;
    }
    // Holds just the switches this fixture changes. A test that touches another setting has to add
    // it here and in TearDown(), or the change stays for later tests.
    static struct ConfigSave {
        bool noblur, exlight, nonPowerOfTwo;
        ConfigSave& operator=(const Config& c) {
            noblur = c.noblur;
            exlight = c.exlight;
            nonPowerOfTwo = c.nonPowerOfTwo;
            return *this;
        }
    } saved_;
    CopyMatch game;
};
ImpactsGL::ConfigSave ImpactsGL::saved_;

TEST_F(ImpactsGL, ExplosionShowsTheTintedCopyUnlessNoblur) {
    greenCopy();
    MediumImpact* impact = new MediumImpact(ulk::vector4(0, 0, 0, 1));
    // The snapshot pair brackets the draw call alone, so a state the effect changes and fails to
    // hand back is pinned on that effect.
    const GLStateSnapshot before = GLStateSnapshot::take();
    impact->draw();
    expectSameState(before, GLStateSnapshot::take(), "impact");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // Full intensity at age 0: green x 0.92, alpha-blended over black.
    const uint32_t p = pixel(32, 32);
    EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 235, 3);
    EXPECT_EQ(p & 0xFF, 0u);
    // The impact at the world origin is drawn around pixel 32, 32, yet screenPos reads 320, 240.
    // The field is therefore not in pixels of this test area.
    EXPECT_NEAR(impact->screenPos.x, 320, 0.5f);
    EXPECT_NEAR(impact->screenPos.y, 240, 0.5f);

    clear();
    // The same impact is drawn again at the same age, so the switch is the one difference. No lit
    // sample means the picture came entirely from the copy.
    getConfig().noblur = true;
    impact->draw();
    EXPECT_EQ(litPixels(), 0);
}

TEST_F(ImpactsGL, LightFollowsTheExlightSwitch) {
    greenCopy();
    SmallImpact* impact = new SmallImpact(ulk::vector4(0, 0, 0, 1));
    // With noblur set the copy is not drawn, which leaves the light as the thing under test. A
    // change of exlight takes effect at the next draw, hence a draw after each flip.
    getConfig().noblur = true;
    getConfig().exlight = true;
    impact->draw();
    ASSERT_NE(impact->light.getLightNumber(), 0u);
    EXPECT_TRUE(impact->light.isEnabled());
    EXPECT_TRUE(glIsEnabled(impact->light.getLightNumber()));
    getConfig().exlight = false;
    impact->draw();
    EXPECT_FALSE(glIsEnabled(impact->light.getLightNumber()));
    // Kept in a local because the impact and its light may not be read after releaseObject().
    const GLenum number = impact->light.getLightNumber();
    getConfig().exlight = true;
    impact->draw();
    game.releaseObject(impact);
    EXPECT_FALSE(glIsEnabled(number));  // put out when the impact goes
}

TEST_F(ImpactsGL, ShockWaveWarpsAheadOfThePushOnly) {
    greenCopy();
    DirectionalImpact* sideways = new DirectionalImpact(ulk::vector4(0, 0, 0, 1), ulk::vector4(1, 0, 0, 0));
    const GLStateSnapshot before = GLStateSnapshot::take();
    sideways->draw();
    expectSameState(before, GLStateSnapshot::take(), "shock wave");
    // Ahead (right of the centre) the copy shows; behind it nothing.
    EXPECT_GT(brightness(40, 32), 0);
    EXPECT_EQ(brightness(8, 32), 0);

    clear();
    // A push along z has no direction in the screen plane, so there is no side to warp towards and
    // nothing is drawn.
    DirectionalImpact* intoScreen = new DirectionalImpact(ulk::vector4(0, 0, 0, 1), ulk::vector4(0, 0, 1, 0));
    intoScreen->draw();
    EXPECT_EQ(litPixels(), 0);
}

TEST_F(ImpactsGL, DamageFlashShowsOnlyWhileItBurns) {
    Ship* ship = new Ship();
    DamageFlash* flash = new DamageFlash(ship);
    // A fresh flash has no intensity and draws nothing. Setting the field by hand lights it
    // without a hit on the ship.
    flash->draw();
    EXPECT_EQ(litPixels(), 0);
    flash->intensity = 1;
    const GLStateSnapshot before = GLStateSnapshot::take();
    flash->draw();
    expectSameState(before, GLStateSnapshot::take(), "damage flash");
    EXPECT_GT(litPixels(), 0);
}

TEST_F(ImpactsGL, ShineDrawsItsRayAndHandsTheStateBack) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A thousand units span 64 pixels, so pixel 48 lies 250 units right of the centre, inside the
    // ray's 400, and pixel 20 lies 187.5 to the left. Length and alpha are set by hand because a
    // new shine has yet to grow.
    glOrtho(-500, 500, -500, 500, -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    Probe* parent = new Probe(ulk::vector4(0, 0, 0, 1));
    Shine* shine = new Shine(parent);
    shine->direction = ulk::vector4(1, 0, 0, 0);
    shine->length = 400;
    shine->alpha = 1;
    const GLStateSnapshot before = GLStateSnapshot::take();
    shine->draw();
    expectSameState(before, GLStateSnapshot::take(), "shine");
    // Bright near its root, nothing on the other side.
    EXPECT_GT(brightness(48, 32), 0);
    EXPECT_EQ(brightness(20, 32), 0);
}

}  // namespace
