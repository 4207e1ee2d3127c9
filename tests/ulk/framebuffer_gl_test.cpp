/*
 * Tests off-screen render targets in a live GL context, comparing the object's getters with what
 * GL itself reports. The tests follow a target through its life: the size chosen, the buffers
 * made, drawing between enable and disable, and deletion by the destructor. Enable and disable act
 * on context-wide state, the bound framebuffer and the viewport, so several tests check that both
 * come back. Only the rounding test works without the GL fixture.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "ulk/FrameBufferObject.h"
#include "ulk/support/GLContext.h"

namespace {

using NPOT = ulk::FrameBufferObject::NonPowerOfTwo;

// GL fills the four values in the order x, y, width, height.
std::vector<GLint> viewport() {
    std::vector<GLint> v(4);
    glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

GLint boundFramebuffer() {
    // Starts at -1 so that a query that writes nothing cannot pass for 0, the window's own
    // framebuffer.
    GLint b = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &b);
    return b;
}

// Sizes up to 16, negative ones included, give 16. Above that an exact power stays as it is (256)
// and others go up to the next one: 17 becomes 32, 640 becomes 1024.
TEST(FrameBufferRounding, SmallestPowerOfTwoFromSixteen) {
    const struct {
        int size, want;
    } cases[] = {{-5, 16}, {0, 16}, {1, 16}, {16, 16}, {17, 32}, {240, 256}, {256, 256}, {480, 512}, {640, 1024}};
    for (const auto& c : cases) EXPECT_EQ(c.want, ulk::FrameBufferObject::powerOfTwoAtLeast(c.size)) << c.size;
}

class FrameBufferTest : public ulktest::GLTest {};

// Without non-power-of-two textures a 640 by 480 request is rounded per side to 1024 by 512, while
// the requested size is still reported unchanged.
TEST_F(FrameBufferTest, SizeInUseFollowsNonPowerOfTwoSupport) {
    const struct {
        const char* name;
        NPOT npot;
        int width, height;
    } cases[] = {
        {"unavailable", NPOT::Unavailable, 1024, 512},
        {"available", NPOT::Available, 640, 480},
        {"asked of Mesa, which has them", NPOT::Query, 640, 480},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ulk::FrameBufferObject fbo(640, 480, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, c.npot);
        EXPECT_EQ(640, fbo.getRequestedWidth());
        EXPECT_EQ(480, fbo.getRequestedHeight());
        EXPECT_EQ(c.width, fbo.getWidth());
        EXPECT_EQ(c.height, fbo.getHeight());
        // Asks GL for the size of level 0, so the texture's real storage is checked and not just
        // the getters.
        GLint w = 0, h = 0;
        glBindTexture(GL_TEXTURE_2D, fbo.getTexture());
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(c.width, w);
        EXPECT_EQ(c.height, h);
        EXPECT_EQ(0, boundFramebuffer());

        // An unusual viewport, so that its return after disable cannot be mistaken for a default
        // or for the target's own size.
        glViewport(1, 2, 30, 40);
        fbo.enable();
        EXPECT_EQ((std::vector<GLint>{0, 0, c.width, c.height}), viewport());
        EXPECT_EQ(static_cast<GLint>(fbo.getFramebuffer()), boundFramebuffer());
        // The status query concerns the framebuffer bound at that moment, so it has to come before
        // disable.
        EXPECT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_EXT), glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT));
        fbo.disable();
        EXPECT_EQ((std::vector<GLint>{1, 2, 30, 40}), viewport());
        EXPECT_EQ(0, boundFramebuffer());
    }
}

TEST_F(FrameBufferTest, RendersIntoItsTextureAndReadsBackPixelForPixel) {
    const int w = 48, h = 20;  // neither a power of two
    ulk::FrameBufferObject fbo(w, h, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, NPOT::Available);
    fbo.enable();
    glClearColor(0, 0, 1, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A red rectangle over columns 8..23 and rows 4..11, drawn in pixel units.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit equals one pixel only because enable has set the viewport to the same 48 by 20.
    // Pixels are filled by their centres, so the edge at x = 24 leaves column 23 as the last red
    // one.
    glOrtho(0, w, 0, h, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 0, 0, 1);
    glBegin(GL_QUADS);
    glVertex2f(8, 4);
    glVertex2f(24, 4);
    glVertex2f(24, 12);
    glVertex2f(8, 12);
    glEnd();
    // The current colour is context state that outlasts the drawing, so it goes back to GL's
    // initial white.
    glColor4f(1, 1, 1, 1);

    // The filler 0x55 differs from both expected byte values, 0 and 255, so any byte left
    // unwritten fails the comparison.
    std::vector<unsigned char> read(w * h * 4, 0x55);
    // Reads from the bound framebuffer, hence before disable.
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
    fbo.disable();

    std::vector<unsigned char> want(w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool inside = x >= 8 && x < 24 && y >= 4 && y < 12;
            // Rows run from the bottom up, as GL returns them for both reads, so one expected
            // image serves twice. Pixel (8, 4), the first red one, starts at byte (4 * 48 + 8) * 4
            // = 800.
            unsigned char* p = &want[(y * w + x) * 4];
            p[0] = inside ? 255 : 0;
            p[1] = 0;
            p[2] = inside ? 0 : 255;
            p[3] = 255;
        }
    EXPECT_EQ(want, read);

    // The same pixels are in the colour texture.
    std::vector<unsigned char> texture(w * h * 4, 0x55);
    glBindTexture(GL_TEXTURE_2D, fbo.getTexture());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texture.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(want, texture);

    // The window was not drawn into.
    unsigned char window[4];
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    ulktest::readPixel(10, 5, window);
    EXPECT_EQ(0, window[0]);
}

TEST_F(FrameBufferTest, BuffersAreMadeAsAskedAndDeletedAtTheEnd) {
    // Kept outside the inner scopes so that the names can still be queried after the destructors
    // have run.
    GLuint color = 0, framebuffer = 0, depth = 0;
    {
        ulk::FrameBufferObject fbo(128, 64, GL_COLOR_BUFFER_BIT, NPOT::Available);
        EXPECT_NE(0u, fbo.getTexture());
        // A buffer whose bit is absent from the mask is not made, and its getter returns 0.
        EXPECT_EQ(0u, fbo.getDepthRenderbuffer());
        color = fbo.getTexture();
        framebuffer = fbo.getFramebuffer();
        glBindTexture(GL_TEXTURE_2D, color);
        GLint p = 0;
        const struct {
            GLenum name;
            GLint want;
        } params[] = {{GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
                      {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE},
                      {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                      {GL_TEXTURE_MIN_FILTER, GL_LINEAR}};
        for (const auto& c : params) {
            glGetTexParameteriv(GL_TEXTURE_2D, c.name, &p);
            EXPECT_EQ(c.want, p) << c.name;
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_TRUE(glIsTexture(color));
        EXPECT_TRUE(glIsFramebufferEXT(framebuffer));
    }
    // GL reports false for a deleted name, which shows that the destructor released it.
    EXPECT_FALSE(glIsTexture(color));
    EXPECT_FALSE(glIsFramebufferEXT(framebuffer));
    {
        ulk::FrameBufferObject fbo(64, 64, GL_DEPTH_BUFFER_BIT, NPOT::Available);
        EXPECT_EQ(0u, fbo.getTexture());
        depth = fbo.getDepthRenderbuffer();
        framebuffer = fbo.getFramebuffer();
        EXPECT_TRUE(glIsRenderbufferEXT(depth));
        GLint w = 0, format = 0;
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depth);
        glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_WIDTH_EXT, &w);
        glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_INTERNAL_FORMAT_EXT, &format);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
        EXPECT_EQ(64, w);
        // The exact depth format may vary by driver, so it only has to be set.
        EXPECT_NE(0, format);
    }
    EXPECT_FALSE(glIsRenderbufferEXT(depth));
    EXPECT_FALSE(glIsFramebufferEXT(framebuffer));
}

// Each target puts back the binding and viewport it found on enable, so nested targets are
// disabled in reverse order. Leaving the inner one must return to the outer framebuffer at 32 by
// 32, not to the window.
TEST_F(FrameBufferTest, NestedTargetsRestoreTheOuterOne) {
    ulk::FrameBufferObject outer(32, 32, GL_COLOR_BUFFER_BIT, NPOT::Available);
    ulk::FrameBufferObject inner(16, 16, GL_COLOR_BUFFER_BIT, NPOT::Available);
    outer.enable();
    inner.enable();
    EXPECT_EQ(static_cast<GLint>(inner.getFramebuffer()), boundFramebuffer());
    inner.disable();
    EXPECT_EQ(static_cast<GLint>(outer.getFramebuffer()), boundFramebuffer());
    EXPECT_EQ((std::vector<GLint>{0, 0, 32, 32}), viewport());
    outer.disable();
    EXPECT_EQ(0, boundFramebuffer());
}

TEST_F(FrameBufferTest, ADriverWithoutFrameBufferObjectsIsRefusedBeforeAnythingIsMade) {
    // GLEW calls this entry point through a variable; clearing it imitates a driver that lacks the
    // extension. The pointer is shared by the whole program, so it is restored before the test
    // goes on.
    const PFNGLGENFRAMEBUFFERSEXTPROC real = glGenFramebuffersEXT;
    glGenFramebuffersEXT = nullptr;
    // Mesa hands out texture names in sequence: a texture made in between
    // would show as a gap between these two.
    GLuint before = 0, after = 0;
    glGenTextures(1, &before);
    try {
        ulk::FrameBufferObject fbo(64, 64, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, NPOT::Available);
        ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("FrameBufferObject::initialize(): frame-buffer objects are not supported", e.what());
    }
    glGenFramebuffersEXT = real;
    glGenTextures(1, &after);
    // Consecutive names mean that the refused constructor generated no texture before it threw.
    EXPECT_EQ(before + 1, after);
    glDeleteTextures(1, &before);
    glDeleteTextures(1, &after);
}

}  // namespace
