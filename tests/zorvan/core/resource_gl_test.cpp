// The resource manager over loose files and over the archive alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL_mixer.h>

#include <climits>
#include <cstring>
#include <functional>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <set>

#include "ulk/Bitmap.h"
#include "ulk/QRBPacker.h"
#include "ulk/biostream.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Resource.h"
#include "zorvan/core/support/MediaContext.h"

namespace fs = std::filesystem;
using zorvan::Resource;
using zorvan::ResourceOptions;

namespace {

// Small sources packed under the names glow.vert and glow.frag, so the archive test knows exactly
// what it compiles.
const char* const kVertexShader = "void main() { gl_Position = ftransform(); }\n";
const char* const kFragmentShader = "void main() { gl_FragColor = vec4(1.0, 0.5, 0.0, 1.0); }\n";

// The working directory is an input to these tests, because the manager looks for its files under
// a relative "resource" folder. Tests that need other contents move to a temporary folder, and
// TearDown moves back.
class ResourceGL : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(zorvantest::openGL(&error)) << error;
        ASSERT_TRUE(zorvantest::openAudio(&error)) << error;
        // Taken as an absolute path, so it still points at the build's files after a test has
        // changed directory.
        built_ = fs::current_path() / "resource";  // made by the build
        ASSERT_TRUE(fs::is_directory(built_));
        home_ = fs::current_path();
    }
    void TearDown() override {
        // Music and the current track are global to the process; clearing both keeps one test's
        // track from reaching the next.
        Mix_HaltMusic();
        zorvan::currentMusic = nullptr;
        // Leaves the temporary folder before it is deleted, so the process is not left in a
        // directory that no longer exists.
        fs::current_path(home_);
        if (!temp_.empty()) fs::remove_all(temp_);
    }

    // A folder holding only resource/resource.qrb, packed from the build's
    // files that pass `keep`, plus two shader sources; the test runs in it.
    void enterArchiveOnlyFolder(bool (*keep)(const std::string&)) {
        // Stored in the member at once, so TearDown removes the folder even if a later step fails.
        temp_ = zorvantest::makeTempFolder("resource");
        fs::path staging = fs::path(temp_) / "staging";
        fs::create_directories(staging);
        for (const auto& e : fs::directory_iterator(built_)) {
            std::string name = e.path().filename().string();
            // The build's own archive is left out so that it is not packed into the new one, and
            // the font is skipped whatever `keep` says.
            if (name == "resource.qrb" || name == "VL-Gothic-Regular.ttf" || !keep(name)) continue;
            fs::copy_file(e.path(), staging / name);
        }
        // The unnamed streams close at the end of their statements, so both sources are on disk
        // before the folder is packed.
        std::ofstream(staging / "glow.vert") << kVertexShader;
        std::ofstream(staging / "glow.frag") << kFragmentShader;
        fs::create_directories(fs::path(temp_) / "resource");
        std::fstream file(fs::path(temp_) / "resource" / "resource.qrb",
                          std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc);
        ulk::biostream out(file);
        // The two shaders alone would give 2, so a larger result shows that `keep` let some of the
        // build's files through.
        ASSERT_GT(ulk::packQRBFolder(staging.string(), out), 2);
        // Closing flushes the archive, which must be complete before a manager opens it by name.
        file.close();
        fs::remove_all(staging);
        fs::current_path(temp_);
    }

    // Reads the folder relative to the working directory, so enterArchiveOnlyFolder has to run
    // first. A set makes the comparison independent of the order in which the directory is listed.
    std::set<std::string> looseFiles() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator("resource")) names.insert(e.path().filename().string());
        return names;
    }

    fs::path built_, home_;
    std::string temp_;
};

bool everything(const std::string&) { return true; }
bool texturesOnly(const std::string& name) { return name.size() > 4 && name.substr(name.size() - 4) == ".png"; }

// Asks GL for the width of level 0, so the number is that of the uploaded image, whatever the
// texture object reports itself.
GLint textureWidth(ulk::Texture& t) {
    t.bind();
    GLint w = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    t.unbind();
    return w;
}

// Turns a raised Error into its text. A call that raises nothing gives "(no error)", which then
// shows in the failed comparison; exceptions of other types pass through to the test runner.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const zorvan::Error& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

TEST_F(ResourceGL, LoadsTheLooseFilesAndLeavesThemInPlace) {
    boost::intrusive_ptr<zorvan::IResource> r = zorvan::createResource(ResourceOptions{true, true});
    for (const char* name : Resource::kTextures) EXPECT_FALSE(r->getTexture(name)->isEmpty()) << name;
    for (const char* name : Resource::kSounds) {
        auto* sound = dynamic_cast<zorvan::Sound*>(r->getSound(name).get());
        ASSERT_NE(sound, nullptr);
        EXPECT_TRUE(sound->isLoaded()) << name;
    }
    // Asking twice gives the same object: textures are kept by the manager, unlike shaders, which
    // are made anew per call.
    EXPECT_EQ(r->getTexture("title.png"), r->getTexture("title.png"));
    EXPECT_TRUE(fs::is_regular_file(built_ / "flare.png"));
    EXPECT_EQ(textureWidth(*r->getTexture("explode2.png")), 1024);
}

