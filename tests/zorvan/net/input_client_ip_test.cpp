// The network client's handling of each message, without a connection: the
// messages go into its received queue as the receive thread would put them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/FakeMatch.h"
#include "ulk/bbuffer.h"
#include "zorvan/core/Error.h"
#include "zorvan/net/InputClientIP.h"
#include "zorvan/net/InputServer.h"
#include "zorvan/net/Protocol.h"
#include "zorvan/net/ServerList.h"

using namespace zorvan;
using nettest::FakeGame;
using nettest::Machine;

namespace {

// Takes the message by value, so the caller's own copy keeps its sender.
NMessage from(NMessage m, uint32_t sender) {
    m.setSender(sender);
    return m;
}

// Frame 0 suits the lobby; a later frame makes the entry wait for that frame in a running match.
NMessage entry(uint32_t sid, const std::string& name, uint32_t frame = 0) {
    return NMessage::makeEntry(name, sid, ulk::vector4(1, 0, 0, 1), frame);
}

// Runs a real client inside a fake machine that records chat, sounds and calls, so tests look at
// effects rather than at a network.
class InputClientIPTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Off by default, so that no DELAY of the client's own mixes with what the tests expect.
        nettest::services().autoDelay = false;
        ip = std::make_shared<InputClientIP>();
        // The machine needs its client before it is activated; tests that replace the client
        // repeat both steps.
        machine.client = ip;
        machine.activate();
    }
    void TearDown() override {
        resetServerAppender();  // a host's lobby entries registered the server
        nettest::services().active = nullptr;
        setCurrentGame(nullptr);
        resetInputClient();
        resetInputServer();
    }
    // The flush handles what is due at the current frame; messages bound to a later frame stay
    // queued.
    void receive(const MessageList& messages) {
        ip->queueReceived(messages);
        ip->flush();
    }
    // Lobby with SIDs 1 and 2, then START with the delay; the fade made the match.
    void startMatch(int32_t delay) {
        receive({entry(1, "host"), entry(2, "guest")});
        GameSettings s;
        s.delay = delay;
        receive({NMessage::makeStart(s)});
        ASSERT_TRUE(machine.game);
    }
    // The session is dereferenced unchecked, so the SID must have one.
    InputStream& stream(int32_t sid) { return *static_cast<Session*>(ip->getSession(sid).get())->getStream(); }
    // Uses one word of each active stream and then moves the frame on, in the order the tests
    // count on: words used at frame f are seen while the counter already reads f + 1.
    void step() {
        ip->advance();
        ++machine.game->frame;
    }

    Machine machine;
    std::shared_ptr<InputClientIP> ip;
};

TEST_F(InputClientIPTest, LobbyEntriesMakeSessionsAndStartPadsEveryStreamWithTheDelay) {
    // The repeated entry for SID 2 adds neither a session nor a second join line.
    receive({entry(1, "host"), entry(2, "guest"), entry(2, "guest")});
    ASSERT_EQ(2u, ip->getSessionCount());
    EXPECT_EQ("guest", ip->getSession(2)->getName());
    EXPECT_EQ((std::vector<std::string>{"# host join", "# guest join"}), machine.chat);
    EXPECT_TRUE(machine.has("sound charge1.wav 6"));

    GameSettings s;
    s.level = 4;
    s.seed = 99;
    s.delay = 5;
    // Were the second START taken, its default settings would replace level 4 and seed 99 and
    // there would be two fades.
    receive({NMessage::makeStart(s), NMessage::makeStart(GameSettings())});  // the second is ignored
    EXPECT_TRUE(ip->isStarted());
    EXPECT_EQ(5, ip->getDelay());
    EXPECT_EQ(4, machine.started.level);
    EXPECT_EQ(99, machine.started.seed);
    EXPECT_EQ(1, std::count(machine.calls.begin(), machine.calls.end(), "fadeToGame"));
    // Each stream gets one zero word per frame of delay, so nobody needs real input during the
    // first five frames.
    for (int32_t sid : {1, 2}) EXPECT_EQ(std::vector<uint16_t>(5, 0), stream(sid).getWords());
}

