// The input server on 127.0.0.1 (a free port each time), watched through
// hand-written peers.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/Bytes.h"
#include "support/Loopback.h"
#include "zorvan/core/Error.h"
#include "zorvan/net/InputServer.h"

using namespace zorvan;
using nettest::Bytes;
using nettest::Deadline;
using nettest::RawPeer;
using nettest::raw;
using nettest::u32;

namespace {

bool isType(const NMessage& m, uint32_t type) { return m.getType() == type; }

std::function<bool(const NMessage&)> typeIs(uint32_t type) {
    return [type](const NMessage& m) { return m.getType() == type; };
}

const NMessage* find(const MessageList& list, uint32_t type, uint32_t sender) {
    for (const NMessage& m : list)
        if (m.getType() == type && m.getSender() == sender) return &m;
    return nullptr;
}

class InputServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_shared<InputServer>(0);
        server->start();
        port = server->getPort();
        ASSERT_NE(0, port);
    }
    void TearDown() override { server.reset(); }

    // Waits until the server holds n clients.
    void waitForClients(size_t n) {
        Deadline d;
        while (server->getClientCount() != n && !d.passed()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(n, server->getClientCount());
    }

    std::shared_ptr<InputServer> server;
    uint16_t port = 0;
};

TEST_F(InputServerTest, VersionProbeGetsTheNoticeAndNeverEntersTheMap) {
    RawPeer probe(port);
    probe.send({NMessage::makeQuery("version")});
    const MessageList answer = probe.read();
    ASSERT_EQ(1u, answer.size());
    EXPECT_EQ(NMessage::NOTICE, answer[0].getType());
    EXPECT_EQ("zorvan 104", answer[0].getText());
    EXPECT_THROW(probe.read(), NetworkError);  // closed after the answer
    EXPECT_EQ(0u, server->getClientCount());
}

TEST_F(InputServerTest, LobbyAdmissionAssignsRisingSidsAndListsEveryone) {
    RawPeer first(port);
    MessageList reply = first.enter("ann");
    ASSERT_TRUE(find(reply, NMessage::ACCEPT, 1));
    ASSERT_TRUE(find(reply, NMessage::ENTRY, 1));
    EXPECT_EQ("ann", find(reply, NMessage::ENTRY, 1)->getName());

    RawPeer second(port);
    reply = second.enter("ben");
    EXPECT_TRUE(find(reply, NMessage::ACCEPT, 2));
    EXPECT_TRUE(find(reply, NMessage::ENTRY, 1));  // everyone present, in SID order
    EXPECT_TRUE(find(reply, NMessage::ENTRY, 2));

    // The first hears of the second through the relay, with its round time.
    const MessageList seen = first.roundsUntil([](const NMessage& m) { return isType(m, NMessage::ENTRY) && m.getSender() == 2; });
    EXPECT_EQ("ben", seen.back().getName());
    // Round times reach everyone too.
    first.roundsUntil([](const NMessage& m) { return isType(m, NMessage::PING) && m.getSender() == 2; });
}

TEST_F(InputServerTest, SidsAreNeverReused) {
    {
        RawPeer gone(port);
        gone.enter("a");
    }
    RawPeer stays(port);
    EXPECT_TRUE(find(stays.enter("b"), NMessage::ACCEPT, 2));
}

TEST_F(InputServerTest, RelayFixesSenderAndAddsTheDelayMarginToPause) {
    RawPeer peer(port);
    peer.enter("ann");
    NMessage pause = NMessage::makePause();
    pause.setWord(0, 100);
    NMessage chat = NMessage::makeChat("mine");
    chat.setSender(5);  // speaking for another SID
    const MessageList seen = peer.roundsUntil(typeIs(NMessage::PAUSE), {NMessage::makeDelay(5), chat, pause});
    const NMessage* delay = find(seen, NMessage::DELAY, 1);
    ASSERT_TRUE(delay);
    EXPECT_EQ(5u, delay->getValue());
    ASSERT_TRUE(find(seen, NMessage::CHAT, 1));
    EXPECT_EQ(107u, seen.back().getFrame());  // the DELAY came first in the same pass
    EXPECT_EQ(7, server->getServerDelay());
}