TEST_F(ResourceGL, NamesThatWereNotPreloadedRaise) {
    boost::intrusive_ptr<zorvan::IResource> r = zorvan::createResource(ResourceOptions{true, true});
    EXPECT_EQ(errorOf([&] { r->getTexture("missing.png"); }), "missing.png: texture not found");
    EXPECT_EQ(errorOf([&] { r->getSound("missing.wav"); }), "missing.wav: sound not found");
    EXPECT_EQ(errorOf([&] { r->getVertexShader("missing.vert"); }), "missing.vert: shader not found");
    EXPECT_EQ(errorOf([&] { r->getFragmentShader("missing.frag"); }), "missing.frag: shader not found");
    // The sound names are not textures and the other way round.
    EXPECT_EQ(errorOf([&] { r->getTexture("lock.wav"); }), "lock.wav: texture not found");
    // An unknown vertex buffer gives null instead of raising, so callers have to check for it.
    EXPECT_EQ(r->getVertexBuffer("sphere"), nullptr);
}

TEST_F(ResourceGL, TheThreeVertexBuffers) {
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "vertex_buffer on" : "vertex_buffer off");
        boost::intrusive_ptr<zorvan::IResource> r = zorvan::createResource(ResourceOptions{false, on});
        struct Case {
            const char* name;
            int32_t count, stride;
            GLenum format;
            // True for "generic", which stays in memory even with the option on; the other two do
            // so only with it off.
            bool alwaysMemory;
        } cases[] = {{"plane", 4, 20, GL_T2F_V3F, false},
                     {"cube", 24, 24, GL_N3F_V3F, false},
                     {"generic", 24, 32, GL_T2F_N3F_V3F, true}};
        for (const Case& c : cases) {
            auto* vbo = dynamic_cast<zorvan::VertexBufferObject*>(r->getVertexBuffer(c.name).get());
            ASSERT_NE(vbo, nullptr) << c.name;
            EXPECT_EQ(vbo->getCount(), c.count) << c.name;
            EXPECT_EQ(vbo->getStride(), c.stride) << c.name;
            EXPECT_EQ(vbo->getFormat(), c.format) << c.name;
            EXPECT_EQ(vbo->isInMemory(), c.alwaysMemory || !on) << c.name;
        }
        // The plane's corners as laid out for the sprites.
        auto* plane = dynamic_cast<zorvan::VertexBufferObject*>(r->getVertexBuffer("plane").get());
        // Four corners of five floats. They are read from client memory or from the GL buffer,
        // depending on where the option put them, and must be the same either way.
        float back[20] = {};
        if (plane->isInMemory()) {
            std::memcpy(back, plane->lock(), sizeof back);
        } else {
            glBindBuffer(GL_ARRAY_BUFFER, plane->getBuffer());
            glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof back, back);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
        }
        // Two texture coordinates, then x, y, z. The plane lies at x = 0: u grows from 0 at z = 1
        // to 1 at z = -1, and v from 0 at y = 1 to 1 at y = -1.
        const float expected[20] = {0, 0, 0, 1, 1, 0, 1, 0, -1, 1, 1, 1, 0, -1, -1, 1, 0, 0, 1, -1};
        for (int i = 0; i < 20; ++i) EXPECT_EQ(back[i], expected[i]) << i;
    }
}

TEST_F(ResourceGL, TheArchiveAloneServesEverythingAndLeavesNoFileBehind) {
    enterArchiveOnlyFolder(everything);
    boost::intrusive_ptr<zorvan::IResource> r = zorvan::createResource(ResourceOptions{true, true});
    for (const char* name : Resource::kTextures) EXPECT_FALSE(r->getTexture(name)->isEmpty()) << name;
    for (const char* name : Resource::kSounds)
        EXPECT_TRUE(dynamic_cast<zorvan::Sound*>(r->getSound(name).get())->isLoaded()) << name;
    EXPECT_EQ(looseFiles(), std::set<std::string>{"resource.qrb"});

    // Shaders come from the archive too, a new one for every call.
    auto a = r->getVertexShader("glow.vert");
    auto b = r->getVertexShader("glow.vert");
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->isCompiled());
    EXPECT_TRUE(r->getFragmentShader("glow.frag")->isCompiled());
    EXPECT_EQ(looseFiles(), std::set<std::string>{"resource.qrb"});
}

