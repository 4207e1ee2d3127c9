/*
 * Checks the textures that hold copies of the screen, along with the projection to screen
 * coordinates and the screen quad. Frame buffers take their size from the viewport, and a game
 * refreshes its back buffer copy at most once per frame, so the copy test alternates clears,
 * updates and requests and reads a texel back. The fixture resets viewport and matrices first,
 * because the tests compute their numbers from them.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "zorvan/core/FrameBuffer.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/support/GameFixtures.h"
#include "zorvan/core/support/MediaContext.h"

namespace zorvan {
namespace {

class ScreenCopyGL : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!zorvantest::openGL(&error)) GTEST_SKIP() << error;
        glViewport(0, 0, zorvantest::kWindowSize, zorvantest::kWindowSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // glGetError hands out one recorded error per call, so it is repeated until none is left.
        // Otherwise an older error would fail the check in TearDown.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override {
        glViewport(0, 0, zorvantest::kWindowSize, zorvantest::kWindowSize);
        EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    }
    // Red of the texture's first texel.
    static int firstTexelRed(IFrameBuffer* buffer) {
        // Sized by the texture, which can be larger than the copied screen area, at 4 bytes a
        // texel.
        std::vector<unsigned char> pixels(static_cast<size_t>(buffer->getTextureWidth()) * buffer->getTextureHeight() * 4);
        buffer->bind();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        buffer->unbind();
        return pixels[0];
    }
    static void clearBack(float red) {
        glDrawBuffer(GL_BACK);
        glClearColor(red, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
    }
};

TEST(ScreenCopySizes, PowersOfTwoFromSixteen) {
    struct Case {
        int32_t size;
        int32_t pot;
    } cases[] = {{0, 16}, {10, 16}, {16, 16}, {17, 32}, {480, 512}, {640, 1024}, {1024, 1024}};
    for (const Case& c : cases) {
        // The smallest power of two that holds the size, but at least 16: 17 gives 32 and 640
        // gives 1024. With the second argument true the size is kept as it is, even 0.
        EXPECT_EQ(c.pot, FrameBuffer::textureSize(c.size, false)) << c.size;
        EXPECT_EQ(c.size, FrameBuffer::textureSize(c.size, true)) << c.size;
    }
}

TEST_F(ScreenCopyGL, SizesFromTheViewport) {
    glViewport(0, 0, 640, 480);
    FrameBuffer pot(GL_BACK, false);
    EXPECT_EQ(640, pot.getWidth());
    EXPECT_EQ(480, pot.getHeight());
    EXPECT_EQ(1024, pot.getTextureWidth());
    EXPECT_EQ(512, pot.getTextureHeight());
    FrameBuffer npot(GL_BACK, true);
    EXPECT_EQ(640, npot.getTextureWidth());
    EXPECT_EQ(480, npot.getTextureHeight());
    EXPECT_NE(0u, npot.getTexture());
}

TEST_F(ScreenCopyGL, CopiedOncePerFrameAndReadBufferLeftAtFront) {
    gametest::TestFactory factory;
    auto client = std::make_shared<gametest::FakeInputClient>();
    setInputClient(client);
    {
        // The inner block releases the game before the input client is withdrawn.
        GameSettings settings;
        settings.mode = 3;
        boost::intrusive_ptr<Game> game = createGame(settings);
        clearBack(1.0f);
        IFrameBuffer* back = game->getBackBuffer();  // frame 0: no copy
        ASSERT_NE(nullptr, back);
        EXPECT_EQ(zorvantest::kWindowSize, back->getWidth());
        // The back buffer is already red, so a value other than 255 shows that nothing has been
        // copied yet.
        EXPECT_NE(255, firstTexelRed(back));

        game->update();
        EXPECT_EQ(back, game->getBackBuffer());  // frame 1: copies
        EXPECT_EQ(255, firstTexelRed(back));
        GLint readBuffer = 0;
        glGetIntegerv(GL_READ_BUFFER, &readBuffer);
        EXPECT_EQ(GL_FRONT, readBuffer);

        // Black on screen while the copy must stay red: only the update further down lets the next
        // request copy again.
        clearBack(0.0f);
        game->getBackBuffer();  // same frame: no second copy
        EXPECT_EQ(255, firstTexelRed(back));
        game->update();
        game->getBackBuffer();
        EXPECT_EQ(0, firstTexelRed(back));
        EXPECT_NE(nullptr, game->getFrontBuffer());
        glDrawBuffer(GL_BACK);
    }
    setInputClient(nullptr);
}

TEST_F(ScreenCopyGL, ProjectionToTheVirtualScreen) {
    glViewport(0, 0, 1024, 768);
    ulk::vector2 p(-1, -1);
    // With identity matrices the origin lands in the middle of a 640 x 480 screen with y pointing
    // down, whatever the real viewport of 1024 x 768.
    ASSERT_TRUE(projectToScreen(ulk::vector4(0, 0, 0, 1), p));
    EXPECT_FLOAT_EQ(320, p.x);
    EXPECT_FLOAT_EQ(240, p.y);
    ASSERT_TRUE(projectToScreen(ulk::vector4(-1, 1, 0, 1), p));  // top left
    EXPECT_NEAR(0, p.x, 1e-4);
    EXPECT_NEAR(0, p.y, 1e-4);
}

TEST_F(ScreenCopyGL, QuadLeavesLightingAndDepthOn) {
    // Both are off beforehand, which shows that the quad switches them on rather than restoring
    // what it found. Code that wants them off has to disable them again after the call.
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    drawScreenQuad(ulk::vector2(0, 0), ulk::vector2(1, 1), ulk::vector2(0, 0), ulk::vector2(640, 480));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_TRUE(mask);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace
}  // namespace zorvan
