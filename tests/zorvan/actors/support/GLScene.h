/*
 * Puts a GL window into one known state before each test and offers ways to check what a draw did
 * to it. A test can take a GLStateSnapshot before and after a draw and pass both to
 * expectSameState, or read single pixels of the back buffer. GLScene sets the state in SetUp, so
 * the snapshot and pixel helpers depend on it having run. MatchScene runs the same setup first,
 * then resets the globals and gives its match a camera.
 */
#pragma once
// A GL window with the game's usual state and the real resource manager,
// for the actor drawing tests.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdint>
#include <string>

#include "zorvan/actors/ActorServices.h"
#include "ulk/Camera.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/Resource.h"
#include "zorvan/core/support/TestMatch.h"
#include "zorvan/core/support/MediaContext.h"

namespace zorvan {
namespace test {

// The state the game keeps between draws and the state each effect must
// hand back.
struct GLStateSnapshot {
    GLboolean lighting, texture2D, depthMask, depthTest, blend;
    GLint blendSrc, blendDst, shadeModel, framebuffer, boundTexture;
    GLint viewport[4];
    float color[4];
    float modelview[16], projection[16];

    // The queries change no GL state, so a snapshot cannot disturb the draw under test. The bound
    // texture is the one of the active texture unit.
    static GLStateSnapshot take() {
        GLStateSnapshot s;
        s.lighting = glIsEnabled(GL_LIGHTING);
        s.texture2D = glIsEnabled(GL_TEXTURE_2D);
        s.depthTest = glIsEnabled(GL_DEPTH_TEST);
        s.blend = glIsEnabled(GL_BLEND);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
        glGetIntegerv(GL_BLEND_SRC, &s.blendSrc);
        glGetIntegerv(GL_BLEND_DST, &s.blendDst);
        glGetIntegerv(GL_SHADE_MODEL, &s.shadeModel);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &s.framebuffer);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.boundTexture);
        glGetIntegerv(GL_VIEWPORT, s.viewport);
        glGetFloatv(GL_CURRENT_COLOR, s.color);
        glGetFloatv(GL_MODELVIEW_MATRIX, s.modelview);
        glGetFloatv(GL_PROJECTION_MATRIX, s.projection);
        return s;
    }
};

// EXPECT rather than ASSERT lets one run report each field that differs. Floats are compared
// exactly: a matrix restored by glPopMatrix passes, while one undone by an inverse transform may
// fail on rounding.
inline void expectSameState(const GLStateSnapshot& a, const GLStateSnapshot& b, const char* what) {
    EXPECT_EQ(a.lighting, b.lighting) << what << ": lighting";
    EXPECT_EQ(a.texture2D, b.texture2D) << what << ": 2-D texturing";
    EXPECT_EQ(a.depthTest, b.depthTest) << what << ": depth test";
    EXPECT_EQ(a.depthMask, b.depthMask) << what << ": depth writes";
    EXPECT_EQ(a.blend, b.blend) << what << ": blending";
    EXPECT_EQ(a.blendSrc, b.blendSrc) << what << ": blend source";
    EXPECT_EQ(a.blendDst, b.blendDst) << what << ": blend destination";
    EXPECT_EQ(a.shadeModel, b.shadeModel) << what << ": shade model";
    EXPECT_EQ(a.framebuffer, b.framebuffer) << what << ": frame buffer";
    EXPECT_EQ(a.boundTexture, b.boundTexture) << what << ": bound texture";
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a.viewport[i], b.viewport[i]) << what << ": viewport";
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a.color[i], b.color[i]) << what << ": colour";
    for (int i = 0; i < 16; ++i) EXPECT_EQ(a.modelview[i], b.modelview[i]) << what << ": modelview";
    for (int i = 0; i < 16; ++i) EXPECT_EQ(a.projection[i], b.projection[i]) << what << ": projection";
}

// The front material's parameter, compared component by component.
inline void expectFrontMaterial(GLenum which, float r, float g, float b, float a, const std::string& what) {
    // GL fills all four floats for ambient, diffuse, specular and emission, but only the first for
    // GL_SHININESS, so the parameter asked for must have four components.
    float m[4];
    glGetMaterialfv(GL_FRONT, which, m);
    EXPECT_FLOAT_EQ(m[0], r) << what;
    EXPECT_FLOAT_EQ(m[1], g) << what;
    EXPECT_FLOAT_EQ(m[2], b) << what;
    EXPECT_FLOAT_EQ(m[3], a) << what;
}

class GLScene : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A failure leaves this function at once, and googletest then skips the test body.
        ASSERT_TRUE(zorvantest::openGL(&error)) << error;
        // A manager that is already installed is kept, so tests that follow each other share it.
        if (!getActorResource()) {
            ResourceOptions options;
            setActorResource(createResource(options));
        }
        glViewport(0, 0, zorvantest::kWindowSize, zorvantest::kWindowSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // glOrtho multiplies the current matrix, hence the identity first. The window centre
        // becomes (0, 0) and its edges lie at -1 and 1.
        glOrtho(-1, 1, -1, 1, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The game's resting state between draws.
        glEnable(GL_LIGHTING);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDisable(GL_TEXTURE_2D);
        glShadeModel(GL_SMOOTH);
        glColor4f(1, 1, 1, 1);
        // Comes after glDepthMask(GL_TRUE), because glClear leaves the depth buffer untouched
        // while depth writes are off.
        clear();
    }
    void TearDown() override {
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
    }

    static void clear() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // RGBA of the window pixel at (x, y), y from the bottom.
    static uint32_t pixel(int x, int y) {
        uint8_t p[4];
        // Screen copies leave the read buffer at the front one.
        glReadBuffer(GL_BACK);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        // Red ends up in the lowest byte: opaque red reads as 0xFF0000FF. The cast keeps an alpha
        // of 255 from being shifted into the sign bit of an int.
        return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
    // Sum of red, green and blue without alpha: 0 for the cleared background, 765 for white.
    static int brightness(int x, int y) {
        const uint32_t p = pixel(x, y);
        return (p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF);
    }
};

// A scene with the stand-in match, watched by its camera from (0, 0, eyeZ).
class MatchScene : public GLScene {
protected:
    explicit MatchScene(float eyeZ) : eyeZ_(eyeZ) {}
    void SetUp() override {
        // Googletest calls only the most derived SetUp, so the window and its state depend on this
        // explicit call.
        GLScene::SetUp();
        resetGlobals();
        camera.setPosition(ulk::vector4(0, 0, eyeZ_, 1));
        game.camera = &camera;
    }

    TestMatch game;
    ulk::PerspectiveCamera camera;

private:
    float eyeZ_;
};

}  // namespace test
}  // namespace zorvan
