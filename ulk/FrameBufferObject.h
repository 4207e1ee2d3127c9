#pragma once
#include <GL/glew.h>

#include "ulk/Object.h"

namespace ulk {

// An off-screen render target: an RGBA colour texture and/or a depth
// renderbuffer of one size. Without non-power-of-two textures each side is
// rounded up to a power of two from 16 on.
class FrameBufferObject : public Object {
public:
    // Whether textures may have sides that are not powers of two: asked of
    // the driver, or given by the caller.
    enum class NonPowerOfTwo { Query, Available, Unavailable };

    // buffers: GL_COLOR_BUFFER_BIT and/or GL_DEPTH_BUFFER_BIT. Throws
    // std::runtime_error, having made nothing, when the driver has no
    // frame-buffer objects at all.
    FrameBufferObject(int width, int height, GLbitfield buffers,
                      NonPowerOfTwo nonPowerOfTwo = NonPowerOfTwo::Query);
    ~FrameBufferObject() override;

    FrameBufferObject(const FrameBufferObject&) = delete;
    FrameBufferObject& operator=(const FrameBufferObject&) = delete;

    // Remembers the bound framebuffer and the viewport, sets the viewport to
    // the size in use and binds this target.
    void enable();
    // Binds the remembered framebuffer and restores the remembered viewport.
    void disable();

    // The size in use, which may exceed the size asked for.
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    int getRequestedWidth() const { return requestedWidth_; }
    int getRequestedHeight() const { return requestedHeight_; }
    GLuint getTexture() const { return colorTexture_; }
    GLuint getFramebuffer() const { return framebuffer_; }
    GLuint getDepthRenderbuffer() const { return depthRenderbuffer_; }

    // Smallest of 16, 32, 64, ... that is not below size.
    static int powerOfTwoAtLeast(int size);

private:
    void initialize(GLbitfield buffers, NonPowerOfTwo nonPowerOfTwo);

    GLuint framebuffer_;
    GLuint colorTexture_;
    GLuint depthTexture_;  // never made here; deleted if set
    GLuint depthRenderbuffer_;
    int width_;
    int height_;
    int requestedWidth_;
    int requestedHeight_;
    GLint savedViewport_[4];
    GLint savedFramebuffer_;
};

}  // namespace ulk
