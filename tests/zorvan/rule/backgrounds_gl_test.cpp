// The four backgrounds drawn for real into a 640 x 480 target, with the
// shader passes on and off.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ulk/Bitmap.h"
#include "ulk/FrameBufferObject.h"
#include "ulk/Light.h"
#include "zorvan/actors/support/GLScene.h"
#include "zorvan/core/Config.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Object.h"
#include "zorvan/core/Team.h"
#include "zorvan/rule/DeathmatchBackground.h"
#include "zorvan/rule/HordeBackground.h"
#include "zorvan/rule/LineTexture.h"
#include "zorvan/rule/TeamFortressBackground.h"
#include "zorvan/rule/TitleBackground.h"
#include "zorvan/rule/support/BackgroundKit.h"

using namespace zorvan;
using namespace zorvan::bgtest;
using zorvan::test::GLStateSnapshot;
namespace horde = zorvan::rule::horde;
namespace deathmatch = zorvan::rule::deathmatch;
namespace team_fortress = zorvan::rule::team_fortress;

namespace {

// The pixel thresholds below are fractions of this size: kW * kH / 50 is 6144 of 307200 pixels.
constexpr int kW = 640, kH = 480;

// One background behind a common face: step it, draw it, look inside.
struct Subject {
    // The closures hold the raw background pointer, so a Subject must not be used after its
    // background is gone.
    std::function<void()> update;
    std::function<void()> draw;
    // Points into the background itself and is not owned.
    BackgroundPasses* passes;
    // Reads the lists at call time, so the order is the one left by the last update, and blocks
    // without a texture yield null.
    std::function<std::vector<LineTexture*>()> textures;  // of every block, in list order
};

// The pointers are borrowed from the blocks' own references; nothing here keeps a texture alive.
template <typename T>
std::vector<LineTexture*> texturesOf(const std::vector<boost::intrusive_ptr<T>>& blocks) {
    std::vector<LineTexture*> out;
    for (const auto& b : blocks) out.push_back(b->texture.get());
    return out;
}

Subject subjectOf(horde::Background* bg) {
    return {[bg] { bg->onUpdate(nullptr); }, [bg] { bg->draw(); }, &bg->passes,
            [bg] { return texturesOf(bg->blocks); }};
}
Subject subjectOf(deathmatch::Background* bg) {
    return {[bg] { bg->onUpdate(nullptr); }, [bg] { bg->draw(); }, &bg->passes,
            [bg] { return texturesOf(bg->blocks); }};
}
// The right wall fills indices 0 to 249 and the left wall 250 to 499, which the texture checks
// rely on.
Subject subjectOf(team_fortress::Background* bg) {
    return {[bg] { bg->onUpdate(nullptr); }, [bg] { bg->draw(); }, &bg->passes, [bg] {
                std::vector<LineTexture*> all = texturesOf(bg->rightWall);
                std::vector<LineTexture*> left = texturesOf(bg->leftWall);
                all.insert(all.end(), left.begin(), left.end());
                return all;
            }};
}
// The title background advances through step(), where the stage backgrounds take onUpdate with a
// null message.
Subject subjectOf(title::Background* bg) {
    return {[bg] { bg->step(); }, [bg] { bg->draw(); }, &bg->passes, [bg] { return texturesOf(bg->blocks); }};
}

struct Picture {
    ulk::Bitmap bitmap;
    int lit = 0;                 // pixels brighter than black
    // Channel sum divided by 16, so at most 48 levels (765 / 16 = 47); tiny rounding differences
    // mostly fall into one level.
    std::set<int> levels;        // distinct brightness levels, coarsely
    uint64_t red = 0, blue = 0;  // channel sums
};

// Draws into an off-screen canvas and puts back the configuration flags that the tests change.
class BackgroundGL : public zorvan::test::GLScene {
protected:
    // The base set-up comes first because the GL calls after it need a current context. The flags
    // are saved before any test can overwrite them.
    void SetUp() override {
        GLScene::SetUp();
        Config& c = getConfig();
        shader_ = c.shader;
        simplebg_ = c.simplebg;
        npot_ = c.nonPowerOfTwo;
        // 640 x 480 is not a power of two in either direction.
        c.nonPowerOfTwo = true;
        canvas_.reset(new ulk::FrameBufferObject(kW, kH, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                                                 ulk::FrameBufferObject::NonPowerOfTwo::Available));
        canvas_->enable();
        // Known matrices to start from, with modelview left as the current mode.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    // Runs in reverse order of SetUp: the canvas is released while the context can still be used,
    // and the base goes last.
    void TearDown() override {
        canvas_->disable();
        canvas_.reset();
        Config& c = getConfig();
        c.shader = shader_;
        c.simplebg = simplebg_;
        c.nonPowerOfTwo = npot_;
        GLScene::TearDown();
    }
    // Both flags count together: the tests expect the passes only with shader on and simplebg off.
    void setShaders(bool shader, bool simplebg) {
        getConfig().shader = shader;
        getConfig().simplebg = simplebg;
    }
    // Clears the canvas, draws, checks the GL state came back, reads it.
    Picture drawAndRead(const Subject& s, const std::string& shot) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Taken after the clear, so that the clear colour set above is part of both snapshots and
        // not reported as a change made by the drawing.
        const GLStateSnapshot before = GLStateSnapshot::take();
        s.draw();
        const GLStateSnapshot after = GLStateSnapshot::take();
        zorvan::test::expectSameState(before, after, shot.c_str());
        // Checked apart from the comparison: fog that was already on before the drawing would pass
        // as an unchanged state.
        EXPECT_FALSE(glIsEnabled(GL_FOG)) << shot;
        // GL keeps an error flag until it is asked for, so a failure in an earlier call also shows
        // up here.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << shot;
        return read(shot);
    }
    Picture read(const std::string& shot) {
        Picture p;
        // With four bytes per pixel each row is a multiple of GL's default pack alignment of 4, so
        // the rows follow each other without padding.
        std::vector<unsigned char> rgba(kW * kH * 4);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        p.bitmap.resize(kW, kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                // GL delivers the bottom row first, while the bitmap starts at the top: y = 0
                // takes row 479 of the buffer.
                const unsigned char* q = &rgba[((kH - 1 - y) * kW + x) * 4];
                p.bitmap(x, y) = ulk::RGBA<unsigned char>{q[0], q[1], q[2], 255};
                const int b = q[0] + q[1] + q[2];
                // The small margin keeps near-black pixels out: (2, 2, 2) sums to 6 and is not
                // counted, (3, 2, 2) is.
                if (b > 6) ++p.lit;
                p.levels.insert(b / 16);
                p.red += q[0];
                p.blue += q[2];
            }
        // ZORVAN_BG_SHOTS=folder keeps a picture of each drawing.
        if (const char* folder = std::getenv("ZORVAN_BG_SHOTS"))
            p.bitmap.save(std::string(folder) + "/" + shot + ".png");
        return p;
    }
    // Takes GL window coordinates, with y counted from the bottom. A pixel that nothing wrote to
    // reads 1.0, the default clear depth.
    static float depthAt(int x, int y) {
        float d = 0;
        glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &d);
        return d;
    }

