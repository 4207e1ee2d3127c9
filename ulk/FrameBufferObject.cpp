/*
 * Builds an off-screen target from the buffer bits and redirects drawing to it. The constructor
 * zeroes the GL names, then initialize() settles the size and creates the texture, framebuffer and
 * renderbuffer; a name left at 0 means not made, which the colour attachment step and the
 * destructor rely on. enable() and disable() work as a pair around drawing, sharing one saved
 * framebuffer and viewport. A GL context must be current for all of this.
 */
#include "ulk/FrameBufferObject.h"

#include <stdexcept>


namespace ulk {

FrameBufferObject::FrameBufferObject(int width, int height, GLbitfield buffers, NonPowerOfTwo nonPowerOfTwo)
    : framebuffer_(0),
      colorTexture_(0),
      depthTexture_(0),
      depthRenderbuffer_(0),
      width_(width),
      height_(height),
      requestedWidth_(width),
      requestedHeight_(height),
      savedViewport_{0, 0, 0, 0},
      savedFramebuffer_(0) {
    initialize(buffers, nonPowerOfTwo);
}

FrameBufferObject::~FrameBufferObject() {
    if (depthRenderbuffer_) glDeleteRenderbuffersEXT(1, &depthRenderbuffer_);
    if (depthTexture_) glDeleteTextures(1, &depthTexture_);
    if (colorTexture_) glDeleteTextures(1, &colorTexture_);
    if (framebuffer_) glDeleteFramebuffersEXT(1, &framebuffer_);
}

int FrameBufferObject::powerOfTwoAtLeast(int size) {
    // Size 100 runs through 16, 32 and 64 and gives 128; 128 itself stays 128. The cap at 2^30
    // stops the doubling before int overflows, so a larger size gets 2^30.
    int n = 16;
    while (n < size && n < (1 << 30)) n *= 2;
    return n;
}

void FrameBufferObject::initialize(GLbitfield buffers, NonPowerOfTwo nonPowerOfTwo) {
    // Checked before anything is made, so a refusal leaves nothing behind.
    if (!glGenFramebuffersEXT || !glBindFramebufferEXT || !glFramebufferTexture2DEXT ||
        !glGenRenderbuffersEXT || !glRenderbufferStorageEXT || !glFramebufferRenderbufferEXT)
        throw std::runtime_error("FrameBufferObject::initialize(): frame-buffer objects are not supported");

    const bool npot = nonPowerOfTwo == NonPowerOfTwo::Query ? GLEW_ARB_texture_non_power_of_two != GL_FALSE
                                                           : nonPowerOfTwo == NonPowerOfTwo::Available;
    width_ = requestedWidth_;
    height_ = requestedHeight_;
    if (!npot) {
        width_ = powerOfTwoAtLeast(requestedWidth_);
        height_ = powerOfTwoAtLeast(requestedHeight_);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    if (buffers & GL_COLOR_BUFFER_BIT) {
        glGenTextures(1, &colorTexture_);
        glBindTexture(GL_TEXTURE_2D, colorTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The default minifying filter uses mipmaps; with level 0 alone the texture would be
        // incomplete and could not be sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glGenFramebuffersEXT(1, &framebuffer_);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer_);
    if (colorTexture_)
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, colorTexture_, 0);
    if (buffers & GL_DEPTH_BUFFER_BIT) {
        glGenRenderbuffersEXT(1, &depthRenderbuffer_);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depthRenderbuffer_);
        glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, width_, height_);
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                     depthRenderbuffer_);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    }
    // Leaves the default framebuffer bound, not the one bound before construction.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
}

void FrameBufferObject::enable() {
    // Saved before the bind, or this target would record itself. There is one slot, so a second
    // enable() without disable() loses the outer state; different objects nest if disabled in
    // reverse order.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &savedFramebuffer_);
    glGetIntegerv(GL_VIEWPORT, savedViewport_);
    glViewport(0, 0, width_, height_);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer_);
}

void FrameBufferObject::disable() {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(savedFramebuffer_));
    glViewport(savedViewport_[0], savedViewport_[1], savedViewport_[2], savedViewport_[3]);
}

}  // namespace ulk
