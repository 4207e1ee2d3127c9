// A hatch follows its seven parts until they go with it. A snapshot in
// which it holds a part that goes first (a part of another hatch, or one
// already dead) is refused whole; read anyway, the frames stepped here
// would write the released part's id (caught by the address sanitizer).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ulk/Scheduler.h"
#include "ulk/bbuffer.h"
#include "zorvan/actors/Hatch.h"
#include "zorvan/core/BoxModel.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/Serializer.h"
#include "zorvan/core/support/GameFixtures.cpp"
#include "zorvan/net/InputClientLocal.h"

using namespace zorvan;

namespace {

// Public: the cases arrange the match through it.
class HatchSnapshot : public ::testing::Test {
public:
    void SetUp() override { scheduler.reset(new ulk::Scheduler(2)); }
    void TearDown() override {
        game.reset();
        scheduler.reset();
        resetInputClient();
    }
    // A rule-less match with two hatches that have stepped.
    void start() {
        game.reset();
        resetInputClient();
        setInputClient(std::make_shared<InputClientLocal>("pilot", ulk::vector4(0.5f, 1, 0, 1)));
        GameSettings settings;
        settings.mode = 3;  // no rule
        settings.seed = 7;
        game = createGame(settings);
        resetGlobals();
        a = new SmallHatch(boost::intrusive_ptr<IControler>());
        b = new SmallHatch(boost::intrusive_ptr<IControler>());
        b->setPosition(ulk::vector4(200, 0, 0, 1));
        for (int f = 0; f < 3; ++f) step();
    }
    void step() {
        game->update();
        game->waitForAsyncUpdate();
    }
    std::vector<char> snapshot() {
        ulk::bbuffer out;
        game->serialize(out);
        return out.bytes();
    }
    // Killed after its step, as the collision phase kills: still listed.
    void killNow(GameObject* o) {
        game->getThreadSpecificMethod()->sendKillMessage(nullptr, o);
        o->processMessages();
    }

    gametest::TestFactory factory;
    std::unique_ptr<ulk::Scheduler> scheduler;
    boost::intrusive_ptr<Game> game;
    SmallHatch* a = nullptr;
    SmallHatch* b = nullptr;
};

TEST_F(HatchSnapshot, AHatchHoldingAPartThatGoesFirstIsRefusedWhole) {
    struct Case {
        const char* name;
        void (*arrange)(HatchSnapshot&);
        const char* why;  // empty: read and stepped
    } cases[] = {
        {"its own parts", [](HatchSnapshot&) {}, ""},
        {"its own parts, dying with it", [](HatchSnapshot& t) { t.killNow(t.a); }, ""},
        {"a part of another hatch that dies",
         [](HatchSnapshot& t) {
             t.a->parts[0] = t.b->parts[0];
             t.killNow(t.b);
         },
         "claimed twice"},
        {"a box hanging from another hatch that dies",
         [](HatchSnapshot& t) {
             BoxModel* box = new BoxModel();
             box->setParent(t.b);
             t.a->parts[0] = box;
             t.killNow(t.b);
         },
         "does not hang from its owner"},
        {"a part already dead", [](HatchSnapshot& t) { t.killNow(t.a->parts[3]); }, "dead while its owner lives"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        BoxModel* const kept = a->parts[0];
        c.arrange(*this);
        const std::vector<char> bytes = snapshot();
        a->parts[0] = kept;  // the writer's own match goes as it was made
        game.reset();
        resetInputClient();
        try {
            Deserializer in;
            in.bytes() = bytes;
            game = createGameFromStream(in);
            for (int f = 0; f < 3; ++f) {
                step();
                snapshot();
            }
            EXPECT_STREQ("", c.why) << "read without error";
        } catch (const Error& e) {
            EXPECT_STRNE("", c.why) << e.what();
            if (*c.why) {
                EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
            }
            EXPECT_EQ(nullptr, getCurrentGame());
        }
    }
}

}  // namespace