    std::unique_ptr<ulk::FrameBufferObject> canvas_;
    bool shader_ = false, simplebg_ = false, npot_ = false;
};

// Each background past its fade, with shaders off and then on.
TEST_F(BackgroundGL, EveryBackgroundDrawsWithAndWithoutShaders) {
    // Declared before the backgrounds and teams, which are created inside a running match. The
    // stage backgrounds are never deleted by the tests.
    BgMatch game;
    Team* first = new Team();
    first->addPlayer(1);
    new Team();
    // Session 1 is in the first team, which makes the right wall of team fortress the red one.
    game.localSID = 1;
    // A spread of match draws for the walls.
    for (int i = 0; i < 997; ++i) game.script.push_back(static_cast<float>((i * 613) % 997) / 997.0f);
    std::unique_ptr<title::Background> titleBg(createTitleBackground());
    // The match's light, which is on while the game draws.
    ulk::Light matchLight;
    // With w = 1 GL treats this as a point in space, not as a direction.
    matchLight.setPosition(ulk::vector4(1000, 2000, 1000, 1));
    matchLight.enable();
    struct Case {
        const char* name;
        Subject subject;
        // Number of blocks expected; 500 is two walls of 250 and also marks the team fortress case
        // in the checks below.
        size_t blocks;
    } cases[] = {
        {"horde", subjectOf(new horde::Background()), 400},
        {"deathmatch", subjectOf(new deathmatch::Background()), 400},
        {"team_fortress", subjectOf(new team_fortress::Background()), 500},
        {"title", subjectOf(titleBg.get()), 400},
    };
    for (Case& c : cases) {
        // The black cover of the stage backgrounds is gone after 61 updates, so 70 leave the
        // picture open.
        for (int i = 0; i < 70; ++i) c.subject.update();

        // The plain and simplebg drawings must come before the shader one, because both check that
        // no passes have been created yet.
        setShaders(false, false);
        const Picture plain = drawAndRead(c.subject, std::string(c.name) + "_plain");
        EXPECT_FALSE(c.subject.passes->isCreated()) << c.name;
        EXPECT_GT(plain.lit, kW * kH / 50) << c.name << ": lit cubes";
        EXPECT_GT(plain.levels.size(), 3u) << c.name << ": shaded, not flat";
        for (LineTexture* t : c.subject.textures()) ASSERT_EQ(t, nullptr) << c.name;

        setShaders(true, true);
        // The picture itself is not needed; the call still checks GL state and errors.
        drawAndRead(c.subject, std::string(c.name) + "_simplebg");
        EXPECT_FALSE(c.subject.passes->isCreated()) << c.name << ": simplebg keeps the plain drawing";

        setShaders(true, false);
        // This first drawing with shaders creates the passes and hands the line textures to the
        // blocks.
        Picture shaded = drawAndRead(c.subject, std::string(c.name) + "_shader_first");
        ASSERT_TRUE(c.subject.passes->isCreated()) << c.name;
        // Line textures went round the lists in their order of the moment.
        const std::vector<LineTexture*> textures = c.subject.textures();
        // The textures were listed before this loop because updates sort the blocks by depth,
        // after which an index no longer tells the order in which textures were handed out.
        for (int frame = 0; frame < 8; ++frame) {
            c.subject.update();
            shaded = drawAndRead(c.subject, std::string(c.name) + "_shader");
        }
        EXPECT_GT(shaded.lit, plain.lit / 2) << c.name;
        EXPECT_GT(shaded.levels.size(), 5u) << c.name;
        EXPECT_NE(shaded.red + shaded.blue, plain.red + plain.blue) << c.name << ": the passes add to the picture";
        // The blue-tinted glow and the blue base colours dominate; in team
        // fortress the local team's wall is red.
        if (c.blocks == 400) {
            EXPECT_GT(shaded.blue, shaded.red) << c.name;
        }

        // An assertion that stops the test, since fixed indices are read below.
        ASSERT_EQ(textures.size(), c.blocks) << c.name;
        std::map<LineTexture*, int> uses;
        for (size_t i = 0; i < textures.size(); ++i) {
            ASSERT_NE(textures[i], nullptr) << c.name;
            ++uses[textures[i]];
        }
        // The blocks share four textures instead of owning one each.
        EXPECT_EQ(uses.size(), 4u) << c.name;
        // Block i gets texture i % 4, so block 5 has texture 1. The count restarts for the second
        // wall: the last of 500 blocks is number 249 of the left wall and has texture 249 % 4 = 1,
        // while the last of 400 has 399 % 4 = 3.
        EXPECT_EQ(textures[0], c.subject.passes->lineTextures[0].get()) << c.name;
        EXPECT_EQ(textures[5], c.subject.passes->lineTextures[1].get()) << c.name;
        EXPECT_EQ(textures[c.blocks - 1], c.subject.passes->lineTextures[(c.blocks == 500 ? 249 : 399) % 4].get())
            << c.name;
        // 400 blocks divide evenly, 100 to a texture; a wall of 250 does not.
        if (c.blocks == 400) {
            for (const auto& u : uses) EXPECT_EQ(u.second, 100) << c.name;
        }
    }
    matchLight.disable();
}

