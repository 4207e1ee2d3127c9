/*
 * Uploads generated bitmaps through ulk::Texture in a live GL context and reads the texels back
 * from the driver, so the comparison covers what GL really stores. pattern() makes the input,
 * while bytesOf() and textureBytes() turn both sides into RGBA byte vectors that compare directly.
 * The remaining tests check refusals, file loading, the settings applied by bind() and the release
 * of the GL name. Binding and environment state belong to the shared context, so the helpers and
 * tests put back what they change.
 */
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ulk/Bitmap.h"
#include "ulk/Texture.h"
#include "ulk/support/GLContext.h"

namespace {

// A bitmap whose every pixel is different, so that a mix-up of rows,
// columns or channels shows.
ulk::Bitmap pattern(int width, int height) {
    // Pixel (2, 3) becomes r 14, g 33, b 5, a 253. The casts keep the low eight bits, so red at x
    // = 39 is 273 - 256 = 17. Bitmaps wider than 256 repeat values, which is fine where only a
    // refusal is tested.
    ulk::Bitmap b;
    b.resize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            ulk::Bitmap::Pixel& p = b(x, y);
            p.r = static_cast<unsigned char>(x * 7);
            p.g = static_cast<unsigned char>(y * 11);
            p.b = static_cast<unsigned char>(x + y);
            p.a = static_cast<unsigned char>(255 - x);
        }
    return b;
}

// Relies on a pixel being four bytes in the order r, g, b, a, the layout GL_RGBA with
// GL_UNSIGNED_BYTE gives on read-back.
std::vector<unsigned char> bytesOf(const ulk::Bitmap& b) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(b.data());
    return std::vector<unsigned char>(p, p + b.getData().size() * 4);
}

GLint boundTexture() {
    // Starts at -1 so that a query that wrote nothing cannot pass for "texture 0 is bound".
    GLint t = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &t);
    return t;
}

// The pixels and size of the texture object with the given name.
std::vector<unsigned char> textureBytes(GLuint name, GLint* width, GLint* height) {
    // The previous binding is lost: callers find texture 0 bound afterwards. The size has to be
    // queried first because it decides the buffer that glGetTexImage fills.
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, height);
    // Widening the first factor makes the whole product size_t. RGBA rows are multiples of four
    // bytes (17 pixels take 68), so GL's default pack alignment adds no padding.
    std::vector<unsigned char> bytes(static_cast<size_t>(*width) * *height * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return bytes;
}

class TextureTest : public ulktest::GLTest {
protected:
    void TearDown() override {
        // The result of remove is ignored, because a listed name may never have become a file.
        for (const std::string& p : files_) std::remove(p.c_str());
        GLTest::TearDown();
    }
    std::string path(const char* name) {
        // The process id keeps test programs running at the same time from sharing a file. The
        // name is recorded before anything is written, so the file is removed even when an
        // assertion ends the test early.
        files_.push_back(std::string(::testing::TempDir()) + "/" + std::to_string(::getpid()) + "_" + name);
        return files_.back();
    }

private:
    std::vector<std::string> files_;
};

