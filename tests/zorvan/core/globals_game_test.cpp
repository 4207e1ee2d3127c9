/*
 * Drives the shared Globals object through a Game that really steps its objects. A solid's onStep
 * hook makes the first call to getGlobals(), because the object can be created only while the
 * frame step runs. After that, tests read and change it from outside the step.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ulk/Scheduler.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/support/GameFixtures.h"

// The globals in a real match: made by the frame step, reset by endGame,
// released with the match.
namespace zorvan {
namespace {

using gametest::FakeInputClient;
using gametest::TestSolid;

class GlobalsInAMatch : public ::testing::Test {
protected:
    void SetUp() override {
        client = std::make_shared<FakeInputClient>();
        setInputClient(client);
        scheduler.reset(new ulk::Scheduler(4));
    }
    // The match goes first, and with it the Globals it holds, so the next test starts with none.
    void TearDown() override {
        game.reset();
        scheduler.reset();
        setInputClient(nullptr);
    }
    void start(int32_t level) {
        GameSettings settings;
        settings.mode = 3;  // no rule
        settings.level = level;
        game = createGame(settings);
    }

    gametest::TestFactory factory;
    std::shared_ptr<FakeInputClient> client;
    std::unique_ptr<ulk::Scheduler> scheduler;
    boost::intrusive_ptr<Game> game;
};

TEST_F(GlobalsInAMatch, MadeByAnObjectsUpdateAndResetByEndGame) {
    start(2);
    TestSolid* s = new TestSolid(ulk::vector4(0, 0, 0, 1), 5);
    Globals* seen = nullptr;
    // The pointer is carried out of the step so the test can compare it with what the match finds
    // under the same id.
    s->onStep = [&](TestSolid&) { seen = getGlobals(); };
    game->update();
    ASSERT_NE(nullptr, seen);
    EXPECT_EQ(30, getDifficulty());
    EXPECT_EQ(seen, game->getObject(seen->getId())) << "it joined the match";

    setGlobalsBox2(ulk::Box(ulk::vector4(1000, 800, 5, 1)));
    setDifficulty(70);
    // The box and the difficulty changed above must return to their start values: 384 and -288 for
    // the box, 30 for level 2.
    game->endGame();
    EXPECT_EQ(384, getGlobalsBox2().max.x);
    EXPECT_EQ(-288, getGlobalsBox2().min.y);
    EXPECT_EQ(30, getDifficulty());

    game.reset();
    EXPECT_EQ(nullptr, Globals::peekInstance()) << "released with the match";
}

TEST_F(GlobalsInAMatch, AFirstUseAfterTheFrameStepIsRefused) {
    start(4);
    game->update();  // now drawing or the worker tasks may run
    // The refusal is an exception and leaves no half-made object behind.
    EXPECT_THROW(getGlobals(), Error);
    EXPECT_EQ(nullptr, Globals::peekInstance());

    TestSolid* s = new TestSolid(ulk::vector4(0, 0, 0, 1), 5);
    s->onStep = [](TestSolid&) { getGlobals(); };
    // The earlier refusal has no lasting effect: the same call from within a step succeeds, and
    // level 4 gives 90.
    game->update();
    EXPECT_EQ(90, getDifficulty());
}

}  // namespace
}  // namespace zorvan
