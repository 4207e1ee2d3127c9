// The replay clock and the player-switch hint: drawn by the match during a
// replay only, with the texts, places and colours handed to the font.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ulk/Scheduler.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/ShellServices.h"
#include "zorvan/core/support/GameFixtures.h"
#include "zorvan/core/support/MediaContext.h"

namespace zorvan {
namespace {

using gametest::FakeInputClient;

// A replayed player's word sequence, at a position.
class ReplayInput : public IInputStream {
public:
    // The position stays where it is put, as update does nothing; a draw therefore shows exactly
    // the frame the test asked for.
    ReplayInput(uint32_t cursor, uint32_t words) : cursor_(cursor), words_(words) {}
    void update() override {}
    bool isUp() const override { return false; }
    bool isDown() const override { return false; }
    bool isLeft() const override { return false; }
    bool isRight() const override { return false; }
    bool isHeld(int) const override { return false; }
    bool isPushed(int) const override { return false; }
    bool isReleased(int) const override { return false; }
    void serialize(ulk::bostream&) const override {}
    uint32_t getCursor() const override { return cursor_; }
    uint32_t getWordCount() const override { return words_; }

private:
    uint32_t cursor_;
    uint32_t words_;
};

class ReplayPlayer : public gametest::FakePlayerInfo {
public:
    // The base gets no input of its own; getInput is overridden to hand out the stream kept here.
    ReplayPlayer(int32_t sid, boost::intrusive_ptr<IInputStream> input)
        : FakePlayerInfo(sid, nullptr), input_(input) {}
    boost::intrusive_ptr<IInputStream> getInput() const override { return input_; }

private:
    boost::intrusive_ptr<IInputStream> input_;
};

// What reached the font: text, point, the colour and the screen state then.
struct Line {
    std::wstring text;
    ulk::vector2 at;
    float color[4];
    GLboolean lighting, depthTest;
    float projection[16];
};

// Keeps a record of the text drawn through the shell. The GL state is sampled inside
// drawScreenText because the match puts its own state back once the text is done, so a look after
// draw would come too late.
class RecordingShell : public IShellServices {
public:
    std::string getScoreName() override { return ""; }
    ulk::vector4 getScoreColor() override { return ulk::vector4(0, 0, 0, 1); }
    void openFadeToTitle() override {}
    void openPausePanel() override {}
    void restartPauseTimer() override {}
    void drawScreenText(const ulk::vector2& at, const std::wstring& text) override {
        Line l;
        l.text = text;
        l.at = at;
        glGetFloatv(GL_CURRENT_COLOR, l.color);
        l.lighting = glIsEnabled(GL_LIGHTING);
        l.depthTest = glIsEnabled(GL_DEPTH_TEST);
        glGetFloatv(GL_PROJECTION_MATRIX, l.projection);
        lines.push_back(l);
    }
    std::vector<Line> lines;
};

TEST(ReplayClockText, MinutesAndSecondsAtSixtyFramesASecond) {
    struct Case {
        uint32_t position, length;
        const char* text;
    } cases[] = {
        {0, 0, "0:00 / 0:00"},
        {59, 60, "0:00 / 0:01"},
        {3599, 3600, "0:59 / 1:00"},
        {3725, 4000, "1:02 / 1:06"},
        {75 * 3600 + 5 * 60, 100 * 3600, "75:05 / 100:00"},
    };
    // Both numbers are cut down to whole seconds: 3725 frames are 62 seconds, shown as 1:02, and
    // 4000 are 66, shown as 1:06. Minutes do not roll over into hours, so 270300 frames, or 4505
    // seconds, read 75:05.
    for (const Case& c : cases) EXPECT_EQ(c.text, replayClockText(c.position, c.length)) << c.position;
}

class ReplayClockGL : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(zorvantest::openGL(&error)) << error;
        client = std::make_shared<FakeInputClient>();
        client->replay = true;
        client->length = 4000;
        // The client, the shell and the scheduler are in place before the game is created, and
        // TearDown drops the game before it takes them away.
        setInputClient(client);
        setShellServices(&shell);
        scheduler.reset(new ulk::Scheduler(2));
        GameSettings settings;
        settings.mode = 3;  // no rule
        game = createGame(settings);
        // Lighting and depth test are switched on so that a test can see them off while the text
        // is drawn. The white set below is likewise the colour expected back after the hint.
        glEnable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        glColor4f(1, 1, 1, 1);
    }
    void TearDown() override {
        game.reset();
        scheduler.reset();
        // The shell is a member of the fixture and was registered by address, so it has to be
        // withdrawn before the fixture is destroyed.
        setShellServices(nullptr);
        setInputClient(nullptr);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
    }
    // The order of calls matters, since the clock follows the player seated first. The list and
    // the player hold the new objects from here on.
    void seat(int32_t sid, uint32_t cursor) {
        game->getPlayers().push_back(new ReplayPlayer(sid, new ReplayInput(cursor, 4000)));
    }