// Widths 15 and 16 sit on either side of the limit. 1x64 is refused although it is tall, and 40x1
// is accepted although it is flat, so width alone decides. 17x3 shows that sides need not be
// powers of two.
TEST_F(TextureTest, UploadKeepsEveryPixelAndRefusesNarrowBitmaps) {
    const struct {
        int width, height;
        bool ok;
    } cases[] = {{15, 8, false}, {1, 64, false}, {16, 8, true}, {17, 3, true}, {40, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ulk::Texture texture;
        const ulk::Bitmap bitmap = pattern(c.width, c.height);
        EXPECT_EQ(c.ok, texture.upload(bitmap));
        EXPECT_EQ(!c.ok, texture.isEmpty());
        EXPECT_EQ(0, boundTexture());
        if (!c.ok) continue;
        GLint w = 0, h = 0;
        // textureBytes() also fills w and h, so the two size checks have to come after it.
        EXPECT_EQ(bytesOf(bitmap), textureBytes(texture.getName(), &w, &h));
        EXPECT_EQ(c.width, w);
        EXPECT_EQ(c.height, h);
    }
}

TEST_F(TextureTest, AFailedUploadReleasesThePreviousTexture) {
    ulk::Texture texture;
    ASSERT_TRUE(texture.upload(pattern(16, 16)));
    // Kept because the texture is empty after the failed upload; the driver is then asked about
    // the old name directly.
    const GLuint old = texture.getName();
    EXPECT_FALSE(texture.upload(pattern(15, 16)));
    EXPECT_TRUE(texture.isEmpty());
    EXPECT_FALSE(glIsTexture(old));
}

TEST_F(TextureTest, ABitmapTheDriverRefusesFailsAndLeavesNothing) {
    GLint max = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
    // The bitmap itself must be allowed at this width, otherwise the refusal would not come from
    // the driver's limit. Adding 16 also keeps the width clear of the minimum tested above.
    ASSERT_LT(max + 16, ulk::Bitmap::kMaxSide);
    ulk::Texture texture;
    EXPECT_FALSE(texture.upload(pattern(max + 16, 1)));
    EXPECT_TRUE(texture.isEmpty());
    // The refusal is the texture's answer, not an error left for others.
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(TextureTest, LoadsFromAFileInEachFormat) {
    const ulk::Bitmap bitmap = pattern(20, 6);
    for (const char* name : {"t.png", "t.tga"}) {
        SCOPED_TRACE(name);
        const std::string file = path(name);
        ASSERT_TRUE(bitmap.save(file));
        ulk::Texture texture(file);
        ASSERT_FALSE(texture.isEmpty());
        GLint w = 0, h = 0;
        EXPECT_EQ(bytesOf(bitmap), textureBytes(texture.getName(), &w, &h));

        // The same file goes through load() on an empty texture, which reports by return value
        // where the constructor leaves only isEmpty() to ask.
        ulk::Texture loaded;
        EXPECT_TRUE(loaded.load(file));
        EXPECT_FALSE(loaded.isEmpty());
    }
    // BMP drops alpha: every pixel comes back opaque.
    const std::string bmp = path("t.bmp");
    ASSERT_TRUE(bitmap.save(bmp));
    ulk::Texture texture(bmp);
    ASSERT_FALSE(texture.isEmpty());
    GLint w = 0, h = 0;
    const std::vector<unsigned char> bytes = textureBytes(texture.getName(), &w, &h);
    std::vector<unsigned char> want = bytesOf(bitmap);
    // Alpha is the fourth byte of each pixel, hence start 3 and step 4: the pixel at x = 19 was
    // saved with alpha 236 and is expected back as 255.
    for (size_t i = 3; i < want.size(); i += 4) want[i] = 255;
    EXPECT_EQ(want, bytes);
}

TEST_F(TextureTest, AFileThatDoesNotLoadLeavesTheTextureEmpty) {
    const std::string missing = path("missing.png");
    ulk::Texture texture(missing);
    EXPECT_TRUE(texture.isEmpty());
    EXPECT_FALSE(texture.load(missing));

    // Here the file exists and opens, so the failure has to come from its contents and not from
    // the path.
    const std::string garbage = path("garbage.png");
    FILE* f = std::fopen(garbage.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fputs("not an image at all", f);
    std::fclose(f);
    ulk::Texture bad(garbage);
    EXPECT_TRUE(bad.isEmpty());

    // A file too narrow for a texture loads as a bitmap but is refused.
    const std::string narrow = path("narrow.tga");
    ASSERT_TRUE(pattern(8, 8).save(narrow));
    ulk::Texture small(narrow);
    EXPECT_TRUE(small.isEmpty());
}

TEST_F(TextureTest, BindAppliesTheSettingsAndAnEmptyTextureBindsZero) {
    ulk::Texture empty;
    glBindTexture(GL_TEXTURE_2D, 0);
    empty.bind();
    EXPECT_EQ(0, boundTexture());

    ulk::Texture texture;
    ASSERT_TRUE(texture.upload(pattern(16, 16)));
    // The settings are changed after the upload and read back after bind(), so they need not be
    // known when the texture is created.
    texture.setWrap(GL_REPEAT, GL_MIRRORED_REPEAT);
    texture.setFilter(GL_NEAREST, GL_NEAREST);
    texture.setEnvMode(GL_ADD);
    texture.bind();
    EXPECT_EQ(static_cast<GLint>(texture.getName()), boundTexture());
    const struct {
        GLenum name;
        GLint want;
    } params[] = {{GL_TEXTURE_WRAP_S, GL_REPEAT},
                  {GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT},
                  {GL_TEXTURE_MAG_FILTER, GL_NEAREST},
                  {GL_TEXTURE_MIN_FILTER, GL_NEAREST}};
    for (const auto& c : params) {
        GLint p = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, c.name, &p);
        EXPECT_EQ(c.want, p) << c.name;
    }
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(GL_ADD, mode);
    // GL's own default environment colour is all zeros, so reading white proves that bind() sets
    // it.
    GLfloat color[4] = {0, 0, 0, 0};
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, color);
    EXPECT_EQ((std::vector<float>{1, 1, 1, 1}), std::vector<float>(color, color + 4));
    texture.unbind();
    EXPECT_EQ(0, boundTexture());
    // The environment mode belongs to the texture unit, not to the texture object, so unbind()
    // alone would leave GL_ADD behind for later drawing.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

TEST_F(TextureTest, DefaultsAndRelease) {
    ulk::Texture texture;
    EXPECT_TRUE(texture.isEmpty());
    EXPECT_EQ(GL_RGBA, texture.getInternalFormat());
    ASSERT_TRUE(texture.upload(pattern(16, 2)));
    // The defaults bind as clamp-to-edge, linear, modulate.
    texture.bind();
    GLint p = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &p);
    EXPECT_EQ(GL_CLAMP_TO_EDGE, p);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &p);
    EXPECT_EQ(GL_LINEAR, p);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &p);
    EXPECT_EQ(GL_MODULATE, p);
    texture.unbind();
    // The name must be taken before release(), since it is needed afterwards to ask the driver
    // whether the object is gone.
    const GLuint name = texture.getName();
    texture.release();
    EXPECT_TRUE(texture.isEmpty());
    EXPECT_FALSE(glIsTexture(name));
    texture.release();  // twice is harmless
}

}  // namespace
