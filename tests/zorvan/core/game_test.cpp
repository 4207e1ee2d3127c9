/*
 * Runs a real Game frame by frame with a fake input client and a scheduler, and checks when its
 * lists, grid and worker results become visible. Messages sent from a test wait in an object's
 * queue until the next update() steps that object. New objects are stepped in the frame that makes
 * them but join the lists at its end, and dead ones can be looked up by id for one frame more.
 * Results of the worker tasks are read after waitForAsyncUpdate(). The replay tests write the
 * input words by hand to steer the viewed player and the speed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ulk/Scheduler.h"
#include "ulk/bbuffer.h"
#include "zorvan/core/BoxModel.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/GameTasks.h"
#include "zorvan/core/ThreadSpecificMethod.h"
#include "zorvan/core/support/GameFixtures.h"

namespace zorvan {
namespace {

using gametest::FakeInputClient;
using gametest::TestFraction;
using gametest::TestSolid;
using ulk::vector4;

class GameTest : public ::testing::Test {
protected:
    // The input client and the scheduler are in place before createGame(), and TearDown() releases
    // the match before either of them, so the match never outlives what it was set up with.
    void SetUp() override {
        client = std::make_shared<FakeInputClient>();
        setInputClient(client);
        scheduler.reset(new ulk::Scheduler(4));
        GameSettings settings;
        settings.mode = 3;  // no rule
        settings.seed = 7;
        game = createGame(settings);
    }
    void TearDown() override {
        game.reset();
        scheduler.reset();
        setInputClient(nullptr);
    }
    // Compares addresses and doesn't look into the objects, so it also serves to ask whether a
    // dead object is still listed.
    bool inList(const std::vector<GameObject*>& list, GameObject* o) {
        for (GameObject* p : list)
            if (p == o) return true;
        return false;
    }

    gametest::TestFactory factory;
    std::shared_ptr<FakeInputClient> client;
    std::unique_ptr<ulk::Scheduler> scheduler;
    boost::intrusive_ptr<Game> game;
};

TEST_F(GameTest, SecondGameThrowsAndLeavesTheFirstCurrent) {
    try {
        // The braces matter: with parentheses the line would declare a function and no constructor
        // would run.
        Game second{GameSettings()};
        FAIL() << "a second match was made";
    } catch (const Error& e) {
        EXPECT_STREQ("Game::Game()", e.what());
    }
    EXPECT_EQ(game.get(), getCurrentGame());
    // The count is still that of the fixture's match, so the refused constructor threw before it
    // asked the factory for another.
    EXPECT_EQ(1, factory.blooms);
}

TEST_F(GameTest, FrameStepSendsInputAndCounts) {
    // The word depends on the index passed in, so each frame's input can be told apart: frame 0
    // gives 0x100 and frame 1 gives 0x101. After two updates the sender holds 0x101 as current and
    // 0x100 as previous.
    factory.words = [](int32_t i) { return static_cast<uint16_t>(i + 0x100); };
    // The fixture's match has to go first, since a second one can't be made while it is current.
    game.reset();
    GameSettings settings;
    settings.mode = 3;
    game = createGame(settings);
    client->localSID = 0;
    game->update();
    game->update();
    EXPECT_EQ(2, game->getFrame());
    EXPECT_EQ(2, client->beginFrames);
    EXPECT_EQ(2, client->advances);
    ASSERT_EQ(2u, client->sent.size());
    EXPECT_EQ(NMessage::INPUT, client->sent[1].getType());
    EXPECT_EQ(0x101u, client->sent[1].getWord(0));
    EXPECT_EQ(0x101, game->getInputStateSender()->current);
    EXPECT_EQ(0x100, game->getInputStateSender()->previous);
}

TEST_F(GameTest, PausedStepsOnlyTheClientAndStepOnceLetsOneFrameThrough) {
    TestSolid* s = new TestSolid(vector4(0, 0, 0, 1), 5);
    game->update();
    // Taken after one normal frame, so the later checks count from here and don't depend on how
    // often a new object steps in its first frame.
    const int32_t steps = s->steps;
    game->setPaused(true);
    EXPECT_TRUE(game->isPaused());
    for (int i = 0; i < 3; ++i) game->update();
    EXPECT_EQ(1, game->getFrame());
    // One normal frame and three paused ones make four client frames, while the frame number and
    // the sent input stay at one.
    EXPECT_EQ(4, client->beginFrames);
    EXPECT_EQ(1u, client->sent.size());
    EXPECT_EQ(steps, s->steps);
    EXPECT_TRUE(game->isUpdating());

    // One request lets a single frame through: the first update() below goes to frame 2, the
    // second is held again.
    game->stepOnce();
    game->update();
    game->update();
    EXPECT_EQ(2, game->getFrame());
    EXPECT_EQ(steps + 1, s->steps);
    game->setPaused(false);
    // Waiting alone is enough for isPaused(), even though the pause itself was just taken back.
    game->setWaiting(true);
    EXPECT_TRUE(game->isPaused());
}

TEST_F(GameTest, ObjectCreatedDuringTheLoopIsSteppedAndJoinsListsAtTheEnd) {
    TestSolid* parent = new TestSolid(vector4(0, 0, 0, 1), 5);
    TestSolid* child = nullptr;
    bool listedDuringStep = true;
    // Runs inside the parent's step, in the middle of the object loop. The early return keeps
    // later steps from making more children.
    parent->onStep = [&](TestSolid&) {
        if (child) return;
        child = new TestSolid(vector4(100, 0, 0, 1), 5);
        // Read at once, while the loop still runs. The child is missing here although it already
        // exists, and that is what lets the loop go on without its lists changing under it.
        const std::vector<Solid*>& solids = game->getSolids();
        listedDuringStep = std::find(solids.begin(), solids.end(), child) != solids.end();
    };
    game->update();
    ASSERT_NE(nullptr, child);
    EXPECT_FALSE(listedDuringStep);
    EXPECT_EQ(1, child->steps);
    // First message handled: its construction, then this frame's update.
    ASSERT_GE(child->types.size(), 2u);
    EXPECT_EQ(Message::kConstruct, child->types[0]);
    EXPECT_EQ(Message::kUpdate, child->types[1]);
    EXPECT_TRUE(inList(game->getDrawList(), child));
    EXPECT_TRUE(game->getNewObjects().empty());
    std::vector<GameObject*> near;
    // The query box covers x from 90 to 110, so it takes in the child at 100 and leaves out the
    // parent at 0.
    game->getObjectsInBox(near, ulk::Box(vector4(90, -10, -10, 1), vector4(110, 10, 10, 1)));
    EXPECT_EQ((std::vector<GameObject*>{child}), near);
}

TEST_F(GameTest, DeadObjectIsFoundForOneMoreFrameThenReleased) {
    TestSolid* s = new TestSolid(vector4(0, 0, 0, 1), 5);
    // The id is kept because the object is released later in the test. From then on s must not be
    // followed, and the id is the one way left to ask for it.
    const uint32_t id = s->getId();
    game->update();
    // This only queues the kill. The object is still alive until its step in the next update()
    // handles the message.
    game->getThreadSpecificMethod()->sendKillMessage(nullptr, s);
    game->update();  // dies in its step
    // The lookup by id still answers while the lists and the grid have already dropped the object,
    // so holders of an id get one frame to notice the death.
    EXPECT_EQ(s, game->getObject(id));
    EXPECT_FALSE(inList(game->getObjects(), s));
    EXPECT_FALSE(inList(game->getDrawList(), s));
    EXPECT_TRUE(game->getSolids().empty());
    std::vector<GameObject*> near;
    game->getObjectsInBox(near, ulk::Box(vector4(-10, -10, -10, 1), vector4(10, 10, 10, 1)));
    EXPECT_TRUE(near.empty());
    game->update();  // released here
    EXPECT_EQ(nullptr, game->getObject(id));
    // Id 0 names no object.
    EXPECT_EQ(nullptr, game->getObject(0));
}

// A child steps before a younger parent, so a parent that dies in its step
// reaches the child's update only in the next frame. A kill already waiting
// then drops that update, and the parent is released a frame before the
// child: the child must let go of it then, or the next snapshot (and each
// use after) reads the released parent. A parent that dies in the same frame
// as its child goes with it and stays named in the snapshot.
TEST_F(GameTest, ChildKilledBeforeItSeesItsParentDeadNeverOutlivesTheLink) {
    IThreadSpecificMethod* method = game->getThreadSpecificMethod();
    auto died = [&](GameObject* o) { return inList(game->getDiedLastFrame(), o); };
    struct Case {
        const char* name;
        bool parentDiesFirst;  // a frame before the child's kill
        bool keepsParent;
    } cases[] = {
        {"parent died the frame before", true, false},
        {"parent dies in the same frame", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order of these two lines matters: objects step in order of creation, so the child
        // made first steps ahead of its parent.
        BoxModel* child = new BoxModel();
        BoxModel* parent = new BoxModel();
        child->setParent(parent);
        game->update();
        method->sendKillMessage(nullptr, parent);
        // In the first case the parent dies in this extra frame, after the child has stepped, so
        // the child still points to it. In the second case both kills wait together and both
        // objects die in the same update().
        if (c.parentDiesFirst) {
            game->update();  // after the child's step
            ASSERT_TRUE(died(parent));
            ASSERT_FALSE(child->isDead());
            ASSERT_EQ(parent, child->getParent());
        }
        method->sendKillMessage(nullptr, child);  // ahead of its next update
        game->update();
        ASSERT_TRUE(died(child));
        // When the parent died a frame earlier, this update() releases it, so the child's link
        // must be null by now. When both died together the parent is still held for this frame and
        // the link may stay.
        EXPECT_EQ(c.keepsParent ? parent : nullptr, child->getParent());
        EXPECT_EQ(c.keepsParent, died(parent));
        ulk::bbuffer out;
        // The bytes aren't compared. Writing the snapshot follows the links of the dead objects,
        // which is the access under test.
        game->serialize(out);
        game->update();  // the child goes
        ASSERT_FALSE(died(child));
        // A second snapshot, taken once the child has been released, must not reach it either.
        game->serialize(out);
    }
}

TEST_F(GameTest, DrawListTakesOnlyNonNegativePriorities) {
    TestFraction* piece = new TestFraction();
    TestSolid* hidden = new TestSolid(vector4(0, 0, 0, 1), 1);
    // Any value below zero keeps a solid off the draw list. It stays in the solid list, which is
    // why two solids are counted at the end.
    hidden->setPriority(-0.5f);
    TestSolid* shown = new TestSolid(vector4(0, 0, 0, 1), 1);
    game->update();
    EXPECT_EQ((std::vector<GameObject*>{shown}), game->getDrawList());
    // The index of debris belongs to the asynchronous part of the frame, so it is read after the
    // wait.
    game->waitForAsyncUpdate();
    EXPECT_EQ(1u, game->getFractionIndex().size());
    EXPECT_EQ(piece, game->getFractionIndex().getEntries()[0]->object);
    EXPECT_EQ(2u, game->getSolids().size());
}

TEST_F(GameTest, SlicesOf300Solids) {
    // The solids stand 20 apart, from x = -3000 to x = 3000, with a size of 1, so none overlap and
    // just the slicing is tested.
    for (int i = 0; i < 301; ++i) new TestSolid(vector4(static_cast<float>(i * 20 - 3000), 1000, 0, 1), 1);
    game->update();
    game->waitForAsyncUpdate();
    ASSERT_EQ(2u, game->getCollideTaskCount());
    // Slices are half-open and hold up to 300 solids: 301 solids give [0, 300) and [300, 301), so
    // no solid is skipped or taken twice.
    EXPECT_EQ(0u, game->getCollideTask(0).getBegin());
    EXPECT_EQ(300u, game->getCollideTask(0).getEnd());
    EXPECT_EQ(300u, game->getCollideTask(1).getBegin());
    EXPECT_EQ(301u, game->getCollideTask(1).getEnd());
    // Without debris no task is made for it, not even an empty one.
    EXPECT_EQ(0u, game->getFractionCollideTaskCount());
    EXPECT_EQ(2u, game->getUpdateTaskCount());
}

// Overlapping solids: the same non-zero group never collides; group 0 and
// different groups do, each pair once with opposite normals.
TEST_F(GameTest, CollisionGroups) {
    struct Case {
        uint32_t groupA, groupB;
        bool collide;
    } cases[] = {{5, 5, false}, {0, 0, true}, {5, 6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.groupA << "/" << c.groupB);
        // The two solids are 5 apart with a size of 10, so they overlap in each case and the group
        // alone decides.
        TestSolid* a = new TestSolid(vector4(0, 0, 0, 1), 10);
        TestSolid* b = new TestSolid(vector4(5, 0, 0, 1), 10);
        a->setGroup(c.groupA);
        b->setGroup(c.groupB);
        game->update();  // both enter the grid and the solid list
        game->update();  // collision of the first frame is handled now
        // The worker tasks look for collisions after the objects have stepped, so what they find
        // in one frame is handled in the next one's steps.
        game->waitForAsyncUpdate();
        game->update();
        const auto collides = [](const TestSolid* s) {
            int n = 0;
            // The comparison counts as 0 or 1, so the sum is the number of collision messages
            // handled.
            for (int32_t t : s->types) n += t == Message::kCollide;
            return n;
        };
        // Three updates give two collisions per solid: the one found in frame 1 is handled in
        // frame 2, the one found in frame 2 in frame 3.
        EXPECT_EQ(c.collide ? 2 : 0, collides(a));
        EXPECT_EQ(c.collide ? 2 : 0, collides(b));
        // The loop shares one match, so the pair has to be gone before the next case. The first
        // update() lets both die and the second releases them; otherwise they would collide with
        // the next pair at the same place.
        game->getThreadSpecificMethod()->sendKillMessage(nullptr, a);
        game->getThreadSpecificMethod()->sendKillMessage(nullptr, b);
        game->update();
        game->update();
    }
}

TEST_F(GameTest, DebrisDiesInItsOwnUpdateAndLeavesTheIndex) {
    TestFraction* piece = new TestFraction();
    // A life of 2 lasts two asynchronous updates: 2 -> 1 in the first frame, 1 -> 0 in the second.
    // The third frame handles the kill, so the count of asynchronous updates stays at 2.
    piece->setLife(2);
    game->update();
    game->waitForAsyncUpdate();
    EXPECT_EQ(1u, game->getFractionIndex().size());
    game->update();  // asyncUpdate: life 1 -> 0 sends itself a kill
    game->update();  // the kill is processed here
    game->waitForAsyncUpdate();
    EXPECT_EQ(0u, game->getFractionIndex().size());
    EXPECT_EQ(2, piece->asyncUpdates);
}

TEST_F(GameTest, ReplayControls) {
    client->replay = true;
    // Far above the 20 frames the table plays (six single ones, then 8 + 4 + 2), so the end of the
    // replay doesn't interfere.
    client->length = 1000;
    InputStateSender* input = game->getInputStateSender();
    // Works on whichever match is current in the fixture, so it can fill the second match below as
    // well.
    const auto fill = [&] {
        auto& players = game->getPlayers();
        players.push_back(new gametest::FakePlayerInfo(3, nullptr));
        players.push_back(new gametest::FakePlayerInfo(5, nullptr));
        players.push_back(new gametest::FakePlayerInfo(9, nullptr));
    };
    fill();
    struct Case {
        uint16_t prev, cur;
        int32_t to, frames;
    } cases[] = {
        {0x01, 0x00, 3, 1},  // up released, SID 0 unknown: the first
        {0x01, 0x00, 5, 1},  // next
        {0x01, 0x00, 9, 1},
        {0x01, 0x00, 3, 1},  // wraps
        {0x02, 0x00, 9, 1},  // down released: previous, wrapping
        {0x02, 0x00, 5, 1},
        {0x00, 0x80, 5, 8},  // button 3: eight frames
        {0x00, 0x20, 5, 4},  // button 1: four
        {0x00, 0x10, 5, 2},  // button 0: two
    };
    // The rows run in order on one match, and each starts from the player the row before ended on.
    // Reordering them changes the expected SIDs.
    for (const Case& c : cases) {
        // Both words are set by hand: a bit set in previous and clear in current is a release,
        // which changes the player once. The speed buttons act while their bit is set in current.
        input->previous = c.prev;
        input->current = c.cur;
        const int32_t before = game->getFrame();
        game->update();
        EXPECT_EQ(c.to, game->getLocalPlayerSID()) << c.prev << " " << c.cur;
        // The speed buttons work by playing several frames within one update(), so the frame
        // number rises by 8, 4 or 2.
        EXPECT_EQ(before + c.frames, game->getFrame());
    }
    // Down from an unknown SID goes to the last player.
    game.reset();
    // Must be set before createGame(), which takes the local SID from the client. No player has
    // SID 42.
    client->localSID = 42;
    game = createGame(GameSettings());
    EXPECT_EQ(42, game->getLocalPlayerSID());
    // The old pointer belonged to the match just released, so it is fetched again.
    input = game->getInputStateSender();
    fill();
    input->previous = 0x02;
    input->current = 0;
    game->update();
    EXPECT_EQ(9, game->getLocalPlayerSID());
    // With no participants the SID stays as it was.
    game->getPlayers().clear();
    // Both up and down are released here, and neither may pick from the empty list.
    input->previous = 0x03;
    input->current = 0;
    game->update();
    EXPECT_EQ(9, game->getLocalPlayerSID());
}

TEST_F(GameTest, ReplayWithoutSessionsKeepsTheClientSID) {
    game.reset();
    client->replay = true;
    client->localSID = 4;
    game = createGame(GameSettings());
    EXPECT_EQ(4, game->getLocalPlayerSID());
    game.reset();
    // With a session present its SID, 7, wins over the client's own 4.
    client->sessions.push_back(new gametest::FakeSession(7, 0));
    game = createGame(GameSettings());
    EXPECT_EQ(7, game->getLocalPlayerSID());
}

TEST_F(GameTest, ReplayEndPausesAndEndsTheMatch) {
    client->replay = true;
    // Frames 0 and 1 are played as usual. The third update() finds the frame number equal to the
    // length, pauses and ends the match, but still counts its frame, hence 3.
    client->length = 2;
    game->update();
    game->update();
    EXPECT_FALSE(game->isPaused());
    game->update();  // frame 2 == length
    EXPECT_TRUE(game->isPaused());
    EXPECT_EQ(3, game->getFrame());
    ASSERT_FALSE(client->sent.empty());
    bool ended = false;
    // Input messages are sent as well, so END is looked for anywhere in the list and not at a
    // fixed place.
    for (const NMessage& m : client->sent) ended = ended || m.getType() == NMessage::END;
    EXPECT_TRUE(ended);
}

TEST_F(GameTest, StatusTextsAndLevelName) {
    new TestSolid(vector4(0, 0, 0, 1), 1);
    new TestFraction();
    game->update();
    game->waitForAsyncUpdate();
    const std::string status = game->getStatusText();
    EXPECT_NE(std::string::npos, status.find("frame: 1\n"));
    EXPECT_NE(std::string::npos, status.find("object: 2\nsolid: 1\nfraction: 1\n"));
    const std::string cache = game->getCacheText();
    // The cache text begins with the whole status text, so both must describe the same state;
    // nothing steps between the two calls.
    EXPECT_EQ(0u, cache.find(status));
    EXPECT_NE(std::string::npos, cache.find("cache:\n"));
    // The fixture leaves the level at its default, 2, and this is the name for it. Without a match
    // the name is empty.
    EXPECT_EQ("heavy", getLevelName());
    game.reset();
    EXPECT_EQ("", getLevelName());
}

TEST_F(GameTest, ClearReleasesEverythingAndEmptiesTheStructures) {
    for (int i = 0; i < 5; ++i) new TestSolid(vector4(static_cast<float>(i), 0, 0, 1), 3);
    for (int i = 0; i < 5; ++i) new TestFraction();
    game->update();
    // Called straight after a frame step with no waitForAsyncUpdate(), so clear() itself has to
    // cope with worker tasks of that frame.
    game->clear();
    EXPECT_TRUE(game->getObjects().empty());
    EXPECT_TRUE(game->getSolids().empty());
    EXPECT_TRUE(game->getDrawList().empty());
    EXPECT_EQ(0u, game->getFractionIndex().size());
    std::vector<GameObject*> near;
    game->getObjectsInBox(near, ulk::Box(vector4(-10, -10, -10, 1), vector4(10, 10, 10, 1)));
    EXPECT_TRUE(near.empty());
    // Clearing empties the match but doesn't end it: another frame must run on the empty
    // structures.
    game->update();  // still steps
}

}  // namespace
}  // namespace zorvan
