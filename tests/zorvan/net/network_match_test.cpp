// Whole network matches on 127.0.0.1: a real input server and real network
// clients, each client with its own fake match, stepped in turn on this
// thread as separate machines would step them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/FakeMatch.h"
#include "fixtures/SilentHost.h"
#include "support/Loopback.h"
#include "ulk/IOService.h"
#include "zorvan/net/Connection.h"
#include "zorvan/core/Error.h"
#include "zorvan/net/InputClientIP.h"
#include "zorvan/net/InputServer.h"

using namespace zorvan;
using nettest::Deadline;
using nettest::FakeGame;
using nettest::Machine;

namespace {

struct Player {
    Machine machine;
    std::shared_ptr<InputClientIP> ip;
    // Per frame, every active session's word of that frame, by SID.
    std::map<int32_t, std::map<int32_t, uint16_t>> read;
};

uint16_t wordOf(int32_t sid, int32_t frame) { return static_cast<uint16_t>(sid * 1000 + frame); }

class NetworkMatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        server = std::make_shared<InputServer>(0);
        server->start();
    }
    void TearDown() override {
        nettest::services().active = nullptr;
        setCurrentGame(nullptr);
        resetInputClient();
        players.clear();  // each client joins its receive thread
        server.reset();
    }

    std::unique_ptr<Player> connect(const std::string& name) {
        std::unique_ptr<Player> p(new Player);
        p->machine.name = name;
        p->ip = std::make_shared<InputClientIP>();
        p->machine.client = p->ip;
        p->machine.activate();
        p->ip->connect("127.0.0.1", std::to_string(server->getPort()));
        return p;
    }
    void begin(Player& p) {
        p.machine.activate();
        p.ip->start();
    }
    // The lobby's flushes until every player knows n sessions.
    void lobbyUntil(size_t n) {
        Deadline d;
        for (bool done = false; !done;) {
            ASSERT_FALSE(d.passed());
            done = true;
            for (auto& p : players) {
                p->machine.activate();
                p->ip->beginFrame();
                done = done && p->ip->getSessionCount() == n;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    bool starving(Player& p) {
        for (uint32_t i = 0; i < p.ip->getSessionCount(); ++i) {
            auto s = p.ip->getSessionAt(i)->getInput();
            if (s->getCursor() >= s->getWordCount()) return true;
        }
        return false;
    }
    std::string describe(Player& p) {
        std::string text;
        for (uint32_t i = 0; i < p.ip->getSessionCount(); ++i) {
            auto s = p.ip->getSessionAt(i);
            text += " sid " + std::to_string(s->getSID()) + ": " + std::to_string(s->getInput()->getCursor()) + "/" +
                    std::to_string(s->getInput()->getWordCount());
        }
        return text + ", queued " + std::to_string(p.ip->getReceivedCount());
    }
    // One frame of one machine, as the match steps it. The wait for words
    // is the client's own, bounded here so that a fault fails the test.
    void frame(Player& p) {
        p.machine.activate();
        FakeGame& game = *p.machine.game;
        if (p.ip->getLocalSID() == hostSID) server->setHostState(true, game.frame, hostSID);
        Deadline d;
        p.ip->flush();
        while (starving(p)) {
            ASSERT_FALSE(d.passed()) << p.machine.name << ": no words at frame " << game.frame << describe(p);
            // The other machines run meanwhile: the host may owe a snapshot.
            for (auto& q : players) {
                if (q.get() == &p || !q->machine.game) continue;
                q->machine.activate();
                q->ip->flush();
            }
            p.machine.activate();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            p.ip->flush();
        }
        p.ip->beginFrame();  // nothing left to wait for
        p.ip->sendMessage(NMessage::makeInput(static_cast<uint32_t>(p.ip->getLocalSID()),
                                              wordOf(p.ip->getLocalSID(), game.frame), 16));
        p.ip->advance();
        for (uint32_t i = 0; i < p.ip->getSessionCount(); ++i) {
            auto s = p.ip->getSessionAt(i);
            auto* stream = static_cast<Session*>(s.get())->getStream().get();
            p.read[game.frame][s->getSID()] = stream->getWords()[stream->getCursor() - 1];
        }
        ++game.frame;
    }
    // As many frames as there are machines, each to the machine furthest
    // behind: the one stepped never waits for words a later one owes it.
    void round() {
        for (size_t n = 0; n < players.size(); ++n) {
            Player* behind = nullptr;
            for (auto& p : players)
                if (!behind || p->machine.game->frame < behind->machine.game->frame) behind = p.get();
            frame(*behind);
        }
    }
    void startMatch(int32_t delay) {
        GameSettings s;
        s.delay = delay;
        s.seed = 42;
        players[0]->machine.activate();
        players[0]->ip->sendMessage(NMessage::makeStart(s));
        Deadline d;
        for (bool done = false; !done;) {
            ASSERT_FALSE(d.passed());
            done = true;
            for (auto& p : players) {
                p->machine.activate();
                p->ip->beginFrame();
                done = done && p->machine.game;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // What every machine read, frame by frame, must be the same.
    void expectSameInput(int32_t from, int32_t to) {
        for (int32_t f = from; f < to; ++f)
            for (size_t i = 1; i < players.size(); ++i)
                ASSERT_EQ(players[0]->read[f], players[i]->read[f]) << "frame " << f << ", machine " << i;
    }

    std::shared_ptr<InputServer> server;
    std::vector<std::unique_ptr<Player>> players;
    int32_t hostSID = 1;
};

TEST_F(NetworkMatchTest, ThreeMachinesStayInLockstepForThreeHundredFrames) {
    for (const char* name : {"host", "ann", "ben"}) {
        players.push_back(connect(name));
        begin(*players.back());
    }
    EXPECT_EQ(1, players[0]->ip->getLocalSID());
    EXPECT_EQ(3, players[2]->ip->getLocalSID());
    lobbyUntil(3);
    EXPECT_EQ("ben", players[0]->ip->getSession(3)->getName());
    startMatch(5);
    for (auto& p : players) EXPECT_EQ(42, p->machine.started.seed);

    for (int32_t f = 0; f < 300; ++f)
        for (auto& p : players) frame(*p);

    expectSameInput(0, 300);
    // The word made at frame f is read at f + 5 on every machine.
    for (int32_t sid = 1; sid <= 3; ++sid) {
        EXPECT_EQ(0, players[1]->read[4][sid]);
        for (int32_t f = 5; f < 300; ++f) ASSERT_EQ(wordOf(sid, f - 5), players[1]->read[f][sid]) << sid << " " << f;
    }
    // Round times reached every machine.
    for (auto& p : players) p->ip->flush();
}

TEST_F(NetworkMatchTest, NewcomerDuringAMatchReceivesTheStateAndJoinsEveryMachineAtOneFrame) {
    for (const char* name : {"host", "ann"}) {
        players.push_back(connect(name));
        begin(*players.back());
    }
    lobbyUntil(2);
    startMatch(5);
    for (int32_t f = 0; f < 60; ++f) round();

    // The start dialog connects on its own thread; the match goes on meanwhile.
    std::unique_ptr<Player> late(new Player);
    late->machine.name = "late";
    late->ip = std::make_shared<InputClientIP>();
    late->machine.client = late->ip;
    std::atomic<bool> connected(false);
    std::string failure;
    // Its score name for the ENTRY is read on the connect thread.
    nettest::services().connecting = &late->machine;
    std::thread connector([&] {
        try {
            late->ip->connect("127.0.0.1", std::to_string(server->getPort()));
        } catch (const std::exception& e) {
            failure = e.what();
        }
        connected = true;
    });
    Deadline d;
    while (!connected) {
        ASSERT_FALSE(d.passed());
        round();
    }
    connector.join();
    nettest::services().connecting = nullptr;
    ASSERT_EQ("", failure);
    EXPECT_EQ(3, late->ip->getLocalSID());

    begin(*late);  // the STATE builds its match
    ASSERT_TRUE(late->machine.game);
    const int32_t snapshotFrame = late->machine.restoredFrame;
    EXPECT_GE(snapshotFrame, 60);
    EXPECT_EQ(snapshotFrame, late->machine.game->frame);
    EXPECT_EQ(2u, late->ip->getSessionCount());  // the host's sessions
    EXPECT_EQ(5, late->ip->getDelay());
    players.push_back(std::move(late));

    for (int32_t f = 0; f < 150; ++f) round();
    // The entry frame leaves the server's margin (the match's delay + 2)
    // after the later of the snapshot's frame and the host's frame then.
    ASSERT_TRUE(players[0]->ip->getSession(3));
    const int32_t entryFrame = players[0]->ip->getSession(3)->getStartFrame();
    EXPECT_GE(entryFrame, snapshotFrame + 5 + 2);

    for (auto& p : players) {
        SCOPED_TRACE(p->machine.name);
        EXPECT_TRUE(p->machine.has("addPlayer 3"));
        auto s = p->ip->getSession(3);
        ASSERT_TRUE(s);
        EXPECT_EQ(entryFrame, s->getStartFrame());
        EXPECT_EQ(entryFrame, s->getJoinFrame());
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(players[i]->machine.has("wait+3"));
        EXPECT_TRUE(players[i]->machine.has("wait-3"));  // "state restored"
    }
    // From the snapshot on, the three machines read the same words; the
    // newcomer's own first word comes at its entry frame + the delay.
    int32_t lastCommon = players[0]->machine.game->frame;
    for (auto& p : players) lastCommon = std::min(lastCommon, p->machine.game->frame);
    EXPECT_GT(lastCommon, entryFrame + 100);
    expectSameInput(snapshotFrame, lastCommon);
    EXPECT_EQ(0, players[0]->read[entryFrame + 4][3]);
    EXPECT_EQ(wordOf(3, entryFrame), players[0]->read[entryFrame + 5][3]);
}

TEST_F(NetworkMatchTest, RefusalsReachTheConnectingClient) {
    server.reset();
    std::shared_ptr<InputClientIP> ip = std::make_shared<InputClientIP>();
    // Nobody listens on the port the server had.
    try {
        ip->connect("127.0.0.1", "1");
        FAIL();
    } catch (const NetworkError& e) {
        EXPECT_STREQ("connection failed: Connection refused", e.what());
    }
    server = std::make_shared<InputServer>(0);
    server->start();
    for (int i = 0; i < InputServer::kMaxClients; ++i) {
        players.push_back(connect("p" + std::to_string(i)));
    }
    try {
        connect("ninth");
        FAIL();
    } catch (const NetworkError& e) {
        EXPECT_STREQ("rejected: too many players (max: 8players)", e.what());
    }
}

// A host that never answers: the connect gives up on its own after its
// timeout with the reason, and one abandoned from another thread ends at
// once, in the connect and in the handshake alike.
TEST(SilentHostTest, ConnectTimesOutWithItsReasonAndAnAbandonedOneEndsAtOnce) {
    fixtures::SilentHost silent;
    if (!silent.isSilent()) GTEST_SKIP() << "the listen queue could not be filled";
    {
        InputClientIP ip;
        const auto begun = std::chrono::steady_clock::now();
        try {
            ip.connect("127.0.0.1", silent.portText());
            FAIL();
        } catch (const NetworkError& e) {
            EXPECT_STREQ("connection failed: no answer within 5 s", e.what());
        }
        const int64_t took = fixtures::msSince(begun);
        EXPECT_GE(took, Connection::kConnectTimeoutMs - 100);
        EXPECT_LT(took, Connection::kConnectTimeoutMs + 1500);
    }

    // A server that takes the connection and never says a word: the
    // handshake's read waits until abandoned.
    boost::asio::ip::tcp::acceptor mute(ulk::getIOService(),
                                        boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
    const std::string mutePort = std::to_string(mute.local_endpoint().port());
    for (const std::string& port : {silent.portText(), mutePort}) {
        SCOPED_TRACE(port == mutePort ? "handshake" : "connect");
        auto ip = std::make_shared<InputClientIP>();
        std::atomic<bool> ended(false);
        std::string error;
        std::thread attempt([&] {
            try {
                ip->connect("127.0.0.1", port);
            } catch (const std::exception& e) {
                error = e.what();
            }
            ended = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(ended.load());
        const auto abandoned = std::chrono::steady_clock::now();
        ip->abandon();
        EXPECT_LT(fixtures::msSince(abandoned), 50);
        while (!ended.load() && fixtures::msSince(abandoned) < 3000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_LT(fixtures::msSince(abandoned), 1000);
        attempt.join();
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(NetworkMatchTest, LosingTheServerInTheLobbyEmptiesTheSessions) {
    players.push_back(connect("host"));
    begin(*players[0]);
    lobbyUntil(1);
    server.reset();
    Deadline d;
    Player& p = *players[0];
    while (p.ip->getSessionCount() != 0 && !d.passed()) {
        p.machine.activate();
        p.ip->beginFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(0u, p.ip->getSessionCount());
    ASSERT_FALSE(p.machine.chat.empty());
    EXPECT_EQ("# connection closed", p.machine.chat.back());
}

}  // namespace
