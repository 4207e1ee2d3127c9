// The input server on 127.0.0.1 (a free port each time), watched through
// hand-written peers.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
    const MessageList lines(kMaxBatchMessages, NMessage::makeChat("line"));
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
            for (const NMessage& m : batch) echoed += m.getType() == NMessage::CHAT;
            seen.insert(seen.end(), batch.begin(), batch.end());
        }
    }
    EXPECT_TRUE(find(seen, NMessage::DISCONNECT, 2));
    EXPECT_EQ(1u, server->getClientCount());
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