TEST_F(InputServerTest, ServerOnlyMessagesFromAPeerAreNotRelayed) {
    RawPeer peer(port);
    peer.enter("ann");
    const MessageList forged = {NMessage::makeJoin(1, 0), NMessage::makeLeave(1, 0), NMessage::makeEntry("x", 1, ulk::vector4(), 0),
                                NMessage::makeQuery("state"), NMessage::makeAccept(1), NMessage::makeState(ulk::bbuffer(), 0),
                                NMessage::makeChat("marker")};
    const MessageList seen = peer.roundsUntil(typeIs(NMessage::CHAT), forged);
    for (uint32_t type : {NMessage::JOIN, NMessage::LEAVE, NMessage::QUERY, NMessage::ACCEPT, NMessage::STATE})
        EXPECT_EQ(0, std::count_if(seen.begin(), seen.end(), [&](const NMessage& m) { return isType(m, type); })) << type;
    // Only the server's own ENTRY of the lobby.
    EXPECT_LE(std::count_if(seen.begin(), seen.end(), typeIs(NMessage::ENTRY)), 1);
}

TEST_F(InputServerTest, LostConnectionsBecomeLeaveOrEndAndDisconnect) {
    RawPeer host(port), guest(port), other(port);
    host.enter("host");
    guest.enter("guest");
    other.enter("other");
    waitForClients(3);

    guest.close();  // in the lobby: DISCONNECT only
    MessageList seen = host.roundsUntil(typeIs(NMessage::DISCONNECT));
    EXPECT_EQ(2u, seen.back().getSender());
    EXPECT_FALSE(find(seen, NMessage::LEAVE, 2));

    server->setHostState(true, 200, 1);  // a match at frame 200, hosted by SID 1
    other.close();
    seen = host.roundsUntil(typeIs(NMessage::DISCONNECT));
    const NMessage* leave = find(seen, NMessage::LEAVE, 3);
    ASSERT_TRUE(leave);
    EXPECT_EQ(206u, leave->getFrame());

    RawPeer late(port);
    // A join during the match waits for the host's STATE: answer the QUERY.
    std::thread joiner([&] {
        try {
            late.enter("late");
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    });
    seen = host.roundsUntil(typeIs(NMessage::QUERY));
    EXPECT_EQ("state", seen.back().getText());
    // Everyone hears of the newcomer before anything later.
    EXPECT_TRUE(find(seen, NMessage::NOTICE, 4));
    ulk::bbuffer snapshot;
    snapshot.write("S", 1);
    seen = host.roundsUntil([](const NMessage& m) { return isType(m, NMessage::JOIN); }, {NMessage::makeState(snapshot, 210)});
    joiner.join();
    ASSERT_TRUE(find(seen, NMessage::ENTRY, 4));
    EXPECT_EQ(216u, find(seen, NMessage::ENTRY, 4)->getEntryFrame());
    EXPECT_EQ(216u, seen.back().getFrame());

    host.close();  // the host's own client during the match: END for everyone
    seen = late.roundsUntil(typeIs(NMessage::DISCONNECT));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), typeIs(NMessage::END)));
    EXPECT_EQ(1u, seen.back().getSender());
}

TEST_F(InputServerTest, NewcomerIsRefusedWhenTheHostNeverAnswers) {
    RawPeer host(port);
    host.enter("host");
    server->setHostState(true, 50, 1);
    server->setStateTimeout(300);
    RawPeer late(port);
    std::string refusal;
    std::thread joiner([&] {
        try {
            late.send({NMessage::makeEntry("late", 0, ulk::vector4(), 0)});
            late.read();
            late.send({});
            for (const NMessage& m : late.read())
                if (isType(m, NMessage::REJECT)) refusal = m.getText();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    });
    // The host keeps its rounds going but never sends the snapshot.
    MessageList seen = host.roundsUntil(typeIs(NMessage::QUERY));
    EXPECT_TRUE(find(seen, NMessage::NOTICE, 2));  // "new player" was out already
    seen = host.roundsUntil(typeIs(NMessage::DISCONNECT));
    joiner.join();
    EXPECT_EQ("network too lazy", refusal);
    EXPECT_EQ(2u, seen.back().getSender());  // and is taken back
    EXPECT_EQ(1u, server->getClientCount());
}

// The newcomer's handshake with its answer to the round-time probe held
// back: what the server replies (the refusal's text, or "accepted").
std::string slowEntry(uint16_t port, int answerAfterMs) {
    RawPeer peer(port);
    if (!peer.isOpen()) return "no connection";
    try {
        peer.send({NMessage::makeEntry("slow", 0, ulk::vector4(), 0)});
        peer.read();
        std::this_thread::sleep_for(std::chrono::milliseconds(answerAfterMs));
        peer.send({});
        for (const NMessage& m : peer.read()) {
            if (isType(m, NMessage::REJECT)) return m.getText();
            if (isType(m, NMessage::ACCEPT)) return "accepted";
        }
        return "no answer";
    } catch (const std::exception& e) {
        return e.what();
    }
}

// The same from a process of its own, as another machine's client would be.
std::string slowEntryFromAnotherProcess(uint16_t port, int answerAfterMs) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string answer = slowEntry(port, answerAfterMs);
        const ssize_t written = write(fds[1], answer.data(), answer.size());
        _exit(written == static_cast<ssize_t>(answer.size()) ? 0 : 1);
    }
    close(fds[1]);
    std::string answer;
    char buffer[128];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return answer;
}

