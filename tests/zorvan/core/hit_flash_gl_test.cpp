/*
 * Draws test objects in a real OpenGL context and checks the emission colour their bodies are
 * drawn with. A flash on damage is set around the body and put back afterwards, and a life gauge
 * follows for a while after a hit. The invincible mode adds a glow that eases with each update and
 * replaces the plain drawing while it is strong enough. The test classes stand at the bottom and
 * top of the stack of templates and record each draw call. OpenGL keeps its state between draws,
 * so a test that changes the emission itself has to restore it.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cmath>
#include <string>
#include <vector>

#include "ulk/bbuffer.h"
#include "zorvan/core/Box.h"
#include "zorvan/core/Breakable.h"
#include "zorvan/core/Controler.h"
#include "zorvan/core/HaveControler.h"
#include "zorvan/core/HaveHitFlash.h"
#include "zorvan/core/HaveInvincibleMode.h"
#include "zorvan/core/HavePosition.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/Solid.h"
#include "zorvan/core/support/MediaContext.h"
#include "zorvan/core/support/TestMatch.h"

namespace zorvan {
namespace test {

class IFlashKind : public Solid {
public:
    IFlashKind() {}
    explicit IFlashKind(ulk::bistream& in) : Solid(in) {}
    uint16_t getKind() const override { return 0x402; }
};

// The order matters: the hit flash is outermost, so its draw() and damage() run first and reach
// the box, controller, position and life parts beneath it.
typedef HaveHitFlash<Box<HaveControler<HavePosition<Breakable<IFlashKind>>>>> FlashBody;

// Notes the emission colour each body draw sees, and each gauge.
class Flasher : public FlashBody {
public:
    // Made this way the object joins the current match. The stream constructor below doesn't add
    // it, so a copy read from a record isn't registered here.
    Flasher() { getCurrentGame()->addObject(this); }
    explicit Flasher(ulk::bistream& in) : FlashBody(in) {}
    ulk::ICollision* getCollision() override { return nullptr; }
    // Called at the point where the body would be drawn, so it sees the emission the flash has set
    // and not what is put back later.
    void drawBox() override {
        GLfloat e[4];
        glGetMaterialfv(GL_FRONT, GL_EMISSION, e);
        emissions.push_back(ulk::vector4(e[0], e[1], e[2], e[3]));
    }
    void drawLifeGauge() override {
        ++gauges;
        // Normally the gauge is just counted; the test that measures the quad asks for the real
        // drawing.
        if (realGauge) FlashBody::drawLifeGauge();
    }
    std::vector<ulk::vector4> emissions;
    int gauges = 0;
    bool realGauge = false;
};
ZORVAN_REGISTER_OBJECT(Flasher, "class zorvan::test::Flasher");

// What the invincible mode relies on of the enemy base: the upgraded flag
// and the two plain drawings.
class Body : public Flasher {
public:
    Body() {}
    explicit Body(ulk::bistream& in) : Flasher(in) {}
    virtual void drawBody() {
        plain.push_back("body");
        // The qualified call is not virtual. A plain draw() would come back to the override below
        // and recurse without end.
        FlashBody::draw();
    }
    virtual void drawUpgraded() {
        plain.push_back("upgraded");
        FlashBody::draw();
    }
    // Picks one of the two plain drawings, each of which notes its name, so a test can tell
    // whether the plain path was taken at all.
    void draw() override {
        if (upgraded)
            drawUpgraded();
        else
            drawBody();
    }
    bool upgraded = false;
    std::vector<std::string> plain;
};

class Guarded : public HaveInvincibleMode<Body> {
public:
    typedef HaveInvincibleMode<Body> Base;
    Guarded() {}
    explicit Guarded(ulk::bistream& in) : Base(in) {}
};
ZORVAN_REGISTER_OBJECT(Guarded, "class zorvan::test::Guarded");

// Counts the damage messages that get as far as the controller.
class Watcher : public TControler<Guarded> {
public:
    void onDamage(DamageMessage*) override { ++damages; }
    int damages = 0;
};

}  // namespace test
}  // namespace zorvan

using namespace zorvan;
using namespace zorvan::test;

namespace {

std::string rgba(const ulk::vector4& c) {
    char text[64];
    // Two decimals hide small rounding differences, so colours can be compared as text, and a
    // failure prints them readably.
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f, %.2f)", c.x, c.y, c.z, c.w);
    return text;
}
const std::string kOrange = "(0.80, 0.30, 0.00, 1.00)";
const std::string kRed = "(1.00, 0.00, 0.00, 1.00)";
const std::string kDim = "(0.50, 0.30, 0.00, 1.00)";
const std::string kNone = "(0.00, 0.00, 0.00, 1.00)";

std::string emissionNow() {
    GLfloat e[4];
    glGetMaterialfv(GL_FRONT, GL_EMISSION, e);
    return rgba(ulk::vector4(e[0], e[1], e[2], e[3]));
}

class HitFlash : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // Skipping in SetUp() also keeps the test body from running, so a machine without a usable
        // context reports a skip and not a failure.
        if (!zorvantest::openGL(&error)) GTEST_SKIP() << error;
        // With both matrices at identity the origin falls in the middle of the window, which the
        // gauge test relies on.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glViewport(0, 0, zorvantest::kWindowSize, zorvantest::kWindowSize);
    }
    template <typename T>
    T* make() {
        // The constructor registers the object with the match, so the tests don't delete it.
        T* t = new T();
        t->step();  // its ConstructMessage handled
        t->setBox(ulk::Box(ulk::vector4(10, 10, 10, 1)));
        return t;
    }
    // One frame's drawing with the given damage of the frame.
    void drawHit(Flasher* f, float damageThisFrame) {
        // Sets the damage of the frame directly, without going through damage(), so the draw can
        // be tested apart from life.
        f->setDamage(damageThisFrame);
        f->draw();
    }

    TestMatch game;
};

TEST_F(HitFlash, LightHitsFlashOrangeThenDim) {
    Flasher* f = make<Flasher>();
    // The flash runs in fours, two bright draws and then two dim ones, so six hits give orange,
    // orange, dim, dim, orange, orange.
    for (int i = 0; i < 6; ++i) drawHit(f, 0.5f);
    drawHit(f, 0);  // a frame without damage ends the streak
    drawHit(f, 0.5f);
    // The undamaged draw sees whatever emission was set before it.
    const std::vector<std::string> expected = {kOrange, kOrange, kDim, kDim, kOrange, kOrange, kNone, kOrange};
    ASSERT_EQ(expected.size(), f->emissions.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(expected[i], rgba(f->emissions[i])) << "draw " << i;
    EXPECT_EQ(kNone, emissionNow()) << "the emission is put back after the body";
    // The undamaged draw set the count back to 0 and the last hit made it 1, which is why that hit
    // is orange again.
    EXPECT_EQ(1, f->flashCount);
}

TEST_F(HitFlash, HeavyHitsFlashRed) {
    Flasher* f = make<Flasher>();
    // Damage above 1 changes the bright colour to red. The rhythm and the dim colour are the same
    // as for light hits.
    for (int i = 0; i < 3; ++i) drawHit(f, 2);
    EXPECT_EQ(kRed, rgba(f->emissions[0]));
    EXPECT_EQ(kRed, rgba(f->emissions[1]));
    EXPECT_EQ(kDim, rgba(f->emissions[2]));
    // Exactly 1 is not above 1.
    Flasher* g = make<Flasher>();
    drawHit(g, 1);
    EXPECT_EQ(kOrange, rgba(g->emissions[0]));
}

TEST_F(HitFlash, AnUndamagedBodyLeavesTheEmissionAlone) {
    Flasher* f = make<Flasher>();
    // A colour the flash doesn't use, so both setting and resetting the emission would be noticed.
    const GLfloat mine[4] = {0.1f, 0.2f, 0.3f, 1};
    glMaterialfv(GL_FRONT, GL_EMISSION, mine);
    drawHit(f, 0);
    EXPECT_EQ("(0.10, 0.20, 0.30, 1.00)", rgba(f->emissions[0]));
    EXPECT_EQ("(0.10, 0.20, 0.30, 1.00)", emissionNow());
    // The state belongs to the context and not to the object, so the emission is returned to none
    // by hand.
    glMaterialfv(GL_FRONT, GL_EMISSION, std::vector<GLfloat>{0, 0, 0, 1}.data());
    EXPECT_EQ(0, f->flashCount);
}

TEST_F(HitFlash, TheGaugeShowsForSixtyFramesAfterTheLastHit) {
    Flasher* f = make<Flasher>();
    game.frame = 100;
    f->damage(5);
    EXPECT_EQ(100u, f->lastHitFrame);
    struct Case {
        int32_t frame;
        bool shown;
    };
    // The limit is inclusive: hit at frame 100, the gauge still shows at 160 (60 frames later) and
    // is gone at 161.
    for (const Case& c : {Case{100, true}, Case{130, true}, Case{160, true}, Case{161, false}, Case{400, false}}) {
        game.frame = c.frame;
        const int before = f->gauges;
        drawHit(f, 0);
        EXPECT_EQ(c.shown ? before + 1 : before, f->gauges) << "frame " << c.frame;
    }
}

TEST_F(HitFlash, ANeverHitObjectShowsItsGaugeInTheFirstSixtyFrames) {
    Flasher* f = make<Flasher>();
    // The last hit frame starts at 0, which can't be told from a hit in frame 0, so the gauge
    // shows up to frame 60.
    game.frame = 60;
    drawHit(f, 0);
    EXPECT_EQ(1, f->gauges);
    game.frame = 61;
    drawHit(f, 0);
    EXPECT_EQ(1, f->gauges);
}

TEST_F(HitFlash, OnlyPositiveDamageCounts) {
    Flasher* f = make<Flasher>();
    f->setLife(10);
    game.frame = 50;
    // Zero and negative amounts are dropped whole: they don't heal, and they don't start the
    // gauge's sixty frames.
    for (float amount : {0.0f, -3.0f}) {
        f->damage(amount);
        EXPECT_EQ(10, f->getLife());
        EXPECT_EQ(0, f->getDamage());
        EXPECT_EQ(0u, f->lastHitFrame);
    }
    f->damage(4);
    EXPECT_EQ(6, f->getLife());
    EXPECT_EQ(4, f->getDamage());
    EXPECT_EQ(50u, f->lastHitFrame);
}

TEST_F(HitFlash, TheGaugeIsOnePixelPerFivePointsOfLife) {
    Flasher* f = make<Flasher>();
    f->realGauge = true;
    // A life of 50 at five points per unit should give a bar 10 units wide.
    f->setLife(50);
    // Catch the quad in feedback mode: window coordinates of its corners.
    GLfloat buffer[64];
    glFeedbackBuffer(64, GL_2D, buffer);
    // In feedback mode nothing is rasterized; the transformed corners go into the buffer instead.
    // Switching back to GL_RENDER returns the number of values written, or a negative number if
    // they didn't fit, which the first assertion also catches.
    glRenderMode(GL_FEEDBACK);
    f->drawLifeGauge();
    const GLint n = glRenderMode(GL_RENDER);
    ASSERT_GE(n, 2 + 4 * 2);
    ASSERT_EQ(GL_POLYGON_TOKEN, static_cast<GLint>(buffer[0]));
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    // After the polygon token comes the number of corners, then an x and y pair for each, so
    // corner i starts at index 2 + 2 * i.
    for (int i = 0; i < static_cast<int>(buffer[1]); ++i) {
        minX = std::fmin(minX, buffer[2 + 2 * i]);
        maxX = std::fmax(maxX, buffer[2 + 2 * i]);
        minY = std::fmin(minY, buffer[3 + 2 * i]);
        maxY = std::fmax(maxY, buffer[3 + 2 * i]);
    }
    // 640 x 480 virtual units over the window; the centre projects to the
    // middle of the screen.
    const float perX = zorvantest::kWindowSize / 640.0f, perY = zorvantest::kWindowSize / 480.0f;
    EXPECT_NEAR(10 * perX, maxX - minX, 1e-3);
    EXPECT_NEAR(5 * perY, maxY - minY, 1e-3);
    // The left edge and the upper edge are both at the centre, so the bar grows to the right as
    // life rises.
    EXPECT_NEAR(zorvantest::kWindowSize / 2.0f, minX, 1e-3);
    EXPECT_NEAR(zorvantest::kWindowSize / 2.0f, maxY, 1e-3) << "upper edge at the centre, y downwards";
}

TEST_F(HitFlash, RecordBytesAndRoundTrip) {
    Flasher* f = make<Flasher>();
    // An unusual frame number, so the last hit frame can be recognised in the record.
    game.frame = 77;
    f->damage(0.25f);
    drawHit(f, 0.25f);
    drawHit(f, 0.25f);
    ulk::bbuffer all, base;
    f->serialize(all);
    // Writes just the parts below the hit flash. What the full record has beyond that length is
    // the flash's own eight bytes.
    f->FlashBody::Box::serialize(base);
    Bytes expected;
    expected.i32(2)    // flashCount: two damaged draws
        .i32(77);      // lastHitFrame
    EXPECT_EQ(hex(expected.bytes), hex(std::vector<char>(all.bytes().begin() + base.bytes().size(), all.bytes().end())));
    Flasher* read = registryRoundTrip<Flasher>(game, *f);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(2, read->flashCount);
    EXPECT_EQ(77u, read->lastHitFrame);
}

// ----- invincible mode

TEST_F(HitFlash, TheInvincibleGlowEasesTowardsPaleBlue) {
    Guarded* g = make<Guarded>();
    g->upgraded = false;
    double r = 0;
    for (int n = 1; n <= 60; ++n) {
        g->updateGlow();
        // Each update covers a twentieth of the way that is left to 0.4, so red is 0.02 after one
        // update and 0.02 + 0.05 * 0.38 = 0.039 after two.
        r = 0.4 * (1 - std::pow(0.95, n));
        EXPECT_NEAR(r, g->glowColor.x, 1e-5) << "after " << n << " updates";
    }
    EXPECT_NEAR(0.5 * (1 - std::pow(0.95, 60)), g->glowColor.z, 1e-5);
    EXPECT_EQ(1, g->glowColor.w) << "alpha untouched";
}

TEST_F(HitFlash, TheGlowIsDrawnFromTheFirstUpdate) {
    Guarded* g = make<Guarded>();
    g->draw();
    EXPECT_EQ(std::vector<std::string>{"body"}, g->plain) << "no glow yet: plain drawing";
    EXPECT_EQ(kNone, rgba(g->emissions.back()));

    // The glow moves when the update message is handled, so the message needs the step that
    // follows.
    game.sync().sendUpdateMessage(nullptr, g);
    g->step();
    EXPECT_FLOAT_EQ(0.02f, g->glowColor.x);
    g->draw();
    // The list still holds just the first draw's entry, so the glow path went through neither of
    // the two plain drawings.
    EXPECT_EQ(1u, g->plain.size()) << "the glow draws through the hit flash";
    // Blue heads for 0.5, so one update gives 0.025, printed as 0.03.
    EXPECT_EQ("(0.02, 0.02, 0.03, 1.00)", rgba(g->emissions.back()));
    EXPECT_EQ(kNone, emissionNow());
}

TEST_F(HitFlash, ClearedTheGlowDecaysToThePlainDrawing) {
    Guarded* g = make<Guarded>();
    g->setGlowColor(ulk::vector4(0.4f, 0.4f, 0.5f, 1));
    g->invincible = false;
    int updates = 0;
    // With the mode off the target is black, and each update leaves 95 percent of the colour. At
    // 0.01 and below, red no longer counts as a glow.
    while (g->glowColor.x > 0.01f) {
        const float before = g->glowColor.x;
        g->updateGlow();
        EXPECT_FLOAT_EQ(before * 0.95f, g->glowColor.x);
        ++updates;
    }
    EXPECT_EQ(72, updates);  // 0.4 * 0.95^72 < 0.01 < 0.4 * 0.95^71
    g->draw();
    EXPECT_EQ(std::vector<std::string>{"body"}, g->plain);

    // An upgraded enemy's glow goes to red instead, drawn upgraded once low.
    g->upgraded = true;
    // After 200 updates about 0.95^200, or 0.00004, of the starting distance is left, well within
    // the tolerance.
    for (int i = 0; i < 200; ++i) g->updateGlow();
    EXPECT_NEAR(0.7f, g->glowColor.x, 1e-3);
    // Red alone decides: full green and blue don't count as a glow, so the plain upgraded drawing
    // is used.
    g->setGlowColor(ulk::vector4(0, 1, 1, 1));  // no red: not drawn as a glow
    g->draw();
    EXPECT_EQ("upgraded", g->plain.back());
}

TEST_F(HitFlash, FlashColours) {
    Guarded* g = make<Guarded>();
    g->setGlowColor(ulk::vector4(0.3f, 0.3f, 0.3f, 1));
    // The argument true stands for a hit and is ignored in this mode; false sets its yellow in
    // either mode.
    g->flash(true);
    EXPECT_EQ("(0.30, 0.30, 0.30, 1.00)", rgba(g->glowColor)) << "a hit does not show while invincible";
    g->flash(false);
    // Components above 1 are stored as they are, not clamped.
    EXPECT_EQ("(2.00, 2.00, 0.00, 1.00)", rgba(g->glowColor));
    g->invincible = false;
    g->flash(true);
    EXPECT_EQ("(1.50, 1.50, 1.50, 1.00)", rgba(g->glowColor));
    g->flash(false);
    EXPECT_EQ("(2.00, 2.00, 0.00, 1.00)", rgba(g->glowColor));
}

TEST_F(HitFlash, AnInvincibleObjectIgnoresDamageAndItsControllerHearsNothing) {
    Guarded* g = make<Guarded>();
    Watcher* w = new Watcher();
    g->setControler(w);
    g->setLife(5);
    // The message is handled in the step, where the mode drops it before life or the controller is
    // reached. With the mode off below, the same message takes life from 5 to 2 and is heard once.
    game.sync().sendDamageMessage(nullptr, g, 3, nullptr);
    g->step();
    EXPECT_EQ(5, g->getLife());
    EXPECT_EQ(0, w->damages);

    g->invincible = false;
    game.sync().sendDamageMessage(nullptr, g, 3, nullptr);
    g->step();
    EXPECT_EQ(2, g->getLife());
    EXPECT_EQ(1, w->damages);
}

TEST_F(HitFlash, InvincibleRecordDescribeAndRoundTrip) {
    Guarded* g = make<Guarded>();
    const std::string text = g->describe();
    // A new object starts out invincible, and the mode adds its line at the very end of the text.
    const std::string tail = "  invincible: true\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(tail, text.substr(text.size() - tail.size()));

    g->invincible = false;
    // Quarters are exact in a float, so the bytes and the value read back can be compared without
    // a tolerance.
    g->setGlowColor(ulk::vector4(0.25f, 0.5f, 0.75f, 1));
    ulk::bbuffer all, base;
    g->serialize(all);
    // As with the hit flash, the base part is written alone to find where the mode's own 17 bytes
    // begin: one for the flag and sixteen for the colour.
    g->Body::serialize(base);
    Bytes expected;
    expected.u8(0)                      // invincible
        .vec4(0.25f, 0.5f, 0.75f, 1);   // glowColor r, g, b, a
    EXPECT_EQ(hex(expected.bytes), hex(std::vector<char>(all.bytes().begin() + base.bytes().size(), all.bytes().end())));
    EXPECT_NE(std::string::npos, g->describe().find("  invincible: false\n"));

    Guarded* read = registryRoundTrip<Guarded>(game, *g);
    ASSERT_NE(nullptr, read);
    EXPECT_FALSE(read->invincible);
    EXPECT_EQ(0.75f, read->glowColor.z);
}

}  // namespace