TEST_F(InputClientIPTest, FirstRealWordIsUsedAtTheDelayFrame) {
    startMatch(5);
    for (int f = 0; f < 10; ++f) {
        receive({NMessage::makeInput(1, static_cast<uint16_t>(100 + f), 16), NMessage::makeInput(2, 7, 16)});
        step();
        // The cursor already stands past the word just used, hence the - 1. Frames 0 to 4 use the
        // padding; frame 5 uses word 100, which was sent at frame 0.
        EXPECT_EQ(f < 5 ? 0 : 100 + f - 5, stream(1).getWords()[stream(1).getCursor() - 1]) << f;
    }
}

TEST_F(InputClientIPTest, FrameBoundMessagesWaitForTheirFrame) {
    startMatch(5);
    machine.game->frame = 10;
    receive({NMessage::makePause()});  // frame 0 has passed: at once
    EXPECT_TRUE(machine.has("pause"));
    machine.calls.clear();

    NMessage pause = NMessage::makePause();
    // Word 0 carries the frame the message is bound to.
    pause.setWord(0, 13);
    receive({pause});
    // The message must stay put at frames 10, 11 and 12; the last step reaches 13 and the flush
    // after it pauses the match.
    for (int f = 10; f < 13; ++f) {
        EXPECT_FALSE(machine.has("pause")) << f;
        step();
        ip->flush();
    }
    EXPECT_TRUE(machine.has("pause"));
    EXPECT_EQ(0u, ip->getReceivedCount());
}

TEST_F(InputClientIPTest, PassedEntryJoinOrLeaveEndsTheMatchWithAnErrorAndKeepsTheQueue) {
    startMatch(5);
    machine.game->frame = 125;
    // Each is bound to frame 120 while the match is already at 125. Unlike a late PAUSE these
    // cannot be made up for, as they change who takes part from a given frame on.
    const std::vector<std::pair<NMessage, std::string>> cases = {
        {entry(3, "late", 120), "NMessage::ENTRY"},
        {NMessage::makeJoin(1, 120), "NMessage::JOIN"},
        {NMessage::makeLeave(1, 120), "NMessage::LEAVE"},
    };
    for (const auto& c : cases) {
        ip->queueReceived({c.first, NMessage::makeChat("after")});
        try {
            ip->flush();
            ADD_FAILURE() << "no error for " << c.second;
        } catch (const Error& e) {
            EXPECT_EQ(c.second, e.what());
        }
        // Neither the failing message nor the chat behind it has left the queue.
        EXPECT_EQ(2u, ip->getReceivedCount());
        // The old client still holds both messages, so each case starts over with a new one and
        // takes the match to frame 125 again.
        ip = std::make_shared<InputClientIP>();  // the match could not go on
        machine.client = ip;
        machine.activate();
        machine.game->frame = 0;
        startMatch(5);
        machine.game->frame = 125;
    }
}

TEST_F(InputClientIPTest, LateJoinerEntersAtItsFrames) {
    startMatch(5);
    machine.game->frame = 50;
    receive({entry(3, "late", 52), NMessage::makeJoin(3, 52)});
    // Both messages wait for frame 52, two steps away, so the newcomer is not active yet.
    EXPECT_FALSE(ip->findSession(3));
    step();
    step();
    ip->flush();
    ASSERT_TRUE(ip->findSession(3));
    auto* s = static_cast<Session*>(ip->findSession(3).get());
    EXPECT_EQ(52, s->getStartFrame());
    EXPECT_EQ(52, s->getJoinFrame());
    // A late stream is padded with the delay too, just like those present at START.
    EXPECT_EQ(std::vector<uint16_t>(5, 0), s->getStream()->getWords());
    EXPECT_TRUE(machine.has("addPlayer 3"));
}