TEST_F(BackgroundGL, FadeCoverAndDepthClear) {
    BgMatch game;
    setShaders(false, false);
    deathmatch::Background* bg = new deathmatch::Background();
    const Subject s = subjectOf(bg);
    // Drawn without a single update, while the cover is still fully opaque.
    const Picture covered = drawAndRead(s, "deathmatch_covered");
    EXPECT_EQ(covered.lit, 0) << "a new background is all black";
    // Objects drawn after a stage background must not be hidden by its cubes, hence the far value
    // even at the centre.
    EXPECT_EQ(depthAt(320, 240), 1.0f) << "the stage background leaves no depth behind";
    // Thirty updates bring the cover to about half.
    for (int i = 0; i < 30; ++i) s.update();
    const Picture half = drawAndRead(s, "deathmatch_half");
    // Continues the count to 61, the update that ends the fade.
    for (int i = 30; i < 61; ++i) s.update();
    const Picture open = drawAndRead(s, "deathmatch_open");
    EXPECT_GT(half.lit, 0);
    // Compares sums, not lit pixels, because a half-transparent cover darkens pixels without
    // making them all black.
    EXPECT_GT(open.red + open.blue, half.red + half.blue);
    EXPECT_EQ(depthAt(320, 240), 1.0f);
}

TEST_F(BackgroundGL, TitleKeepsDepthAndFreesItsLight) {
    setShaders(false, false);
    const int32_t live = getLiveObjectCount();
    // Declared outside the block so that the number can be compared after the background is
    // destroyed.
    GLenum slot = 0;
    {
        std::unique_ptr<title::Background> bg(createTitleBackground());
        slot = bg->light.getLightNumber();
        EXPECT_NE(slot, 0u);
        bg->step();
        const Picture p = drawAndRead(subjectOf(bg.get()), "title_depth");
        EXPECT_GT(p.lit, 0);
        EXPECT_FALSE(glIsEnabled(slot)) << "its light is off after drawing";
        // Somewhere a cube wrote its depth.
        bool written = false;
        // Samples every eighth pixel, 80 x 60 points at most, and stops at the first one closer
        // than the far value.
        for (int y = 0; y < kH && !written; y += 8)
            for (int x = 0; x < kW && !written; x += 8) written = depthAt(x, y) < 1.0f;
        EXPECT_TRUE(written);
    }
    EXPECT_EQ(getLiveObjectCount(), live);
    // Gets the same number only if destroying the background released its light.
    ulk::Light again;
    EXPECT_EQ(again.getLightNumber(), slot) << "the slot was given back";
}