// A slow round is refused from other machines' clients; the host's own
// client, in the server's own process, is admitted however busy the
// machine is.
TEST_F(InputServerTest, SlowRoundIsRefusedExceptFromTheHostsOwnClient) {
    const int slow = InputServer::kLazyMs + 50;
    EXPECT_EQ("network too lazy", slowEntryFromAnotherProcess(port, slow));
    EXPECT_EQ("accepted", slowEntry(port, slow));
}

TEST_F(InputServerTest, NinthPlayerIsRefused) {
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < 8; ++i) {
        peers.emplace_back(new RawPeer(port));
        ASSERT_TRUE(find(peers.back()->enter("p" + std::to_string(i)), NMessage::ACCEPT, static_cast<uint32_t>(i + 1)));
    }
    RawPeer ninth(port);
    ninth.send({NMessage::makeEntry("ninth", 0, ulk::vector4(), 0)});
    const MessageList reply = ninth.read();
    ASSERT_EQ(1u, reply.size());
    EXPECT_EQ(NMessage::REJECT, reply[0].getType());
    EXPECT_EQ("too many players (max: 8players)", reply[0].getText());
    EXPECT_EQ(8u, server->getClientCount());
}

TEST_F(InputServerTest, MalformedFirstBatchesAreRefusedAndTheServerGoesOn) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reply;  // REJECT text; null when the peer hangs up first
    };
    const std::vector<Case> cases = {
        {"garbage", Bytes() << raw("\x01\x02\xff garbage\n") << u32(0), "protocol error"},
        {"old version", Bytes() << raw("zorvan 103\n") << u32(0), "version not matched"},
        {"bad type", Bytes() << raw("zorvan 104\n") << u32(1) << u32(99) << u32(0), "protocol error"},
        {"huge count", Bytes() << raw("zorvan 104\n") << u32(0x7FFFFFFF), "protocol error"},
        {"huge blob", Bytes() << raw("zorvan 104\n") << u32(1) << u32(11) << u32(0xFFFFFFFF), "protocol error"},
        {"endless greeting", Bytes() << raw(std::string(100000, 'z')), "protocol error"},
        {"truncated", Bytes() << raw("zorvan 104\n") << u32(3) << u32(3) << u32(0) << raw("half"), nullptr},
        // Before admission only the handshake is read: no blob, a few
        // messages. Refused at the header, with nothing more sent.
        {"blob before admission", Bytes() << raw("zorvan 104\n") << u32(1) << u32(11) << u32(1u << 20), "protocol error"},
        {"long first batch", Bytes() << raw("zorvan 104\n") << u32(InputServer::kMaxHandshakeMessages + 1),
         "protocol error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawPeer peer(port);
        peer.sendBytes(c.bytes);
        if (c.reply) {
            const MessageList reply = peer.read();
            ASSERT_EQ(1u, reply.size());
            EXPECT_EQ(NMessage::REJECT, reply[0].getType());
            EXPECT_EQ(c.reply, reply[0].getText());
        }
        peer.close();
    }
    RawPeer fine(port);
    EXPECT_TRUE(find(fine.enter("fine"), NMessage::ACCEPT, 1));
}

TEST_F(InputServerTest, AdmittedPeerSendingGarbageIsDisconnectedAlone) {
    RawPeer good(port), bad(port);
    good.enter("good");
    bad.enter("bad");
    waitForClients(2);
    const std::vector<std::vector<uint8_t>> batches = {
        Bytes() << raw("zorvan 104\n") << u32(1) << u32(0) << u32(0),            // type 0
        Bytes() << raw("zorvan 104\n") << u32(2) << u32(15) << u32(2) << raw("12"),  // cut short
        Bytes() << raw("nonsense\n"),
    };
    uint32_t sid = 2;
    for (const auto& batch : batches) {
        bad.sendBytes(batch);
        bad.close();
        const MessageList seen = good.roundsUntil(typeIs(NMessage::DISCONNECT));
        EXPECT_EQ(sid, seen.back().getSender());
        waitForClients(1);
        bad = RawPeer(port);
        EXPECT_TRUE(find(bad.enter("bad"), NMessage::ACCEPT, ++sid));
        waitForClients(2);
    }
}