TEST_F(ResourceGL, ALooseFileWinsOverTheArchiveAndStays) {
    enterArchiveOnlyFolder(everything);
    ulk::Bitmap small;
    // 16 wide, unlike the archived textures checked here, so the width tells which source was
    // used.
    small.resize(16, 16);
    ASSERT_TRUE(small.save("resource/flare.png"));
    boost::intrusive_ptr<zorvan::IResource> r = zorvan::createResource(ResourceOptions{false, true});
    EXPECT_EQ(textureWidth(*r->getTexture("flare.png")), 16);   // the loose one
    EXPECT_EQ(textureWidth(*r->getTexture("gravity.png")), 256);  // from the archive
    EXPECT_EQ(looseFiles(), (std::set<std::string>{"flare.png", "resource.qrb"}));
}

TEST_F(ResourceGL, APreloadFoundNowhereEndsTheStart) {
    enterArchiveOnlyFolder(texturesOnly);
    // With no sound in the archive the textures still load, and the first missing sound ends the
    // start. Once the archive is gone as well, the error names a texture, since textures come
    // first.
    EXPECT_EQ(errorOf([] { zorvan::createResource(ResourceOptions{true, true}); }),
              "explosion1.wav: sound not found");
    fs::remove("resource/resource.qrb");
    EXPECT_EQ(errorOf([] { zorvan::createResource(ResourceOptions{true, true}); }),
              "title.png: texture not found");
    // Nothing extracted is left behind by the failed starts.
    EXPECT_TRUE(looseFiles().empty());
}

// A loose texture that does not decode is kept (it draws blank) and named
// on stderr; an archive entry that does not unpack is "corrupt", not
// "not found".
TEST_F(ResourceGL, DamagedFilesAreNamedAsCorrupt) {
    enterArchiveOnlyFolder(everything);
    // Begins with a PNG signature but holds no image behind it, so the file is found and then
    // fails to decode.
    std::ofstream("resource/flare.png", std::ios::binary) << "\x89PNG\r\n\x1a\nnot really an image";
    // Has to start before the manager is created, because the message is written while the
    // textures are preloaded.
    testing::internal::CaptureStderr();
    boost::intrusive_ptr<zorvan::IResource> r = zorvan::createResource(ResourceOptions{false, true});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("resource/flare.png: texture file is corrupt"), std::string::npos) << said;
    EXPECT_TRUE(r->getTexture("flare.png")->isEmpty());
    EXPECT_FALSE(r->getTexture("gravity.png")->isEmpty());
    // Both the manager and the loose file go, so the next start has to read the archive entries.
    r.reset();
    fs::remove("resource/flare.png");

    // Spoil the deflated bytes of title.png, the first preload: its name,
    // then the two sizes, then the data.
    std::string archive;
    {
        std::ifstream in("resource/resource.qrb", std::ios::binary);
        archive.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const size_t at = archive.find("title.png");
    ASSERT_NE(at, std::string::npos);
    // Skips the 9 characters of the name and two sizes of 4 bytes, then overwrites 16 bytes of
    // data. The name and sizes stay intact, so the entry is still found and only unpacking it
    // fails.
    for (size_t i = at + 9 + 8; i < at + 9 + 8 + 16; ++i) archive[i] = static_cast<char>(0xFF);
    std::ofstream("resource/resource.qrb", std::ios::binary | std::ios::trunc) << archive;
    EXPECT_EQ(errorOf([] { zorvan::createResource(ResourceOptions{false, true}); }),
              "title.png: texture corrupt in the archive");
    EXPECT_EQ(looseFiles(), std::set<std::string>{"resource.qrb"});
}

TEST_F(ResourceGL, ANewTrackGivesUpTheOneBefore) {
    boost::intrusive_ptr<zorvan::IResource> r = zorvan::createResource(ResourceOptions{true, true});
    boost::intrusive_ptr<zorvan::IMusic> first = r->getMusic("title.ogg");
    EXPECT_EQ(first->getName(), "resource/title.ogg");
    ASSERT_TRUE(first->play(-1));
    // Playback must not depend on the caller's reference. The next getMusic makes the manager let
    // go of the track, which stops it and clears currentMusic.
    first.reset();  // the manager holds the only reference now
    EXPECT_TRUE(Mix_PlayingMusic());
    boost::intrusive_ptr<zorvan::IMusic> second = r->getMusic("vs.ogg");
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_EQ(zorvan::currentMusic, nullptr);
    EXPECT_EQ(second->getName(), "resource/vs.ogg");
    EXPECT_TRUE(second->play(-1));
    // A track that cannot be loaded is no error.
    EXPECT_FALSE(r->getMusic("none.ogg")->play(-1));
}
