// A hatch follows its seven parts until they go with it. A snapshot in
// which it holds a part that goes first (a part of another hatch, or one
// already dead) is refused whole; read anyway, the frames stepped here
// would write the released part's id (caught by the address sanitizer).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ulk/Scheduler.h"
#include "ulk/bbuffer.h"
#include "ulk/streamio.h"
#include "zorvan/actors/Gears.h"
#include "zorvan/actors/Hatch.h"
#include "zorvan/core/BoxModel.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/Globals.h"
#include "zorvan/core/Linkage.h"
#include "zorvan/core/Object.h"
#include "zorvan/core/ObjectStream.h"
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

    // A small gear, and a large and a laser gear made from its record the
    // way a stream brings them, each with its own teeth (and emitters).
    void startGears() {
        small = new SmallGear();
        step();
        large = fromRecord<LargeGear>("class zorvan::LargeGear");
        laser = fromRecord<LaserGear>("class zorvan::LaserGear");
        for (GearParts*& t : large->teeth) t = partOf<GearParts>(large);
        for (GearParts*& t : laser->teeth) t = partOf<GearParts>(laser);
        for (LaserAmp*& p : laser->amps) p = partOf<LaserAmp>(laser);
        for (int f = 0; f < 3; ++f) step();
    }
    template <typename T>
    T* fromRecord(const char* name) {
        ulk::bbuffer body;
        small->serialize(body);
        std::vector<char> bytes = body.bytes();
        bytes.resize(bytes.size() - 4 * 4);  // its tooth ids
        const uint32_t id = getObjectIdCounter() + 1;
        std::memcpy(bytes.data(), &id, 4);
        bytes.resize(bytes.size() + 6 * 4, 0);  // no teeth nor emitters yet
        ulk::bbuffer record;
        ulk::writeString(record, name);
        record.write(bytes.data(), bytes.size());
        T* gear = dynamic_cast<T*>(DeserializeObject(record));
        clearLinkageQueue();
        game->addObject(gear);
        game->getThreadSpecificMethod()->sendConstructMessage(nullptr, gear);
        return gear;
    }
    template <typename T>
    T* partOf(GameObject* gear) {
        T* part = new T();
        part->setParent(gear);
        return part;
    }
    // Reads the snapshot and steps it: refused for why, or read when why is empty.
    void expectRead(const std::vector<char>& bytes, const char* why) {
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
            EXPECT_STREQ("", why) << "read without error";
        } catch (const Error& e) {
            EXPECT_STRNE("", why) << e.what();
            if (*why) {
                EXPECT_NE(std::string(e.what()).find(why), std::string::npos) << e.what();
            }
            EXPECT_EQ(nullptr, getCurrentGame());
        }
    }

    gametest::TestFactory factory;
    std::unique_ptr<ulk::Scheduler> scheduler;
    boost::intrusive_ptr<Game> game;
    SmallHatch* a = nullptr;
    SmallHatch* b = nullptr;
    SmallGear* small = nullptr;
    LargeGear* large = nullptr;
    LaserGear* laser = nullptr;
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
        {"a box hanging from another hatch that hangs from it",
         [](HatchSnapshot& t) {
             BoxModel* box = new BoxModel();
             box->setParent(t.b);
             t.b->setParent(t.a);
             t.a->parts[0] = box;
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
        expectRead(bytes, c.why);
    }
}

// The large and laser gears only come from streams and never let go of
// their teeth or emitters: a snapshot giving one a part that goes first
// is refused like the hatch's.
TEST_F(HatchSnapshot, AGearHoldingAPartThatGoesFirstIsRefusedWhole) {
    struct Case {
        const char* name;
        void (*arrange)(HatchSnapshot&);
        const char* why;  // empty: read and stepped
    } cases[] = {
        {"its own teeth and emitters", [](HatchSnapshot&) {}, ""},
        {"a tooth already dead", [](HatchSnapshot& t) { t.killNow(t.large->teeth[2]); }, "dead while its owner lives"},
        {"a laser gear's tooth already dead", [](HatchSnapshot& t) { t.killNow(t.laser->teeth[0]); },
         "dead while its owner lives"},
        {"an emitter already dead", [](HatchSnapshot& t) { t.killNow(t.laser->amps[1]); },
         "dead while its owner lives"},
        {"a tooth of the small gear", [](HatchSnapshot& t) { t.large->teeth[0] = t.small->teeth[0]; },
         "claimed twice"},
        {"a tooth hanging from the small gear",
         [](HatchSnapshot& t) {
             GearParts* tooth = new GearParts();
             tooth->setParent(t.small);
             t.laser->teeth[1] = tooth;
         },
         "does not hang from its owner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        startGears();
        GearParts* largeTeeth[6];
        GearParts* laserTeeth[3];
        std::copy(std::begin(large->teeth), std::end(large->teeth), largeTeeth);
        std::copy(std::begin(laser->teeth), std::end(laser->teeth), laserTeeth);
        c.arrange(*this);
        const std::vector<char> bytes = snapshot();
        std::copy(std::begin(largeTeeth), std::end(largeTeeth), large->teeth);
        std::copy(std::begin(laserTeeth), std::end(laserTeeth), laser->teeth);
        expectRead(bytes, c.why);
    }
}

}  // namespace