    RecordingShell shell;
    gametest::TestFactory factory;
    std::shared_ptr<FakeInputClient> client;
    std::unique_ptr<ulk::Scheduler> scheduler;
    boost::intrusive_ptr<Game> game;
};

TEST_F(ReplayClockGL, OnePlayerShowsTheClockOfTheFirstPlayersInput) {
    seat(3, 3725);
    game->draw();
    ASSERT_EQ(shell.lines.size(), 1u);
    const Line& clock = shell.lines[0];
    EXPECT_EQ(clock.text, L"1:02 / 1:06");
    EXPECT_EQ(clock.at.x, 280.0f);
    EXPECT_EQ(clock.at.y, 5.0f);
    for (float c : clock.color) EXPECT_EQ(c, 1.0f);
    // The 640 x 480 screen, unlit and without the depth test.
    EXPECT_FALSE(clock.lighting);
    EXPECT_FALSE(clock.depthTest);
    // An orthographic projection scales x by 2 / width and y by 2 / height. The sign of y depends
    // on which way the axis points, so only its size is compared.
    EXPECT_FLOAT_EQ(clock.projection[0], 2.0f / 640);
    EXPECT_FLOAT_EQ(std::fabs(clock.projection[5]), 2.0f / 480);
    // The match's own state is back afterwards.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ReplayClockGL, SeveralPlayersAddTheHintInHalfTransparentWhite) {
    seat(3, 120);
    // A different cursor from the first player's: 999 frames would read 0:16, so the 0:02 below
    // can only come from the 120.
    seat(5, 999);
    game->draw();
    ASSERT_EQ(shell.lines.size(), 2u);
    EXPECT_EQ(shell.lines[0].text, L"0:02 / 1:06");  // the first player's input
    const Line& hint = shell.lines[1];
    EXPECT_EQ(hint.text, L"up|down: change player");
    EXPECT_EQ(hint.at.x, 260.0f);
    EXPECT_EQ(hint.at.y, 460.0f);
    EXPECT_EQ(hint.color[0], 1.0f);
    EXPECT_EQ(hint.color[1], 1.0f);
    EXPECT_EQ(hint.color[2], 1.0f);
    EXPECT_EQ(hint.color[3], 0.5f);
    float after[4];
    // The half transparency must not leak into what is drawn after the hint.
    glGetFloatv(GL_CURRENT_COLOR, after);
    for (float c : after) EXPECT_EQ(c, 1.0f);
}

TEST_F(ReplayClockGL, NothingOutsideAReplayOrWithoutPlayers) {
    // Still a replay at this point, so the empty player list alone keeps the text away. The second
    // draw has two players, enough for both lines, and only the replay flag holds them back.
    game->draw();
    EXPECT_TRUE(shell.lines.empty()) << "no players";
    client->replay = false;
    seat(3, 10);
    seat(5, 10);
    game->draw();
    EXPECT_TRUE(shell.lines.empty()) << "a live match";
}

}  // namespace
}  // namespace zorvan
