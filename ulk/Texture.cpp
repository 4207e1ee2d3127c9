/*
 * Owns one OpenGL texture name, where zero means empty. load() reads a file into a Bitmap and
 * upload() turns that into a fresh texture, dropping the old one first. The setters only store
 * values for a later bind() or upload(), so they need no current context, while those two do.
 */
#include "ulk/Texture.h"

#include "ulk/Bitmap.h"
#include "ulk/ShaderObject.h"

namespace ulk {

Texture::Texture()
    : internalFormat_(GL_RGBA),
      wrapS_(GL_CLAMP_TO_EDGE),
      wrapT_(GL_CLAMP_TO_EDGE),
      magFilter_(GL_LINEAR),
      minFilter_(GL_LINEAR),
      envMode_(GL_MODULATE),
      name_(0) {}

Texture::Texture(const std::string& path) : Texture() { load(path); }

Texture::~Texture() { release(); }

bool Texture::upload(const Bitmap& bitmap) {
    release();
    if (bitmap.getWidth() <= 15) return false;
    // One element per pixel is required, so 16 by 2 needs 32; the height is tested first because a
    // negative one would convert to a huge size_t.
    if (bitmap.getHeight() <= 0 || bitmap.getData().size() !=
                                       static_cast<size_t>(bitmap.getWidth()) * bitmap.getHeight())
        return false;
    glGenTextures(1, &name_);
    if (name_ == 0) return false;
    glBindTexture(GL_TEXTURE_2D, name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Only level 0 is uploaded, and OpenGL's default minifying filter needs mipmaps, without which
    // the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Rows are tightly packed; an alignment of 8 would pad a 17-pixel row from 68 bytes to 72.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    detail::clearGLErrors();
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat_, bitmap.getWidth(), bitmap.getHeight(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, bitmap.data());
    // A size or format the driver refuses leaves a name without an image:
    // report it as the failure it is.
    const bool stored = glGetError() == GL_NO_ERROR;
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!stored) {
        release();
        return false;
    }
    return true;
}

bool Texture::load(const std::string& path) {
    Bitmap bitmap;
    if (!bitmap.load(path)) return false;
    return upload(bitmap);
}

void Texture::release() {
    if (name_ != 0) glDeleteTextures(1, &name_);
    name_ = 0;
}

void Texture::bind() {
    if (name_ == 0) {
        glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter_);
    // The environment belongs to the texture unit, not to the texture, so it is set again at each
    // bind.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, envMode_);
    const GLfloat white[4] = {1, 1, 1, 1};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, white);
}

void Texture::unbind() { glBindTexture(GL_TEXTURE_2D, 0); }

}  // namespace ulk