TEST_F(InputClientIPTest, DisconnectDropsAPendingEntryOfTheSameSid) {
    startMatch(5);
    machine.game->frame = 50;
    receive({entry(3, "late", 60), NMessage::makeJoin(3, 60), NMessage::makeDisconnect(3)});
    // Runs from frame 50 to 65, well past 60, to show that the entry and the join were removed and
    // not merely postponed.
    for (int f = 0; f < 15; ++f) {
        step();
        ip->flush();
    }
    EXPECT_FALSE(ip->getSession(3));
    EXPECT_FALSE(machine.has("addPlayer 3"));
}

TEST_F(InputClientIPTest, LeaverRunsToItsLeaveFrameThenKeepsItsInputForTheReplay) {
    startMatch(5);
    machine.game->frame = 30;
    // The disconnect is announced at once, but the pending LEAVE decides when the player goes.
    receive({NMessage::makeLeave(2, 36), NMessage::makeDisconnect(2)});
    EXPECT_EQ("# guest disconnected", machine.chat.back());
    // Its stream goes on to the LEAVE frame on every machine, however early
    // the DISCONNECT came; it gets no more words, so nobody waits for them.
    EXPECT_TRUE(ip->findSession(2));
    for (int f = 30; f < 36; ++f) {
        EXPECT_TRUE(ip->findSession(2)) << f;
        step();
        ip->flush();
    }
    EXPECT_TRUE(machine.has("removePlayer 2"));
    EXPECT_FALSE(ip->findSession(2));
    // findSession sees active sessions only, while getSession still finds a departed one.
    ASSERT_TRUE(ip->getSession(2));
    EXPECT_EQ(36, ip->getSession(2)->getLeaveFrame());
    const uint32_t cursor = ip->getSession(2)->getInput()->getCursor();
    step();
    // A departed stream is no longer advanced, so its cursor must stand still over a further step.
    EXPECT_EQ(cursor, ip->getSession(2)->getInput()->getCursor());

    ulk::bbuffer replay;
    ip->writeReplay(replay);
    uint32_t count = 0;
    // The replay starts with the number of sessions as four bytes.
    replay.read(&count, 4);
    EXPECT_EQ(2u, count);  // the active host and the departed guest
}

TEST_F(InputClientIPTest, DisconnectWithoutALeaveDepartsAtOnce) {
    startMatch(5);
    machine.game->frame = 30;
    // With no LEAVE waiting there is no frame to run to, so the session departs in the same flush,
    // yet it is kept.
    receive({NMessage::makeDisconnect(2)});
    EXPECT_FALSE(ip->findSession(2));
    ASSERT_TRUE(ip->getSession(2));
}

TEST_F(InputClientIPTest, DelayChangePadsOrDropsEveryStream) {
    startMatch(5);
    receive({NMessage::makeDelay(7)});
    EXPECT_EQ(7, ip->getDelay());
    // Going from 5 to 7 appends two more zero words.
    EXPECT_EQ(7u, stream(1).getWordCount());
    receive({NMessage::makeDelay(5), NMessage::makeInput(1, 1, 16), NMessage::makeInput(1, 2, 16),
             NMessage::makeInput(1, 3, 16)});
    EXPECT_EQ(5, ip->getDelay());
    // Going back to 5 removes nothing already in the stream; the next two words, 1 and 2, are
    // dropped instead. Seven zeros and the 3 remain.
    EXPECT_EQ((std::vector<uint16_t>{0, 0, 0, 0, 0, 0, 0, 3}), stream(1).getWords());
    // A delay no match could use is not taken: it would pad without bound.
    receive({NMessage::makeDelay(0xFFFFFFFFu)});
    EXPECT_EQ(5, ip->getDelay());
    EXPECT_EQ(8u, stream(1).getWordCount());
}

TEST_F(InputClientIPTest, StartWithAnUnusableDelayIsRefused) {
    receive({entry(1, "host")});
    GameSettings s;
    s.delay = -1;
    receive({NMessage::makeStart(s)});
    // Both bounds are tried: -1, and 1073741824, which would pad each stream with that many words.
    // Neither START may create a game.
    s.delay = 1 << 30;
    receive({NMessage::makeStart(s)});
    EXPECT_FALSE(ip->isStarted());
    EXPECT_FALSE(machine.game);
}

