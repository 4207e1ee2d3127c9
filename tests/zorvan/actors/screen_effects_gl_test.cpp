// Bloom and the blue trail through real frame-buffer objects and shaders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "zorvan/actors/Bloom.h"
#include "zorvan/actors/BlueBlur.h"
#include "zorvan/actors/support/GLScene.h"
#include "zorvan/actors/ActorServices.h"
#include "zorvan/core/Config.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Resource.h"
#include "zorvan/core/FrameBuffer.h"
#include "zorvan/core/GameFunctions.h"
#include "zorvan/core/support/TestMatch.h"

namespace fs = std::filesystem;
using namespace zorvan;
using namespace zorvan::test;

namespace {

// A stand-in for the game's blur shader: passes the texture through, so
// the bloom adds the frame back at the composite's strength.
const char* const kBloomShader =
    "uniform sampler2D tex;\n"
    "uniform float width;\n"
    "uniform float height;\n"
    "uniform int pass;\n"
    "void main() {\n"
    "    vec4 c = texture2D(tex, gl_TexCoord[0].st);\n"
    "    float k = (pass > 0 && width > 0.0 && height > 0.0) ? 1.0 : 0.5;\n"
    "    gl_FragColor = c * gl_Color * k;\n"
    "}\n";

// Until a test fills copy, getBackBuffer() hands out null, so a test that draws bloom has to
// capture a frame first. The trail test leaves it null.
class CopyMatch : public TestMatch {
public:
    IFrameBuffer* getBackBuffer() override { return copy.get(); }
    std::unique_ptr<FrameBuffer> copy;
};

// Draws a white square in the middle of the screen.
class Painter : public Probe {
public:
    void draw() override {
        // With lighting or texturing on, plain white might not be what reaches the screen. The
        // quad runs from (240, 180) to (400, 300), centred on (320, 240); the tests look for it at
        // window pixel (32, 32) and expect black at (2, 2).
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glColor4f(1, 1, 1, 1);
        drawScreenQuad(ulk::vector2(0, 0), ulk::vector2(1, 1), ulk::vector2(240, 180), ulk::vector2(400, 300));
    }
};

// The configuration is shared, so SetUp() saves the two values bloom depends on and turns them on,
// and TearDown() puts them back even when a test failed. The shader is written into a temporary
// folder, but the current directory stays as it is; a bloom test moves there just around its draw
// call.
class ScreenEffectsGL : public GLScene {
protected:
    void SetUp() override {
        GLScene::SetUp();
        Config& c = getConfig();
        shader_ = c.shader;
        bloom_ = c.bloom;
        c.shader = true;
        c.bloom = 1.0f;
        home_ = fs::current_path();
        folder_ = zorvantest::makeTempFolder("bloom");
        fs::create_directories(fs::path(folder_) / "resource");
        std::ofstream(fs::path(folder_) / "resource" / "bloom.fsh") << kBloomShader;
    }
    void TearDown() override {
        // Leave the folder before removing it: a test that stopped early may still be in it, and
        // some systems refuse to delete the current directory.
        fs::current_path(home_);
        fs::remove_all(folder_);
        getConfig().shader = shader_;
        getConfig().bloom = bloom_;
        GLScene::TearDown();
    }
    // Reads every second pixel both ways, 32 by 32 samples, so a lone lit pixel at an odd
    // coordinate is missed.
    int litPixels() {
        int lit = 0;
        for (int y = 0; y < 64; y += 2)
            for (int x = 0; x < 64; x += 2) lit += brightness(x, y) > 0;
        return lit;
    }

    CopyMatch game;
    bool shader_;
    float bloom_;
    fs::path home_;
    std::string folder_;
};

TEST_F(ScreenEffectsGL, BloomAddsTheBrightPartsBackAndHandsTheStateBack) {
    (new Painter())->draw();
    // Once clear() has run, the painted square survives only in this copy, so light seen later at
    // the centre comes from bloom and not from the painter.
    game.copy.reset(new FrameBuffer(GL_BACK, true));
    game.copy->copy();
    clear();
    // The painter left lighting off. Turning it on before the snapshot means that bloom, if it
    // switches lighting off, has to switch it on again to pass.
    glEnable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);

