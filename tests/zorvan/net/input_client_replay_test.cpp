/*
 * Writes sessions into a byte buffer, builds an InputClientReplay from it, and checks what it
 * plays back, what it carries into a snapshot and which recordings it refuses. Tests describe
 * sessions as Recorded values, writeRecording turns them into bytes, and load() turns the bytes
 * into a client. Joins and leaves follow the frame number of the fixture's fake game, so a test
 * can jump ahead by setting it, without playing the frames between.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/FakeMatch.h"
#include "ulk/bbuffer.h"
#include "ulk/streamio.h"
#include "zorvan/core/Error.h"
#include "zorvan/net/InputClientReplay.h"

using namespace zorvan;
using nettest::FakeGame;
using nettest::Machine;

namespace {

struct Recorded {
    int32_t sid;
    // start is the frame that takes the first word, so 400 words from frame 600 run up to frame
    // 1000. A leave of -1 means the session stays to the end.
    int32_t start, join, leave;
    std::vector<uint16_t> words;
};

// The sessions part of a replay file, as a recording match writes it.
void writeRecording(ulk::bbuffer& out, const std::vector<Recorded>& sessions) {
    ulk::writeInt32(out, static_cast<uint32_t>(sessions.size()));
    for (const Recorded& r : sessions) {
        boost::intrusive_ptr<InputStream> stream = new InputStream();
        for (uint16_t w : r.words) stream->push(w);
        Session s(r.sid, stream, "p" + std::to_string(r.sid), ulk::vector4(0.5f, 0.5f, 0.5f, 1));
        s.setStartFrame(r.start);
        s.setJoinFrame(r.join);
        s.setLeaveFrame(r.leave);
        s.writeReplay(out);
    }
}

std::vector<uint16_t> countingWords(size_t n, uint16_t base) {
    std::vector<uint16_t> w(n);
    for (size_t i = 0; i < n; ++i) w[i] = static_cast<uint16_t>(base + i);
    return w;
}

class InputClientReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        machine.game.reset(new FakeGame());
        machine.activate();
    }
    void TearDown() override {
        // Global pointers outlive the fixture, so they are cleared here, before the machine member
        // and its game are destroyed.
        nettest::services().active = nullptr;
        setCurrentGame(nullptr);
        resetInputClient();
    }
    std::unique_ptr<InputClientReplay> load(const std::vector<Recorded>& sessions) {
        ulk::bbuffer file;
        writeRecording(file, sessions);
        std::unique_ptr<InputClientReplay> client(new InputClientReplay(file));
        // The constructor must take exactly the bytes written; a remainder would mean that writer
        // and reader disagree about the form.
        EXPECT_EQ(0, file.remaining());
        return client;
    }
    // The match's frame: the client's turn, then the step.
    void step(InputClientReplay& client) {
        client.beginFrame();
        client.sendMessage(NMessage::makeInput(0, 0xFFFF, 16));  // the local word changes nothing
        client.advance();
        // Counted up last, so the client's whole turn sees one frame number: after setting 599,
        // the first step plays 599 and the second 600.
        ++machine.game->frame;
    }
    uint16_t lastWord(InputClientReplay& client, int32_t sid) {
        // The session must be present, as its pointer is used unchecked.
        auto s = client.getSession(sid)->getInput();
        auto* stream = static_cast<InputStream*>(s.get());
        // The cursor counts the words taken, so the latest is one before it. With none taken the
        // result is 0, the same as for a real word 0.
        return stream->getCursor() ? stream->getWords()[stream->getCursor() - 1] : 0;
    }

    Machine machine;
};

TEST_F(InputClientReplayTest, LocalMatchPlaysItsWordsBack) {
    // Words start at 1 so that a played word can't be mistaken for lastWord's 0; frame f plays f +
    // 1.
    auto client = load({{0, 0, 0, -1, countingWords(10, 1)}});
    EXPECT_EQ(10, client->getLength());
    EXPECT_EQ(0, client->getLocalSID());
    EXPECT_EQ(0, client->getDelay());
    EXPECT_TRUE(client->isReplayClient());
    ASSERT_EQ(1u, client->getSessionCount());
    for (int f = 0; f < 10; ++f) {
        step(*client);
        EXPECT_EQ(f + 1, lastWord(*client, 0));
    }
    step(*client);  // past the end: the last word stays
    EXPECT_EQ(10, lastWord(*client, 0));
}

TEST_F(InputClientReplayTest, LateJoinerAndLeaverFollowTheirRecordedFrames) {
    // Session 1 still has 100 words left when it leaves at 900, session 2 starts late, and session
    // 3 runs out after 5 words but never leaves.
    auto client = load({{1, 0, 0, 900, countingWords(1000, 0)},
                        {2, 600, 600, -1, countingWords(400, 5000)},
                        {3, 0, 0, -1, countingWords(5, 0)}});
    EXPECT_EQ(1000, client->getLength());  // the first session's, though others run longer or shorter
    EXPECT_EQ(2u, client->getSessionCount());
    EXPECT_EQ(1u, client->getPendingSessions().size());

    machine.game->frame = 599;
    step(*client);
    EXPECT_FALSE(client->findSession(2));
    EXPECT_FALSE(machine.has("addPlayer 2"));
    step(*client);  // frame 600
    ASSERT_TRUE(client->findSession(2));
    EXPECT_TRUE(machine.has("addPlayer 2"));
    // A late joiner starts at its own first word, 5000, not at the word whose index is the current
    // frame.
    EXPECT_EQ(5000, lastWord(*client, 2));

    // Frames 601 to 899 are jumped over: the leave depends on the frame number, not on the steps
    // taken.
    machine.game->frame = 900;
    step(*client);
    EXPECT_TRUE(machine.has("removePlayer 1"));
    EXPECT_FALSE(client->findSession(1));
    step(*client);
    EXPECT_EQ(2u, client->getSessionCount());
    ASSERT_TRUE(client->getSession(2));
    EXPECT_FALSE(client->getSession(1));
}

TEST_F(InputClientReplayTest, ScreensHearEndPauseAndResumeOnly) {
    auto client = load({{0, 0, 0, -1, countingWords(3, 0)}});
    for (const NMessage& m : {NMessage::makeEnd(), NMessage::makePause(), NMessage::makeResume(),
                              NMessage::makeChat("x"), NMessage::makeDelay(9)})
        client->sendMessage(m);
    EXPECT_EQ((std::vector<std::string>{"fadeToTitle", "pause", "resume"}), machine.calls);
    EXPECT_EQ(3u, client->getSession(0)->getInput()->getWordCount());
}

TEST_F(InputClientReplayTest, SnapshotFormKeepsPendingSessionsAndLength) {
    auto client = load({{1, 0, 0, -1, countingWords(50, 0)}, {2, 30, 30, -1, countingWords(20, 0)}});
    step(*client);
    ulk::bbuffer first;
    client->writeSessions(first);
    InputClientReplay copy;
    copy.readSessions(first);
    EXPECT_EQ(0, first.remaining());
    EXPECT_EQ(50, copy.getLength());
    EXPECT_EQ(1u, copy.getPendingSessions().size());
    ulk::bbuffer second;
    copy.writeSessions(second);
    // Reading moves only a position, so first still holds all its bytes here. Equal bytes also
    // cover fields without a check of their own, such as names and colours.
    EXPECT_EQ(first.bytes(), second.bytes());

    // Replay form: the active sessions only.
    ulk::bbuffer replay;
    copy.writeReplay(replay);
    uint32_t count = 0;
    replay.read(&count, 4);
    EXPECT_EQ(1u, count);
}

TEST_F(InputClientReplayTest, BadRecordingsAreRefused) {
    ulk::bbuffer good;
    writeRecording(good, {{0, 0, 0, -1, countingWords(4, 0)}});
    // Each shorter length is tried, from an empty buffer, which lacks even the count, to one byte
    // short.
    for (size_t n = 0; n < good.bytes().size(); ++n) {
        ulk::bbuffer cut;
        cut.write(good.bytes().data(), static_cast<int32_t>(n));
        EXPECT_THROW(InputClientReplay{cut}, Error) << n;
    }
    ulk::bbuffer huge;
    ulk::writeInt32(huge, 0xFFFFFFFFu);
    EXPECT_THROW(InputClientReplay{huge}, Error);
    ulk::bbuffer twice;
    writeRecording(twice, {{1, 0, 0, -1, {}}, {1, 0, 0, -1, {}}});
    EXPECT_THROW(InputClientReplay{twice}, Error);
    ulk::bbuffer negative;
    writeRecording(negative, {{1, -5, 0, -1, {}}});
    EXPECT_THROW(InputClientReplay{negative}, Error);
}

// A replay holds what a match can: eight participants at any one frame
// (more in all when some left and others came), no more sessions in all
// than the bound, no session's words far past the recording's frames, and
// no recording past the longest one.
TEST_F(InputClientReplayTest, RecordingsPastWhatAMatchHoldsAreRefused) {
    const int32_t slack = InputClientReplay::kWordSlack;
    const int32_t maxFrames = InputClientReplay::kMaxFrames;
    auto present = [](int n, int32_t leave) {
        std::vector<Recorded> r;
        for (int i = 0; i < n; ++i) r.push_back({i + 1, 0, 0, i == 0 ? leave : -1, {}});
        return r;
    };
    // A full match where the first one left at frame 100 and another came.
    auto turnover = [&](int32_t leave, int32_t start) {
        std::vector<Recorded> r = present(8, leave);
        r[0].words = countingWords(200, 0);
        // The words fill exactly the frames from start to 200, the length set by the first
        // session, so only the head count can decide the case.
        r.push_back({20, start, start, -1, countingWords(static_cast<size_t>(200 - start), 0)});
        return r;
    };
    auto oneAfterAnother = [](int n) {
        std::vector<Recorded> r;
        // Session i + 1 is there for frame i alone, so no two overlap and only the total can be
        // too high.
        for (int i = 0; i < n; ++i) r.push_back({i + 1, i, i, i + 1, {}});
        return r;
    };
    // Most allowed cases have a refused one just across the bound. A session no longer counts in
    // its leave frame: leaving at 100 while another starts at 100 makes eight, leaving at 101
    // makes nine at frame 100. For the slack, the first session gives a length of 10, so the
    // second, from frame 5, may have 5 + slack words, ending at 10 + slack; one more is refused.
    struct Case {
        const char* what;
        std::vector<Recorded> sessions;
        bool refused;
    } cases[] = {
        {"eight at once", present(8, -1), false},
        {"nine at once", present(9, -1), true},
        {"one leaves as another comes", turnover(100, 100), false},
        {"one leaves a frame after another comes", turnover(101, 100), true},
        {"one left before its start", {{1, 0, 0, -1, {}}, {2, 0, 0, -1, {}}, {3, 50, 50, 40, {}}}, false},
        {"every session one after another", oneAfterAnother(InputClientReplay::kMaxSessions), false},
        {"one session more", oneAfterAnother(InputClientReplay::kMaxSessions + 1), true},
        {"words up to the slack past the end",
         {{1, 0, 0, -1, countingWords(10, 0)}, {2, 5, 5, -1, countingWords(static_cast<size_t>(5 + slack), 0)}},
         false},
        {"words further past the end",
         {{1, 0, 0, -1, countingWords(10, 0)}, {2, 5, 5, -1, countingWords(static_cast<size_t>(6 + slack), 0)}},
         true},
        {"starting as late as a recording lasts", {{1, maxFrames + slack, maxFrames + slack, -1, {}}}, false},
        {"starting later", {{1, maxFrames + slack + 1, maxFrames + slack + 1, -1, {}}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ulk::bbuffer file;
        writeRecording(file, c.sessions);
        if (c.refused)
            EXPECT_THROW(InputClientReplay{file}, Error);
        else
            EXPECT_NO_THROW(InputClientReplay{file});
    }
}

}  // namespace