TEST_F(BackgroundGL, LineTexturePattern) {
    const GLStateSnapshot before = GLStateSnapshot::take();
    LineTexture* raw = new LineTexture();
    boost::intrusive_ptr<LineTexture> t(raw);
    // Building the texture renders into its own target, so the caller's GL state has to be put
    // back by the constructor.
    zorvan::test::expectSameState(before, GLStateSnapshot::take(), "line texture");
    EXPECT_EQ(t->target->getWidth(), 128);
    EXPECT_EQ(t->target->getHeight(), 64);
    std::vector<unsigned char> rgba(128 * 64 * 4);
    glBindTexture(GL_TEXTURE_2D, t->getTexture());
    // Reads the stored texture itself, alpha included, instead of a drawing made with it.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    int opaque = 0, colored = 0;
    for (int i = 0; i < 128 * 64; ++i) {
        if (rgba[i * 4 + 3] > 128) ++opaque;
        // Colour is summed without alpha, so an opaque black texel does not count.
        if (rgba[i * 4] + rgba[i * 4 + 1] + rgba[i * 4 + 2] > 0) ++colored;
    }
    // The top edge alone is 128 texels wide.
    EXPECT_GT(opaque, 128) << "five lines of at least the top edge";
    EXPECT_LT(opaque, 128 * 64 / 2) << "mostly transparent";
    EXPECT_EQ(colored, 0) << "black lines on transparent black";
    // Every line starts at the top left corner (texture row 63 is the top).
    EXPECT_GT(rgba[(63 * 128 + 1) * 4 + 3], 128);
}

// Without loose files the resource manager takes the shaders from the
// archive, and every program links from there too.
TEST_F(BackgroundGL, ShadersLinkFromTheArchive) {
    namespace fs = std::filesystem;
    // The current folder belongs to the whole process, so it has to be restored for the tests that
    // run later.
    const fs::path home = fs::current_path();
    const fs::path folder = zorvantest::makeTempFolder("bgarchive");
    fs::create_directories(folder / "resource");
    // Only the archive is copied; with no shader files beside it, a successful load must have come
    // from the archive.
    fs::copy_file(home / "resource" / "resource.qrb", folder / "resource" / "resource.qrb");
    fs::current_path(folder);
    {
        // Created after the change of folder, and destroyed at the end of this block, before the
        // folder is removed.
        boost::intrusive_ptr<IResource> resource = createResource(ResourceOptions());
        // Vertex shader, scene fragment shader and glow fragment shader of each background; null
        // where no separate glow shader is tested.
        const char* programs[3][3] = {{"horde.vsh", "horde.fsh", "glow.fsh"},
                                      {"deathmatch.vsh", "deathmatch.fsh", "title_glow.fsh"},
                                      {"team.vsh", "team.fsh", nullptr}};
        for (const auto& names : programs) {
            boost::intrusive_ptr<ulk::ProgramObject> scene(new ulk::ProgramObject());
            EXPECT_NO_THROW({
                scene->attach(resource->getVertexShader(names[0]));
                scene->attach(resource->getFragmentShader(names[1]));
                scene->link();
            }) << names[0];
            if (!names[2]) continue;
            // Linked from a fragment shader alone, leaving the vertex stage to GL's fixed
            // function.
            boost::intrusive_ptr<ulk::ProgramObject> glow(new ulk::ProgramObject());
            EXPECT_NO_THROW({
                glow->attach(resource->getFragmentShader(names[2]));
                glow->link();
            }) << names[2];
        }
        EXPECT_THROW(resource->getFragmentShader("nothing.fsh"), Error);
    }
    // Step out of the temporary folder before deleting it.
    fs::current_path(home);
    fs::remove_all(folder);
}

}  // namespace