    Bloom* bloom = new Bloom();
    fs::current_path(folder_);
    const GLStateSnapshot before = GLStateSnapshot::take();
    bloom->draw();
    const GLStateSnapshot after = GLStateSnapshot::take();
    fs::current_path(home_);
    expectSameState(before, after, "bloom");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    ASSERT_TRUE(bloom->isBuilt());
    // Starting from bloom's default 240 by 180, each level halves the one before: 120 by 90, 60 by
    // 45, then 30 by 22, where 22.5 loses its fraction.
    const int expected[3][2] = {{120, 90}, {60, 45}, {30, 22}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bloom->levelTarget[i]->getRequestedWidth(), expected[i][0]);
        EXPECT_EQ(bloom->levelTarget[i]->getRequestedHeight(), expected[i][1]);
        EXPECT_EQ(bloom->spareTarget[i]->getRequestedWidth(), expected[i][0]);
    }
    EXPECT_GT(brightness(32, 32), 0);   // where the square was
    EXPECT_EQ(brightness(2, 2), 0);     // far from it
}

TEST_F(ScreenEffectsGL, TrailShowsBlueAndFadesWithoutNewObjects) {
    BlueBlur* blur = BlueBlur::getInstance();
    Painter* ship = new Painter();
    blur->add(ship);
    const GLStateSnapshot before = GLStateSnapshot::take();
    blur->draw();
    expectSameState(before, GLStateSnapshot::take(), "blue trail");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const uint32_t p = pixel(32, 32);
    EXPECT_GT((p >> 16) & 0xFF, 150u);  // blue
    EXPECT_LT(p & 0xFF, 60u);           // little red
    EXPECT_EQ(brightness(2, 2), 0);

    // Next frame, nothing added: the old trail, darker, and a little wider.
    blur->onUpdate(nullptr);
    // onUpdate() has emptied the object list and the window is cleared before each draw, so blue
    // at the centre can come just from the image the trail keeps between draws. After twenty
    // rounds it must be darker than at first.
    for (int i = 0; i < 20; ++i) {
        clear();
        blur->draw();
    }
    const uint32_t q = pixel(32, 32);
    EXPECT_LT((q >> 16) & 0xFF, (p >> 16) & 0xFF);
}

}  // namespace

namespace {

TEST_F(ScreenEffectsGL, MissingBloomShaderIsReportedAndDrawsNothing) {
    (new Painter())->draw();
    game.copy.reset(new FrameBuffer(GL_BACK, true));
    game.copy->copy();
    clear();
    Bloom* bloom = new Bloom();
    // A resource set without "bloom.fsh": the real manager, but that shader
    // found nowhere.
    class WithoutBloomShader : public IResource {
    public:
        explicit WithoutBloomShader(IResource* real) : real_(real) {}
        boost::intrusive_ptr<ulk::Texture> getTexture(const std::string& n) override { return real_->getTexture(n); }
        boost::intrusive_ptr<IVertexBufferObject> getVertexBuffer(const std::string& n) override {
            return real_->getVertexBuffer(n);
        }
        boost::intrusive_ptr<ulk::VertexShader> getVertexShader(const std::string& n) override {
            return real_->getVertexShader(n);
        }
        boost::intrusive_ptr<ulk::FragmentShader> getFragmentShader(const std::string& n) override {
            if (n == "bloom.fsh") throw Error(n + ": shader not found");
            return real_->getFragmentShader(n);
        }
        boost::intrusive_ptr<IMusic> getMusic(const std::string& n) override { return real_->getMusic(n); }
        boost::intrusive_ptr<ISound> getSound(const std::string& n) override { return real_->getSound(n); }

    private:
        boost::intrusive_ptr<IResource> real_;
    };
    // Held here so that installing the wrapper cannot drop the last reference, and so that the
    // same manager can be put back afterwards.
    boost::intrusive_ptr<IResource> real(getActorResource());
    setActorResource(new WithoutBloomShader(real.get()));
    fs::remove(fs::path(folder_) / "resource" / "bloom.fsh");
    fs::current_path(folder_);
    const GLStateSnapshot before = GLStateSnapshot::take();
    ::testing::internal::CaptureStderr();
    // The shader error must not escape from draw(): its text goes to stderr, bloom stays unbuilt,
    // and the GL state is handed back on this path too.
    EXPECT_NO_THROW(bloom->draw());
    const std::string err = ::testing::internal::GetCapturedStderr();
    fs::current_path(home_);
    setActorResource(real);
    expectSameState(before, GLStateSnapshot::take(), "bloom without its shader");
    EXPECT_NE(err.find("bloom.fsh"), std::string::npos) << err;
    EXPECT_FALSE(bloom->isBuilt());
    EXPECT_EQ(litPixels(), 0);
}

}  // namespace
