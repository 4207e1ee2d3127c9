// Vertex buffers on the graphics card against the same vertices in memory.
#include <gtest/gtest.h>

#include "zorvan/core/Error.h"
#include "zorvan/core/VertexBufferObject.h"
#include "zorvan/core/support/MediaContext.h"

using zorvan::VertexBufferObject;

namespace {

// Gives each test a GL context with a fixed view of a lit, turned cube, so that pictures drawn in
// one test can be compared byte for byte.
class VertexBufferGL : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // A fatal failure here keeps the test body from running without a context.
        ASSERT_TRUE(zorvantest::openGL(&error)) << error;
        glViewport(0, 0, zorvantest::kWindowSize, zorvantest::kWindowSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-10, 10, -10, 10, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(30, 1, 0, 0);
        glRotatef(40, 0, 1, 0);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_CULL_FACE);
    }
    void TearDown() override {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }

    std::string drawCube(bool bufferObjects) {
        // A box has 6 faces of 4 vertices, which makes 24. The stride is also 24: six floats for
        // normal and position.
        VertexBufferObject cube(24, GL_N3F_V3F, 24, GL_STATIC_DRAW, bufferObjects);
        EXPECT_EQ(cube.isInMemory(), !bufferObjects);
        // makeBoxVertices returns one shared static array, so it is copied into the buffer before
        // anything else can overwrite it.
        cube.fill(zorvan::makeBoxVertices(ulk::Box(ulk::vector4(-7, -7, -7, 1), ulk::vector4(7, 7, 7, 1))));
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        cube.bind();
        cube.draw();
        cube.unbind();
        // Drawing must be complete before the window is read back.
        glFinish();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return zorvantest::readWindow();
    }
};

int litPixels(const std::string& rgba) {
    int n = 0;
    // Alpha is left out because the background is cleared with alpha 1, which would count every
    // pixel as lit.
    for (size_t i = 0; i < rgba.size(); i += 4) n += (rgba[i] | rgba[i + 1] | rgba[i + 2]) != 0;
    return n;
}

}  // namespace

TEST_F(VertexBufferGL, BufferObjectAndMemoryDrawTheSamePicture) {
    std::string onCard = drawCube(true);
    std::string inMemory = drawCube(false);
    // With back faces culled the outward faces still show the cube.
    EXPECT_GT(litPixels(onCard), 100);
    // Two black pictures would also be equal, hence the count above. A plain truth check keeps a
    // mismatch from printing both pictures.
    EXPECT_TRUE(onCard == inMemory);
}

TEST_F(VertexBufferGL, ABufferObjectHoldsWhatWasWritten) {
    // Each vertex is two texture and three position floats, 20 bytes, so four vertices take the 20
    // floats below.
    VertexBufferObject plane(4, GL_T2F_V3F, 20, GL_STATIC_DRAW);
    ASSERT_FALSE(plane.isInMemory());
    EXPECT_NE(plane.getBuffer(), 0u);
    const float data[20] = {0, 0, 0, 1, 1, 0, 1, 0, -1, 1, 1, 1, 0, -1, -1, 1, 0, 0, 1, -1};
    plane.fill(data);
    glBindBuffer(GL_ARRAY_BUFFER, plane.getBuffer());
    float back[20] = {};
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof back, back);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(back[i], data[i]) << i;
    // unlock left no buffer bound.
    GLint bound = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
}

TEST_F(VertexBufferGL, AMappedBufferThatIsMappedAgainRaisesInsteadOfWritingThroughNull) {
    VertexBufferObject plane(4, GL_T2F_V3F, 20, GL_STATIC_DRAW);
    // Not unlocked on purpose: the buffer has to stay mapped for the second lock to fail.
    ASSERT_NE(plane.lock(), nullptr);
    // Mapping a buffer that is already mapped fails in the driver.
    EXPECT_THROW(plane.lock(), zorvan::Error);
    // GL keeps errors until they are read; one left over would fail the glGetError check in
    // another test.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Unmaps directly through GL and leaves no buffer bound, undoing the first lock.
    glBindBuffer(GL_ARRAY_BUFFER, plane.getBuffer());
    glUnmapBuffer(GL_ARRAY_BUFFER);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}