TEST_F(InputClientIPTest, InputWithoutAnActiveLocalSessionIsNeverSent) {
    startMatch(5);
    ip->sendMessage(NMessage::makeInput(0, 1, 16));  // local SID 0 has no session yet
    ip->sendMessage(NMessage::makeChat("hi"));
    const MessageList out = ip->getOutgoing();
    // Chat needs no active session; the input is dropped rather than held for later.
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(NMessage::CHAT, out[0].getType());
}

TEST_F(InputClientIPTest, ChatPingAndNotices) {
    // Chat from SID 1 gets the session's name in front, chat from SID 9 is dropped for lack of a
    // session, and the line without a sender is shown as it is. The two notices switch the waiting
    // mark for SID 4 on and off again.
    receive({entry(1, "host"), from(NMessage::makeChat("hello"), 1), from(NMessage::makeChat("who"), 9),
             NMessage::makeChat("# connection closed"), NMessage::makePing(1, 33),
             from(NMessage::makeNotice("new player"), 4), from(NMessage::makeNotice("state restored"), 4)});
    EXPECT_EQ((std::vector<std::string>{"# host join", "host: hello", "# connection closed"}), machine.chat);
    EXPECT_EQ(33, ip->getSession(1)->getResponseTime());
    EXPECT_TRUE(machine.has("wait+4"));
    EXPECT_TRUE(machine.has("wait-4"));
}

TEST_F(InputClientIPTest, EndInTheLobbyEmptiesTheSessionsAndInAMatchFadesToTheTitle) {
    receive({entry(1, "host"), entry(2, "guest"), NMessage::makeChat("# connection closed"), NMessage::makeEnd()});
    EXPECT_EQ(0u, ip->getSessionCount());
    EXPECT_EQ("# connection closed", machine.chat.back());
    // The same client can open a new lobby after END has emptied the old one.
    startMatch(5);
    // In a running match END pauses the game and fades out.
    receive({NMessage::makeEnd()});
    EXPECT_TRUE(machine.game->paused);
    EXPECT_TRUE(machine.has("fadeToTitle"));
}

TEST_F(InputClientIPTest, SessionsRoundTripThroughTheSnapshotFormWithTheQueue) {
    startMatch(5);
    machine.game->frame = 10;
    // At frame 10 the input and the LEAVE of SID 2 are due at once, so one session is active and
    // one departed; the messages for frames 40 and 50 stay queued. The snapshot thus covers all
    // three states.
    receive({NMessage::makeInput(1, 0x21, 16), NMessage::makeLeave(2, 10), NMessage::makeDisconnect(2),
             NMessage::makeLeave(3, 40), NMessage::makeJoin(1, 50)});
    ulk::bbuffer first;
    ip->writeSessions(first);

    auto copy = std::make_shared<InputClientIP>();
    copy->readSessions(first);
    // The reader must use up exactly what the writer produced.
    EXPECT_EQ(0, first.remaining());
    EXPECT_EQ(1u, copy->getSessionCount());
    EXPECT_EQ(1u, copy->getDepartedSessions().size());
    EXPECT_EQ(5, copy->getDelay());
    EXPECT_EQ(2u, copy->getReceivedCount());  // a LEAVE and a JOIN wait for their frames
    ulk::bbuffer second;
    copy->writeSessions(second);
    // Equal bytes on writing again cover what the counts above do not, such as stream words and
    // cursors.
    EXPECT_EQ(first.bytes(), second.bytes());

    // Every truncation is refused and stores nothing.
    for (size_t n = 0; n < first.bytes().size(); n += 7) {
        // Lengths 0, 7, 14 and so on are tried, starting with an empty buffer.
        ulk::bbuffer cut;
        cut.write(first.bytes().data(), static_cast<int32_t>(n));
        auto empty = std::make_shared<InputClientIP>();
        EXPECT_THROW(empty->readSessions(cut), Error) << n;
        // Sessions and queue must both still be empty, so a read that fails late may not leave the
        // earlier part behind.
        EXPECT_EQ(0u, empty->getSessionCount());
        EXPECT_EQ(0u, empty->getReceivedCount());
    }
}