TEST_F(InputServerTest, PeerThatStopsReadingIsCutOffBeforeItsQueueGrowsWithoutBound) {
    RawPeer talker(port), silent(port);
    talker.enter("talker");
    silent.enter("silent");  // never sends another batch
    waitForClients(2);
    // Input words are what a match relays in bulk: the talker hosts a match
    // far enough on to let them all through.
    server->setHostState(true, 1 << 30, 1);
    const MessageList lines(kMaxBatchMessages, NMessage::makeInput(1, 0x0F, 16));
    MessageList seen;
    Deadline d(8000);
    while (!d.passed() && !find(seen, NMessage::DISCONNECT, 2)) {
        talker.send(lines);
        // The server sends as things come: a reader that keeps up takes
        // its own lines back before it sends more.
        seen.clear();
        size_t echoed = 0;
        while (echoed < lines.size() && !find(seen, NMessage::DISCONNECT, 2) && !d.passed()) {
            const MessageList batch = talker.read();
            for (const NMessage& m : batch) echoed += m.getType() == NMessage::INPUT;
            seen.insert(seen.end(), batch.begin(), batch.end());
        }
    }
    EXPECT_TRUE(find(seen, NMessage::DISCONNECT, 2));
    EXPECT_EQ(1u, server->getClientCount());
}

// Lines of the host's log that contain the text.
int logLines(const std::string& log, const std::string& text) {
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
}

// Keeps a peer's rounds going (heartbeats, or what `batch` gives) on its
// own thread until it is cut off or stopped.
class Rounds {
public:
    explicit Rounds(RawPeer& peer) : thread_([this, &peer] {
          try {
              while (!stop_.load()) {
                  peer.send({});
                  peer.read();
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          } catch (const std::exception&) {
              ended_ = true;
          }
      }) {}
    ~Rounds() {
        stop_ = true;
        thread_.join();
    }
    bool ended() const { return ended_.load(); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<bool> ended_{false};
    std::thread thread_;
};

TEST_F(InputServerTest, MessagesBeyondHumanRatesAreDroppedAndAFloodIsCutOffOnce) {
    struct Case {
        const char* name;
        NMessage message;
        int32_t burst;
    };
    const std::vector<Case> cases = {
        {"chat", NMessage::makeChat("spam"), InputServer::kChatBurst},
        {"pause", NMessage::makePause(), InputServer::kPauseBurst},
        {"resume", NMessage::makeResume(), InputServer::kPauseBurst},
        {"state restored", NMessage::makeNotice("state restored"), InputServer::kNoticeBurst},
    };
    RawPeer watcher(port);
    watcher.enter("watcher");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawPeer flooder(port);
        const MessageList reply = flooder.enter("flooder");
        ASSERT_FALSE(reply.empty());
        const uint32_t sid = reply[0].getSender();
        testing::internal::CaptureStderr();
        // The burst, then more drops than a participant may cause.
        flooder.send(MessageList(static_cast<size_t>(c.burst + InputServer::kExcessBurst + 10), c.message));
        const MessageList seen = watcher.roundsUntil(
            [&](const NMessage& m) { return m.getType() == NMessage::DISCONNECT && m.getSender() == sid; });
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.burst, std::count_if(seen.begin(), seen.end(), [&](const NMessage& m) {
                      return m.getType() == c.message.getType() && m.getSender() == sid;
                  }));
        EXPECT_EQ(1, logLines(log, "cut SID " + std::to_string(sid) + " \"flooder\" (127.0.0.1): flood")) << log;
    }
    waitForClients(1);
}

