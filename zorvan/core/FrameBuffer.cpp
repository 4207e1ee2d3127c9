/*
 * Keeps a texture copy of one colour buffer of the screen, refreshed by each copy(). The
 * constructor takes the sizes from GL_VIEWPORT once, so a context must be current by then and a
 * later viewport change is not followed.
 */
#include "zorvan/core/FrameBuffer.h"

namespace zorvan {

int32_t FrameBuffer::textureSize(int32_t size, bool nonPowerOfTwo) {
    if (nonPowerOfTwo) return size;
    // A side of 800 doubles from 16 up to 1024. The bound at 1 << 30 ends the doubling before it
    // would overflow int32_t.
    int32_t side = 16;
    while (side < size && side < (1 << 30)) side *= 2;
    return side;
}

FrameBuffer::FrameBuffer(GLenum readBuffer, bool nonPowerOfTwo)
    : readBuffer_(readBuffer), texture_(0), textureWidth_(0), textureHeight_(0), width_(0), height_(0) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    width_ = viewport[2] > 0 ? viewport[2] : 0;
    height_ = viewport[3] > 0 ? viewport[3] : 0;
    textureWidth_ = textureSize(width_, nonPowerOfTwo);
    textureHeight_ = textureSize(height_, nonPowerOfTwo);

    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, textureWidth_, textureHeight_, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
}

FrameBuffer::~FrameBuffer() {
    if (texture_) glDeleteTextures(1, &texture_);
}

void FrameBuffer::copy() {
    glBindTexture(GL_TEXTURE_2D, texture_);
    glReadBuffer(readBuffer_);
    // Fills width_ by height_ texels from the lower left corner. In a larger power-of-two texture
    // the rest stays unwritten, so texture coordinates must stop at width / texture width.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width_, height_);
    glReadBuffer(GL_FRONT);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void FrameBuffer::bind() { glBindTexture(GL_TEXTURE_2D, texture_); }
void FrameBuffer::unbind() { glBindTexture(GL_TEXTURE_2D, 0); }

}  // namespace zorvan