class AutoDelayTest : public InputClientIPTest {
protected:
    void SetUp() override {
        InputClientIPTest::SetUp();
        // Has to follow the base SetUp, which switches the setting off.
        nettest::services().autoDelay = true;
        setInputServer(std::make_shared<InputServer>(0));  // hosting, never started
    }
    // One frame with every stream starving (or not), as beginFrame sees it.
    void frame(bool starving) {
        // A calm frame supplies one word per stream and uses it in the step. A starving frame does
        // neither, so the cursor stays at the end for the next call.
        if (!starving) {
            stream(1).push(0);
            stream(2).push(0);
        }
        ip->beginFrame();  // not running: no wait
        if (!starving) step();
    }
    // The DELAY values this client has sent so far.
    std::vector<uint32_t> sentDelays() {
        // Sent messages stay in the outgoing list, so the result grows over a test, from {5} to
        // {5, 6} for example.
        std::vector<uint32_t> delays;
        for (const NMessage& m : ip->getOutgoing())
            if (m.getType() == NMessage::DELAY) delays.push_back(m.getValue());
        return delays;
    }
};

TEST_F(AutoDelayTest, SlowRoundsRaiseTheDelayOnTheSeventhStarvingFrame) {
    startMatch(5);
    receive({NMessage::makePing(1, 40), NMessage::makePing(2, 3)});
    // Every stream runs dry: cursor at the end.
    while (stream(1).getCursor() < stream(1).getWordCount()) step();
    // Six frames at 15 each reach 90 without a message; the seventh would make 105. Together with
    // the next test, where 95 holds and 100 triggers, this puts the limit above 95 and no higher
    // than 100.
    for (int i = 1; i <= 6; ++i) {
        frame(true);
        EXPECT_EQ(15 * i, ip->getPressure()) << i;
    }
    EXPECT_TRUE(sentDelays().empty());
    frame(true);
    EXPECT_EQ(0, ip->getPressure());  // the seventh sent DELAY 6 and started over
    EXPECT_EQ(std::vector<uint32_t>{6}, sentDelays());
}

TEST_F(AutoDelayTest, CalmFramesLowerTheDelayAndTwoStarvingFramesBringItBack) {
    startMatch(6);
    receive({NMessage::makeInput(1, 0, 16), NMessage::makeInput(2, 0, 17)});
    // 200 calm frames are not enough; the one after them sends the lower delay and restarts the
    // calm count.
    for (int i = 0; i < 200; ++i) frame(false);
    EXPECT_TRUE(sentDelays().empty());
    frame(false);
    EXPECT_EQ(0, ip->getCalm());
    // Lowering leaves the pressure at 90 instead of 0, so a wrong guess is undone quickly: at 5
    // per starving frame, two frames reach 100, where starting from 0 would take twenty.
    EXPECT_EQ(90, ip->getPressure());
    EXPECT_EQ(std::vector<uint32_t>{5}, sentDelays());
    // Sending DELAY does not change the client's own delay; that happens when the message is
    // received.
    receive({NMessage::makeDelay(5)});  // the host's DELAY coming back
    while (stream(1).getCursor() < stream(1).getWordCount()) step();
    // Steady frame times and short rounds: 5 more pressure per starving frame.
    frame(true);
    EXPECT_EQ(95, ip->getPressure());
    frame(true);
    EXPECT_EQ(0, ip->getPressure());
    EXPECT_EQ((std::vector<uint32_t>{5, 6}), sentDelays());
}

TEST_F(AutoDelayTest, NothingWhenTheSettingIsOffOrTheMatchIsPaused) {
    startMatch(5);
    while (stream(1).getCursor() < stream(1).getWordCount()) step();
    // Each condition is tried alone: first paused with the setting on, then running with it off.
    // Neither frame may move the counters, although the streams are dry.
    machine.game->paused = true;
    frame(true);
    nettest::services().autoDelay = false;
    machine.game->paused = false;
    frame(true);
    EXPECT_EQ(0, ip->getPressure());
    EXPECT_EQ(0, ip->getCalm());
}

}  // namespace
