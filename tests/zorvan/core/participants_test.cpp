/*
 * Follows the participants of a match from joining to removal: who gets a record and a ship, what
 * the rule is told, and how death, countdown and respawn proceed. A match is built from fakes: the
 * input client supplies the sessions, the factory makes ships and the rule, and the shell supplies
 * sounds. All of these are installed before createGame() runs. step() leaves work running in the
 * background, so tests call waitForAsyncUpdate() before they read results that depend on it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "zorvan/core/Game.h"
#include "zorvan/core/IRule.h"
#include "zorvan/core/PlayerInfo.h"
#include "zorvan/core/Resource.h"
#include "zorvan/core/ShellServices.h"
#include "zorvan/core/ThreadSpecificMethod.h"
#include "zorvan/core/support/GameFixtures.h"

namespace zorvan {
namespace {

using gametest::FakeInputClient;
using gametest::FakeSession;
using gametest::TestShip;
using ulk::vector4;

// A rule that counts who it was told about.
class CountingRule : public IRule {
public:
    // Joins the current game, so a rule can only be created while a match exists.
    CountingRule() { getCurrentGame()->addObject(this); }
    // Keeps the SID alone, in order of arrival, and lets go of the record, so the rule does not
    // prolong a participant's life.
    void addPlayer(boost::intrusive_ptr<IPlayerInfo> p) override { added.push_back(p->getSID()); }
    void removePlayer(boost::intrusive_ptr<IPlayerInfo> p) override { removed.push_back(p->getSID()); }
    const vector4& getPosition() const override { return position_; }
    const ulk::matrix44& getMatrix() override { return matrix_; }
    std::vector<int32_t> added, removed;

private:
    vector4 position_;
    ulk::matrix44 matrix_;
};

// Ships for the sessions, and a horde rule that counts.
class ShipFactory : public gametest::TestFactory {
public:
    // Keeps a plain pointer beside the one it returns, so tests can inspect the rule; it is usable
    // only while the match holds the rule.
    IRule* createHordeRule(int32_t) override { return rule = new CountingRule; }
    IPlayer* createPlayer(ISession& session) override {
        // Notes each ship made, respawns included, and not just the first one per session.
        made.push_back(session.getSID());
        return new TestShip(vector4(0, 0, 0, 1), nullptr);
    }
    CountingRule* rule = nullptr;
    std::vector<int32_t> made;
};

class RecordingSound : public ISound {
public:
    // Writes into a log owned by the resource, because the sound itself may be gone by the time a
    // test looks.
    explicit RecordingSound(std::vector<std::string>& log) : log_(log) {}
    bool play(int channel, int loops) override {
        log_.push_back(std::to_string(channel) + "/" + std::to_string(loops));
        return true;
    }

private:
    std::vector<std::string>& log_;
};

class SoundOnlyResource : public IResource {
public:
    boost::intrusive_ptr<ulk::Texture> getTexture(const std::string&) override { return nullptr; }
    boost::intrusive_ptr<IVertexBufferObject> getVertexBuffer(const std::string&) override { return nullptr; }
    boost::intrusive_ptr<ulk::VertexShader> getVertexShader(const std::string&) override { return nullptr; }
    boost::intrusive_ptr<ulk::FragmentShader> getFragmentShader(const std::string&) override { return nullptr; }
    boost::intrusive_ptr<IMusic> getMusic(const std::string&) override { return nullptr; }
    boost::intrusive_ptr<ISound> getSound(const std::string& name) override {
        // Asking for a sound and playing it are logged apart, so a sound that is fetched but never
        // started can be told from one that is heard.
        requested.push_back(name);
        return new RecordingSound(played);
    }
    std::vector<std::string> requested, played;
};

class Shell : public IShellServices {
public:
    std::string getScoreName() override { return ""; }
    vector4 getScoreColor() override { return vector4(0, 0, 0, 1); }
    void openFadeToTitle() override {}
    void openPausePanel() override {}
    void restartPauseTimer() override {}
    // Hands out a plain pointer; the shell's own reference keeps the resource alive.
    IResource* getResource() override { return resource.get(); }
    boost::intrusive_ptr<SoundOnlyResource> resource = new SoundOnlyResource;
};

class ParticipantsTest : public ::testing::Test {
protected:
    void SetUp() override {
        client = std::make_shared<FakeInputClient>();
        // The first value is the SID that the tests look up; session 0 acts as the local player.
        client->sessions.push_back(new FakeSession(0, 0));
        client->sessions.push_back(new FakeSession(4, 0));
        client->sessions.push_back(new FakeSession(7, 600));  // joins later
        setInputClient(client);
        setShellServices(&shell);
    }
    void TearDown() override {
        // The match goes first, while the client and the shell it was using are still installed.
        // Both are then cleared, as the shell is a member of this fixture and ends with it.
        game.reset();
        setShellServices(nullptr);
        setInputClient(nullptr);
    }
    void start() {
        GameSettings settings;
        // Mode 0 makes the match ask the factory for the horde rule, which is what fills
        // factory.rule.
        settings.mode = 0;
        game = createGame(settings);
    }
    // Gives access to setters that the interface lacks. The SID must belong to a present
    // participant, since the result of the lookup is dereferenced unchecked.
    Game::PlayerInfo& info(int32_t sid) { return static_cast<Game::PlayerInfo&>(*game->getPlayerBySID(sid)); }

    ShipFactory factory;
    Shell shell;
    std::shared_ptr<FakeInputClient> client;
    boost::intrusive_ptr<Game> game;
};

TEST_F(ParticipantsTest, NewMatchAddsThosePresentFromTheStart) {
    start();
    ASSERT_EQ(2u, game->getPlayerCount());
    EXPECT_EQ(0, game->getPlayer(0)->getSID());
    EXPECT_EQ(4, game->getPlayer(1)->getSID());
    EXPECT_EQ("p4", game->getPlayer(1)->getName());
    EXPECT_EQ((std::vector<int32_t>{0, 4}), factory.rule->added);
    // Each got its ship at once, at (0, 0, 0, 1).
    EXPECT_EQ((std::vector<int32_t>{0, 4}), factory.made);
    EXPECT_TRUE(game->getPlayer(0)->getShip());
    // Session 7 exists in the client but has not joined yet, so it has no record.
    EXPECT_FALSE(game->getPlayerBySID(7));
}

TEST_F(ParticipantsTest, AddingTheSameSIDTwiceKeepsOnePlayer) {
    start();
    // A direct call adds SID 7 ahead of its joining time; the second call and the one for SID 4
    // find a record and change nothing.
    game->addPlayer(7);
    game->addPlayer(7);
    game->addPlayer(4);
    EXPECT_EQ(3u, game->getPlayerCount());
    EXPECT_EQ((std::vector<int32_t>{0, 4, 7}), factory.rule->added);
    // A SID the client has no session for adds nobody.
    game->addPlayer(99);
    // The count is still 3: SIDs 0, 4 and 7.
    EXPECT_EQ(3u, game->getPlayerCount());
}

TEST_F(ParticipantsTest, RemovingKillsTheShipAndTellsTheRule) {
    start();
    IPlayer* ship = game->getPlayerBySID(4)->getShip();
    ASSERT_TRUE(ship);
    game->removePlayer(42);  // nobody: nothing, and the rule hears nothing
    EXPECT_TRUE(factory.rule->removed.empty());
    EXPECT_EQ(2u, game->getPlayerCount());
    game->removePlayer(4);
    EXPECT_EQ(1u, game->getPlayerCount());
    EXPECT_EQ((std::vector<int32_t>{4}), factory.rule->removed);
    game->step();  // the ship handles its kill in its own step
    // The ship's step may still be running when step() returns, so its state is read only after
    // the wait.
    game->waitForAsyncUpdate();
    EXPECT_TRUE(ship->isDead());
}

TEST_F(ParticipantsTest, CameraStaysAtTheDeathPointUntilTheNewShip) {
    start();
    IPlayer* ship = game->getPlayerBySID(0)->getShip();
    // Kept as a number, because the ship itself will be gone when the ids are compared.
    const uint32_t firstId = ship->getId();
    ship->setPosition(vector4(30, -20, 0, 1));
    // The participant's record takes over the ship's position during a step, not at the moment it
    // is set.
    game->step();
    game->waitForAsyncUpdate();
    EXPECT_EQ(30.0f, game->getPlayerBySID(0)->getPosition().x);

    game->getThreadSpecificMethod()->sendKillMessage(nullptr, ship);
    game->step();  // the ship dies in its step
    game->step();  // the record notices the death and drops the ship
    game->waitForAsyncUpdate();
    EXPECT_FALSE(game->getPlayerBySID(0)->getShip());
    // From 3 the countdown goes to 2 and 1 in the loop, with no ship and the camera at (30, -20),
    // and reaches 0 in the step after it.
    info(0).setRespawnTime(3);
    for (int f = 0; f < 2; ++f) {
        game->step();
        game->waitForAsyncUpdate();
        EXPECT_FALSE(game->getPlayerBySID(0)->getShip()) << f;
        EXPECT_EQ(30.0f, game->getPlayerBySID(0)->getPosition().x);
        EXPECT_EQ(-20.0f, game->getPlayerBySID(0)->getPosition().y);
    }
    game->step();  // countdown reaches 0: a new ship at the death point
    game->waitForAsyncUpdate();
    IPlayer* again = game->getPlayerBySID(0)->getShip();
    ASSERT_TRUE(again);
    // A new id proves that a new ship was made and the old one was not revived.
    EXPECT_NE(firstId, again->getId());
    EXPECT_EQ(30.0f, again->getPosition().x);
    EXPECT_EQ(0, game->getPlayerBySID(0)->getRespawnTime());
}

TEST_F(ParticipantsTest, OnlyTheLocalRespawnIsHeard) {
    start();
    // Both ships die together, so the two respawns below differ only in whose they are.
    for (int32_t sid : {0, 4}) {
        game->getThreadSpecificMethod()->sendKillMessage(nullptr, game->getPlayerBySID(sid)->getShip());
    }
    game->step();
    game->step();
    game->waitForAsyncUpdate();
    // A countdown of 1 runs out in the very next step.
    info(4).setRespawnTime(1);
    game->step();  // another player's respawn: silent
    game->waitForAsyncUpdate();
    EXPECT_TRUE(game->getPlayerBySID(4)->getShip());
    EXPECT_TRUE(shell.resource->played.empty());
    info(0).setRespawnTime(1);
    game->step();
    game->waitForAsyncUpdate();
    EXPECT_TRUE(game->getPlayerBySID(0)->getShip());
    EXPECT_EQ((std::vector<std::string>{"charge1.wav"}), shell.resource->requested);
    // Channel 6 with 0 loops, logged once.
    EXPECT_EQ((std::vector<std::string>{"6/0"}), shell.resource->played);

    // A countdown of 0 with no ship leaves the participant without one.
    game->getThreadSpecificMethod()->sendKillMessage(nullptr, game->getPlayerBySID(0)->getShip());
    // One step for the death and one to drop the ship; the third would show a respawn if a
    // countdown of 0 started one.
    for (int f = 0; f < 3; ++f) {
        game->step();
        game->waitForAsyncUpdate();
    }
    EXPECT_FALSE(game->getPlayerBySID(0)->getShip());
    EXPECT_EQ(1u, shell.resource->played.size());
}

TEST_F(ParticipantsTest, WithoutAResourceManagerTheRespawnIsSilent) {
    // Undoes what SetUp() installed, before the match is created.
    setShellServices(nullptr);
    start();
    game->getThreadSpecificMethod()->sendKillMessage(nullptr, game->getPlayerBySID(0)->getShip());
    game->step();
    game->step();
    info(0).setRespawnTime(1);
    game->step();
    game->waitForAsyncUpdate();
    // The missing sound must not hold up the respawn itself.
    EXPECT_TRUE(game->getPlayerBySID(0)->getShip());
}

}  // namespace
}  // namespace zorvan
