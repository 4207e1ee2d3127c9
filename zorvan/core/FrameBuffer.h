#pragma once
#include <GL/glew.h>

#include <cstdint>

#include "zorvan/core/IFrameBuffer.h"

namespace zorvan {

// The front or back colour buffer copied into a texture the size of the
// viewport at construction. Main thread only.
class FrameBuffer : public IFrameBuffer {
public:
    // readBuffer is GL_FRONT or GL_BACK. Without non-power-of-two textures
    // each side is the smallest power of two from 16 up that holds it.
    FrameBuffer(GLenum readBuffer, bool nonPowerOfTwo);
    ~FrameBuffer() override;
    FrameBuffer(const FrameBuffer&) = delete;
    FrameBuffer& operator=(const FrameBuffer&) = delete;

    // Copies the screen into the texture; leaves the read buffer at GL_FRONT.
    void copy();

    void bind() override;
    void unbind() override;
    int32_t getTextureWidth() const override { return textureWidth_; }
    int32_t getTextureHeight() const override { return textureHeight_; }
    int32_t getWidth() const override { return width_; }
    int32_t getHeight() const override { return height_; }
    GLenum getReadBuffer() const { return readBuffer_; }
    GLuint getTexture() const { return texture_; }

    // The texture side for a viewport side.
    static int32_t textureSize(int32_t size, bool nonPowerOfTwo);

private:
    GLenum readBuffer_;
    GLuint texture_;
    int32_t textureWidth_;
    int32_t textureHeight_;
    int32_t width_;
    int32_t height_;
};

}  // namespace zorvan
