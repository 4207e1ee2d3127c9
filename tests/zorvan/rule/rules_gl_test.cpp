// The rules' and overlays' drawing in a real GL context: what the veils
// show and the state every draw hands back.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include "zorvan/core/Globals.h"
#include "zorvan/core/support/MediaContext.h"
#include "zorvan/rule/DeathmatchRule.h"
#include "zorvan/rule/HordeRule.h"
#include "zorvan/rule/Overlays.h"
#include "zorvan/rule/TeamFortressRule.h"
#include "zorvan/rule/support/RuleKit.h"

namespace zorvan {
namespace {

using ruletest::Match;

// Gives each test a known GL state and a white back buffer, so that whatever a draw changes can be
// seen afterwards. The match is a member and so exists before SetUp runs and outlasts TearDown;
// tests can create overlays and rules at once.
class RulesGL : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A failure here ends SetUp, and gtest then skips the test body, so no test draws without
        // a context.
        ASSERT_TRUE(zorvantest::openGL(&error)) << error;
        glViewport(0, 0, zorvantest::kWindowSize, zorvantest::kWindowSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_TEXTURE_2D);
        glColor4f(1, 1, 1, 1);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // glGetError hands back one recorded error per call, so it is called until none is left.
        // Otherwise an old error would be blamed on the first draw.
        while (glGetError() != GL_NO_ERROR) {
        }
        resetGlobals();
    }
    void TearDown() override {
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
    }
    // Compares with what SetUp established: lighting and depth test on, colour exactly white, no
    // GL error. Calling it after each draw ties a failure to the draw named in what.
    static void expectRestingState(const char* what) {
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << what;
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << what;
        float color[4];
        glGetFloatv(GL_CURRENT_COLOR, color);
        for (float c : color) EXPECT_EQ(c, 1.0f) << what << ": colour";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << what;
    }
    static int centreRed() {
        uint8_t p[4];
        // Nothing swaps the buffers, so the drawn pixels are still in the back buffer.
        glReadBuffer(GL_BACK);
        glReadPixels(zorvantest::kWindowSize / 2, zorvantest::kWindowSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return p[0];
    }
    Match match;
};

TEST_F(RulesGL, RespawnListWithAndWithoutDeadPlayers) {
    rule::RuleBase::drawRespawnList();
    expectRestingState("no dead players");
    ruletest::PlayerRef p = match.join(1, "a");
    match.killShip(*p);
    p->respawnTime = 300;
    rule::RuleBase::drawRespawnList();
    expectRestingState("one dead player");
}

TEST_F(RulesGL, VeilDarkensTheScreen) {
    rule::deathmatch::Black* black = new rule::deathmatch::Black();
    // The veil reaches its full 0.6 after about 30 frames, so 40 leave a margin. White then shows
    // through at 255 * 0.4 = 102.
    match.steps(40);
    black->draw();
    expectRestingState("veil");
    const int red = centreRed();
    EXPECT_NEAR(red, 102, 3);  // white under a 60 % black veil
}

TEST_F(RulesGL, EveryRuleAndOverlayDrawsAndHandsTheStateBack) {
    rule::horde::WaveAnnounce* announce = new rule::horde::WaveAnnounce();
    announce->setWave(3);
    rule::horde::Result* result = new rule::horde::Result(L"abc", ulk::vector4(0, 0, 0, 1));
    rule::horde::FadeOut* fade = new rule::horde::FadeOut(ulk::vector4(1, 0, 0, 1));
    rule::team_fortress::Rule* tf = new rule::team_fortress::Rule(1);
    match.rule = tf;
    match.join(1, "a");
    // Three frames give the overlays something to draw: three typed characters each for the banner
    // and the result, and an alpha of 0.06 for the fade.
    match.steps(3);
    announce->draw();
    expectRestingState("announce");
    result->draw();
    expectRestingState("result");
    fade->draw();
    expectRestingState("fade");
    tf->draw();
    expectRestingState("team fortress rule");
    // Drawn with no step after construction, so this also covers a rule in its starting state.
    rule::deathmatch::Rule* dm = new rule::deathmatch::Rule(1);
    dm->draw();
    expectRestingState("deathmatch rule");
}

}  // namespace
}  // namespace zorvan
