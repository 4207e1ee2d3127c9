/*
 * Draws ships in a live OpenGL context through a recording resource manager, to check how the
 * ship's body is fetched and placed. Drawing asks the installed manager for the cube, then binds,
 * draws and unbinds it under the ship's matrix. The manager is global state and the cube is kept
 * between draws, so the tests look at when it is fetched again.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <boost/intrusive_ptr.hpp>
#include <string>

#include "zorvan/actors/ActorServices.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/support/MediaContext.h"
#include "zorvan/core/support/TestMatch.h"
#include "support/Ship.h"

using namespace zorvan;
using namespace zorvan::test;

namespace {

// Notes how it is drawn and the model-view matrix at the draw.
class CubeModel : public IVertexBufferObject {
public:
    void bind() override { log += "bind "; }
    // There is no space after this word, so one draw logs "bind draw unbind" and the next starts
    // directly behind it.
    void unbind() override { log += "unbind"; }
    void* lock() override { return nullptr; }
    void unlock() override {}
    void draw() override {
        log += "draw ";
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    }
    std::string log;
    float modelview[16];
};

// Only the vertex buffers; counts the look-ups.
class Models : public IResource {
public:
    Models() : cube(new CubeModel()) {}
    boost::intrusive_ptr<ulk::Texture> getTexture(const std::string&) override { return nullptr; }
    boost::intrusive_ptr<IVertexBufferObject> getVertexBuffer(const std::string& name) override {
        // Counted before the name is checked, so a request for something other than the cube would
        // show up too.
        ++lookups;
        return name == "cube" ? cube : nullptr;
    }
    boost::intrusive_ptr<ulk::VertexShader> getVertexShader(const std::string&) override { return nullptr; }
    boost::intrusive_ptr<ulk::FragmentShader> getFragmentShader(const std::string&) override { return nullptr; }
    boost::intrusive_ptr<IMusic> getMusic(const std::string&) override { return nullptr; }
    boost::intrusive_ptr<ISound> getSound(const std::string&) override { return nullptr; }

    boost::intrusive_ptr<CubeModel> cube;
    int lookups = 0;
};

class PointCollisionDraw : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // Skipping in SetUp leaves out the test body, so a machine that cannot open a context
        // reports a skip rather than a failure. TearDown still runs and makes no GL calls.
        if (!zorvantest::openGL(&error)) GTEST_SKIP() << error;
        glMatrixMode(GL_MODELVIEW);
        // Starting from the identity makes the translation seen at the draw the ship's own, and a
        // zero afterwards proof that the matrix was restored.
        glLoadIdentity();
    }
    void TearDown() override { setActorResource(nullptr); }

    TestMatch game;
};

TEST_F(PointCollisionDraw, TheBodyIsTheSharedCubeLookedUpOnce) {
    boost::intrusive_ptr<Models> models(new Models());
    setActorResource(models);
    Ship* s = new Ship();
    s->setBox(ulk::Box(ulk::vector4(5, 5, 5, 1)));
    s->setPosition(ulk::vector4(10, 20, 30, 1));
    Ship* t = new Ship();
    for (int i = 0; i < 3; ++i) {
        s->draw();
        t->draw();
    }
    // Two ships drawn three times each cause one look-up, so the cube is shared between ships and
    // not kept by each of them.
    EXPECT_EQ(1, models->lookups);
    std::string sixDraws;
    for (int i = 0; i < 6; ++i) sixDraws += "bind draw unbind";
    EXPECT_EQ(sixDraws, models->cube->log);
    // Drawn under the model matrix, which is restored afterwards.
    s->draw();
    // OpenGL stores matrices by column, which puts the x, y and z translation in elements 12, 13
    // and 14.
    EXPECT_FLOAT_EQ(10, models->cube->modelview[12]);
    EXPECT_FLOAT_EQ(20, models->cube->modelview[13]);
    EXPECT_FLOAT_EQ(30, models->cube->modelview[14]);
    float after[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    EXPECT_FLOAT_EQ(0, after[12]);
}

TEST_F(PointCollisionDraw, AReplacedManagerIsAskedAgain) {
    // Made before a manager is installed, which works because the cube is asked for when drawing
    // and not on construction.
    Ship* s = new Ship();
    boost::intrusive_ptr<Models> first(new Models());
    setActorResource(first);
    s->draw();
    boost::intrusive_ptr<Models> second(new Models());
    setActorResource(second);
    // The test gives up its own reference to the first manager, and the next draw must go to the
    // second one.
    first.reset();
    s->draw();
    EXPECT_EQ(1, second->lookups);
    EXPECT_EQ("bind draw unbind", second->cube->log);
}

TEST_F(PointCollisionDraw, WithoutAResourceManagerDrawingIsAnError) {
    // Tests normally share a process, so a cube may have been fetched earlier; drawing must throw
    // all the same.
    setActorResource(nullptr);
    Ship* s = new Ship();
    EXPECT_THROW(s->draw(), Error);
}

}  // namespace
