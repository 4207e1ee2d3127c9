/*
 * Drives InputClientLocal, a client with one session, against a fake shell: input words go into
 * the session's stream, control messages come out as shell calls. Clients made without arguments
 * take their name and colour from the shell registered at that moment, so the fixture registers it
 * before the test body runs. Further tests write sessions in snapshot and replay form, read
 * snapshots back and use the free functions that forward to the current client.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ulk/bbuffer.h"
#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/core/ShellServices.h"
#include "zorvan/net/InputClientLocal.h"

using namespace zorvan;

namespace {

// Notes the screen requests in order. The name differs from the empty one a client has without a
// shell, so a test can tell that it was asked for.
class FakeShell : public IShellServices {
public:
    std::string getScoreName() override { return "alice"; }
    ulk::vector4 getScoreColor() override { return ulk::vector4(0.0f, 1.0f, 0.0f, 1.0f); }
    void openFadeToTitle() override { calls.push_back("fade"); }
    void openPausePanel() override { calls.push_back("pause"); }
    void restartPauseTimer() override { calls.push_back("resume"); }
    std::vector<std::string> calls;
};

class InputClientLocalTest : public ::testing::Test {
protected:
    void SetUp() override { setShellServices(&shell); }
    void TearDown() override {
        // The shell is a member of the fixture, so the global pointer must go before it does. The
        // current client goes too, as a later test may expect none.
        setShellServices(nullptr);
        resetInputClient();
    }
    FakeShell shell;
};

TEST_F(InputClientLocalTest, OneSessionWithTheConfiguredPlayer) {
    InputClientLocal client;
    EXPECT_EQ(1u, client.getSessionCount());
    auto s = client.getSessionAt(0);
    ASSERT_TRUE(s);
    EXPECT_EQ(0, s->getSID());
    EXPECT_EQ("alice", s->getName());
    EXPECT_EQ(1.0f, s->getColor().y);
    EXPECT_EQ(0u, s->getInput()->getWordCount());
    EXPECT_FALSE(client.getSessionAt(1));
    EXPECT_FALSE(client.getSession(1));
    EXPECT_EQ(0, client.getLocalSID());
    EXPECT_EQ(0, client.getDelay());
}

TEST_F(InputClientLocalTest, WordIsTakenInTheFrameItWasSent) {
    InputClientLocal client;
    auto input = client.getSession(0)->getInput();
    for (uint16_t word : {uint16_t(0x0010), uint16_t(0x0001)}) {
        client.beginFrame();
        client.sendMessage(NMessage::makeInput(0, word, 16));
        // advance() takes the word sent just before it, so the word already counts in this frame,
        // in keeping with a delay of 0.
        client.advance();
        EXPECT_TRUE(word == 0x0010 ? input->isHeld(0) : input->isUp());
    }
    EXPECT_EQ(2u, input->getCursor());
    // An INPUT for a SID without a session is dropped.
    client.sendMessage(NMessage::makeInput(4, 0x0001, 16));
    EXPECT_EQ(2u, input->getWordCount());
}

TEST_F(InputClientLocalTest, ControlMessagesGoToTheScreens) {
    InputClientLocal client;
    client.sendMessage(NMessage::makePause());
    client.sendMessage(NMessage::makeResume());
    client.sendMessage(NMessage(NMessage::CHAT, 0));
    client.sendMessage(NMessage::makeEnd());
    EXPECT_EQ((std::vector<std::string>{"pause", "resume", "fade"}), shell.calls);
}

TEST_F(InputClientLocalTest, WithoutAShellNothingHappens) {
    // Undoes SetUp before the client is built, so both the constructor and the messages meet a
    // null shell.
    setShellServices(nullptr);
    InputClientLocal client;
    EXPECT_EQ("", client.getSession(0)->getName());
    client.sendMessage(NMessage::makeEnd());
    client.sendMessage(NMessage::makePause());
}

TEST_F(InputClientLocalTest, SessionsRoundTripInSnapshotForm) {
    InputClientLocal client("p", ulk::vector4(1, 1, 1, 1));
    client.sendMessage(NMessage::makeInput(0, 0x0011, 16));
    client.sendMessage(NMessage::makeInput(0, 0x0022, 16));
    // One advance for two words leaves the cursor at 1, so the snapshot has to carry a word not
    // yet played.
    client.advance();
    ulk::bbuffer out;
    client.writeSessions(out);
    // count 1, then form A of the one session
    EXPECT_EQ(1, out.bytes()[0]);

    auto fresh = createInputClient(kInputClientLocalName);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(kInputClientLocalName, fresh->getStreamName());
    fresh->readSessions(out);
    EXPECT_EQ(1u, fresh->getSessionCount());
    EXPECT_EQ("p", fresh->getSession(0)->getName());
    EXPECT_EQ(1u, fresh->getSession(0)->getInput()->getCursor());
    ulk::bbuffer again;
    fresh->writeSessions(again);
    EXPECT_EQ(out.bytes(), again.bytes());
}

TEST_F(InputClientLocalTest, FailedReadLeavesTheSessionsAlone) {
    InputClientLocal source("new", ulk::vector4(1, 1, 1, 1));
    ulk::bbuffer out;
    source.writeSessions(out);
    // Three missing bytes make the read fail late; the name "alice" afterwards shows that nothing
    // was replaced before the whole input was read.
    out.bytes().resize(out.bytes().size() - 3);
    InputClientLocal client;
    EXPECT_THROW(client.readSessions(out), Error);
    EXPECT_EQ("alice", client.getSession(0)->getName());

    ulk::bbuffer huge;
    ulk::writeInt32(huge, uint32_t(0x7FFFFFFF));
    EXPECT_THROW(client.readSessions(huge), Error);
    EXPECT_EQ(1u, client.getSessionCount());
}

TEST_F(InputClientLocalTest, ReplayFormIsCountThenFormB) {
    InputClientLocal client("ab", ulk::vector4(0, 0, 0, 1));
    client.sendMessage(NMessage::makeInput(0, 0x0005, 16));
    ulk::bbuffer out;
    client.writeReplay(out);
    // Numbers are little-endian: 1.0f is 0x3F800000, hence 0, 0, 0x80, 0x3F. The char cast is
    // needed where char is signed, as 0x80 doesn't fit and braces forbid narrowing. The word is
    // written though no frame has taken it yet.
    const std::vector<char> expected = {
        1, 0, 0, 0,                          // session count
        2, 0, 0, 0, 'a', 'b',                // name
        1, 0, 0, 0, 5, 0,                    // one word, 0x0005
        0, 0, 0, 0, 0, 0, 0, 0,              // colour r, g
        0, 0, 0, 0, 0, 0, char(0x80), 0x3F,  // colour b, a
        0, 0, 0, 0,                          // SID 0
        0, 0, 0, 0,                          // start frame
        0, 0, 0, 0,                          // join frame
        -1, -1, -1, -1,                      // leave frame -1
    };
    EXPECT_EQ(expected, out.bytes());
}

TEST_F(InputClientLocalTest, CurrentClientForwarders) {
    EXPECT_EQ(0u, getSessionCount());
    sendMessage(NMessage::makeEnd());  // no client: nothing
    EXPECT_TRUE(shell.calls.empty());
    // Installed only now, so the checks above ran with no current client; from here the free
    // functions reach this one.
    setInputClient(std::make_shared<InputClientLocal>());
    EXPECT_EQ(1u, getSessionCount());
    EXPECT_EQ("alice", getSession(0)->getName());
    EXPECT_FALSE(isReplay());
    sendMessage(NMessage::makeEnd());
    EXPECT_EQ(1u, shell.calls.size());
}

}  // namespace
