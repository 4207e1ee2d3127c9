#pragma once
#include <GL/glew.h>

#include <string>

#include "ulk/Object.h"

namespace ulk {

class Bitmap;

// A two-dimensional texture that can be filled from a bitmap.
class ITexture : public Object {
public:
    ~ITexture() override {}
    virtual bool upload(const Bitmap& bitmap) = 0;
    virtual bool load(const std::string& path) = 0;
    virtual void release() = 0;
    virtual void bind() = 0;
    virtual void unbind() = 0;
    virtual bool isEmpty() const = 0;
};

// An OpenGL texture made from a bitmap or an image file. Failures return
// false and leave the texture empty; nothing is printed or thrown.
class Texture : public ITexture {
public:
    Texture();
    // Loads and uploads the file; a file that does not load leaves the
    // texture empty.
    explicit Texture(const std::string& path);
    ~Texture() override;

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Replaces the texture with the bitmap's pixels. Bitmaps narrower than
    // 16 pixels, and bitmaps the driver refuses, fail.
    bool upload(const Bitmap& bitmap) override;
    bool load(const std::string& path) override;
    void release() override;
    // Binds the texture and applies wrap, filters and environment mode;
    // an empty texture binds texture 0.
    void bind() override;
    void unbind() override;
    bool isEmpty() const override { return name_ == 0; }

    GLuint getName() const { return name_; }
    GLint getInternalFormat() const { return internalFormat_; }
    // The settings below take effect at the next bind; the internal format
    // at the next upload.
    void setInternalFormat(GLint format) { internalFormat_ = format; }
    void setWrap(GLint wrapS, GLint wrapT) {
        wrapS_ = wrapS;
        wrapT_ = wrapT;
    }
    void setFilter(GLint magFilter, GLint minFilter) {
        magFilter_ = magFilter;
        minFilter_ = minFilter;
    }
    void setEnvMode(GLint mode) { envMode_ = mode; }

private:
    GLint internalFormat_;
    GLint wrapS_;
    GLint wrapT_;
    GLint magFilter_;
    GLint minFilter_;
    GLint envMode_;
    GLuint name_;
};

}  // namespace ulk