TEST_F(InputServerTest, HumanRatesOfPauseAndChatPassUntouched) {
    RawPeer watcher(port), player(port);
    watcher.enter("watcher");
    player.enter("player");
    // A held Escape key, some 33 times a second for 1.5 s, and a line of
    // chat every half second.
    int sent = 0, chats = 0;
    MessageList seen;
    for (int i = 0; i < 50; ++i) {
        MessageList batch{i % 2 ? NMessage::makeResume() : NMessage::makePause()};
        ++sent;
        if (i % 15 == 0) {
            batch.push_back(NMessage::makeChat("hi"));
            ++chats;
        }
        player.send(batch);
        player.read();
        watcher.send({});
        const MessageList got = watcher.drain(0);
        seen.insert(seen.end(), got.begin(), got.end());
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    const MessageList rest = watcher.roundsUntil(typeIs(NMessage::PING));
    seen.insert(seen.end(), rest.begin(), rest.end());
    auto count = [&](uint32_t type) {
        return std::count_if(seen.begin(), seen.end(), [&](const NMessage& m) { return isType(m, type) && m.getSender() == 2; });
    };
    EXPECT_EQ(sent, count(NMessage::PAUSE) + count(NMessage::RESUME));
    EXPECT_EQ(chats, count(NMessage::CHAT));
    EXPECT_EQ(2u, server->getClientCount());
}

TEST_F(InputServerTest, PausesWaitingForLaterFramesAreBoundedPerParticipant) {
    RawPeer host(port), guest(port);
    host.enter("host");
    guest.enter("guest");
    server->setHostState(true, 100, 1);
    NMessage pause = NMessage::makePause();
    pause.setWord(0, 100);  // relayed for frame 106: ahead of the host
    auto relayed = [&] {
        MessageList batch(20, pause);
        batch.push_back(NMessage::makeChat("marker"));
        guest.send(batch);
        const MessageList seen = host.roundsUntil(
            [](const NMessage& m) { return isType(m, NMessage::CHAT) && m.getSender() == 2; });
        return std::count_if(seen.begin(), seen.end(), [](const NMessage& m) { return isType(m, NMessage::PAUSE); });
    };
    EXPECT_EQ(static_cast<long>(InputServer::kMaxQueuedAhead), relayed());
    // Once the host has passed them, room again; the few dropped cut nobody.
    server->setHostState(true, 110, 1);
    NMessage later = pause;
    later.setWord(0, 110);
    pause = later;
    EXPECT_EQ(static_cast<long>(InputServer::kMaxQueuedAhead), relayed());
    EXPECT_EQ(2u, server->getClientCount());
}

TEST_F(InputServerTest, OnlyTheHostsClientMaySendASnapshot) {
    server->setSilentTimeout(20000);
    RawPeer host(port), guest(port);
    host.enter("host");
    guest.enter("guest");
    server->setHostState(true, 10, 1);
    // A blob's header alone: refused there, not waited for.
    guest.sendBytes(Bytes() << raw("zorvan 104\n") << u32(1) << u32(NMessage::STATE) << u32(1u << 20));
    const MessageList seen = host.roundsUntil(typeIs(NMessage::DISCONNECT));
    EXPECT_EQ(2u, seen.back().getSender());
    EXPECT_TRUE(find(seen, NMessage::LEAVE, 2));
}

// Whether the server has closed its end of the descriptor (within ms).
bool closedByServer(int fd, int ms = 2000) {
    pollfd p{fd, POLLIN, 0};
    char c;
    return ::poll(&p, 1, ms) == 1 && ::recv(fd, &c, 1, MSG_DONTWAIT) <= 0;
}

TEST_F(InputServerTest, OneAddressCannotHoldEveryAdmission) {
    testing::internal::CaptureStderr();
    const size_t cap = InputServer::kMaxAdmissionsPerAddress;
    std::vector<int> held;
    for (size_t i = 0; i < cap; ++i) {
        const int fd = nettest::socketFrom("127.0.0.2", port);
        ASSERT_GE(fd, 0);
        held.push_back(fd);
    }
    // A newcomer from that address takes the place of its oldest silent
    // one: probes are answered, the held connections go, oldest first.
    for (int i = 0; i < 3; ++i) {
        RawPeer probe(port, "127.0.0.2");
        probe.send({NMessage::makeQuery("version")});
        const MessageList answer = probe.read();
        ASSERT_EQ(1u, answer.size());
        EXPECT_EQ("zorvan 104", answer[0].getText());
        EXPECT_TRUE(closedByServer(held[static_cast<size_t>(i)])) << i;
        // The address holds its bound again.
        held.push_back(nettest::socketFrom("127.0.0.2", port));
        ASSERT_GE(held.back(), 0);
    }
    // Only the oldest go: the newest stays (the probe just answered may
    // still count when the next held one arrives, which evicts one more).
    EXPECT_FALSE(closedByServer(held.back(), 50));
    // Newcomers that have all begun their handshake keep their places: one
    // more from the address is closed unread.
    std::vector<std::unique_ptr<RawPeer>> slow;
    for (size_t i = 0; i < cap; ++i) {
        slow.emplace_back(new RawPeer(port, "127.0.0.4"));
        slow.back()->sendBytes(Bytes() << raw("zorv"));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    RawPeer more(port, "127.0.0.4");
    EXPECT_ANY_THROW({
        more.send({NMessage::makeQuery("version")});
        more.read();
    });
    // Others are answered and admitted meanwhile.
    RawPeer probe(port, "127.0.0.3");
    probe.send({NMessage::makeQuery("version")});
    EXPECT_EQ(1u, probe.read().size());
    RawPeer player(port);
    EXPECT_TRUE(find(player.enter("player"), NMessage::ACCEPT, 1));
    for (int fd : held) ::close(fd);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, logLines(log, "refused 127.0.0.2: too many connections")) << log;
    EXPECT_EQ(1, logLines(log, "refused 127.0.0.4: too many connections")) << log;
}

TEST_F(InputServerTest, ParticipantWhoseWordsKeepTheHostWaitingLeavesThenDisconnects) {
    server->setSilentTimeout(400);
    RawPeer host(port), lagger(port), keeper(port);
    host.enter("host");
    lagger.enter("lagger");
    keeper.enter("keeper");
    waitForClients(3);
    testing::internal::CaptureStderr();
    const auto t0 = nettest::Clock::now();
    server->setHostState(true, 20, 1);
    // The keeper has sent its words up to the host's frame; the lagger only
    // heartbeats, so the host waits on it.
    keeper.send(MessageList(20, NMessage::makeInput(3, 0, 16)));
    keeper.read();
    MessageList seen;
    {
        Rounds laggerRounds(lagger), keeperRounds(keeper);
        seen = host.roundsUntil(
            [](const NMessage& m) { return isType(m, NMessage::DISCONNECT) && m.getSender() == 2; });
        EXPECT_FALSE(keeperRounds.ended());
    }
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(nettest::Clock::now() - t0).count();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_GE(waited, 400);
    const NMessage* leave = find(seen, NMessage::LEAVE, 2);
    ASSERT_TRUE(leave);
    EXPECT_EQ(26u, leave->getFrame());  // the host's frame and the server's margin
    EXPECT_LT(leave - seen.data(), static_cast<std::ptrdiff_t>(seen.size()) - 1);  // before the DISCONNECT
    EXPECT_FALSE(find(seen, NMessage::DISCONNECT, 3));
    EXPECT_EQ(1, logLines(log, "cut SID 2 \"lagger\" (127.0.0.1): too far behind")) << log;
}

TEST_F(InputServerTest, NobodyFallsBehindWhileAJoinerIsWaitedForButTheJoinerMustRestore) {
    server->setSilentTimeout(400);
    RawPeer host(port), lagger(port), late(port);
    host.enter("host");
    lagger.enter("lagger");
    waitForClients(2);
    server->setHostState(true, 20, 1);
    Rounds laggerRounds(lagger);
    // A joiner that takes its snapshot and never says it is restored.
    std::atomic<bool> stop(false);
    std::thread joiner([&] {
        try {
            late.enter("late");
            while (!stop.load()) {
                late.send({});
                late.read();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        } catch (const std::exception&) {
        }
    });
    MessageList seen = host.roundsUntil(typeIs(NMessage::QUERY));
    ulk::bbuffer snapshot;
    snapshot.write("S", 1);
    const MessageList rest = host.roundsUntil(
        [](const NMessage& m) { return isType(m, NMessage::DISCONNECT) && m.getSender() == 2; },
        {NMessage::makeState(snapshot, 20)});
    stop = true;
    joiner.join();
    seen.insert(seen.end(), rest.begin(), rest.end());
    // Everyone's match stood while the joiner was waited for: the joiner
    // goes first, the lagger only after its wait has run on.
    const NMessage* gone = find(seen, NMessage::DISCONNECT, 3);
    ASSERT_TRUE(gone);
    EXPECT_LT(gone, find(seen, NMessage::DISCONNECT, 2));
}

TEST_F(InputServerTest, StopEndsEveryConnection) {
    RawPeer peer(port);
    peer.enter("ann");
    waitForClients(1);
    server.reset();
    Deadline d;
    bool ended = false;
    while (!ended && !d.passed()) {
        try {
            peer.send({});
            peer.read();
        } catch (const NetworkError&) {
            ended = true;
        }
    }
    EXPECT_TRUE(ended);
}

}  // namespace
