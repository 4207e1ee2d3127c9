// Real matches across processes: a host with its input server and its own
// client, more clients, each a forked process stepping a horde match with
// scripted words and digesting its state after every frame. Every machine
// must agree with the host on every frame it has, whatever happens between
// them: joins, stalls, leaves, delay changes, and peers that misbehave.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/LockstepMachine.h"
#include "support/Loopback.h"

#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_options() { return "halt_on_error=1"; }
#endif

using namespace zorvan;
using lockstep::MachineSpec;
using lockstep::Scenario;

namespace {

// Runs the scenario; every machine finishes and agrees with the host on
// every frame both digested, a joiner from its first frame on: its input and
// its whole match state. `honest` machines (all by default) must have
// reached the last frame.
void expectAgreement(const Scenario& sc, lockstep::Run& run, const std::vector<int>& leavers = {}) {
    ASSERT_TRUE(lockstep::finishRun(sc, run)) << "a machine had to be killed";
    lockstep::Board& b = *run.board;
    for (size_t i = 0; i < sc.machines.size(); ++i) {
        SCOPED_TRACE("machine " + std::to_string(i));
        EXPECT_EQ(0, run.exits[i]) << b.error[i];
        EXPECT_EQ(1, b.status[i].load()) << b.error[i];
    }
    for (size_t i = 0; i < sc.machines.size(); ++i) {
        const bool leaver = std::find(leavers.begin(), leavers.end(), static_cast<int>(i)) != leavers.end();
        if (!leaver) {
            EXPECT_EQ(sc.frames, b.frame[i].load()) << "machine " << i << " stopped early";
        }
    }
    const int first0 = b.firstFrame[0].load();
    ASSERT_GE(first0, 1);
    for (size_t i = 1; i < sc.machines.size(); ++i) {
        const int from = std::max(first0, b.firstFrame[i].load());
        const int to = std::min(b.frame[0].load(), b.frame[i].load());
        int compared = 0;
        for (int f = from; f <= to && f < lockstep::kMaxFrames; ++f) {
            // The input side: the same words at the same frames on every machine.
            ASSERT_EQ(b.inputDigest[0][f].load(), b.inputDigest[i][f].load())
                << "machine " << i << ": input differs at frame " << f;
            ++compared;
            ASSERT_EQ(b.digest[0][f].load(), b.digest[i][f].load()) << "machine " << i << " differs at frame " << f;
        }
        if (std::find(leavers.begin(), leavers.end(), static_cast<int>(i)) == leavers.end()) {
            EXPECT_GT(compared, 50) << "machine " << i << " shared too few frames";
        }
    }
}

MachineSpec threads(int n) {
    MachineSpec m;
    m.threads = n;
    return m;
}

struct FleetCase {
    const char* name;
    std::vector<int> threadCounts;
};

class FleetTest : public ::testing::TestWithParam<FleetCase> {};

TEST_P(FleetTest, EveryMachineAgreesEveryFrame) {
    Scenario sc;
    for (int n : GetParam().threadCounts) sc.machines.push_back(threads(n));
    sc.frames = 600;
    lockstep::Run run;
    lockstep::startRun(sc, run);
    expectAgreement(sc, run);
    lockstep::freeBoard(run.board);
}

INSTANTIATE_TEST_SUITE_P(Processes, FleetTest,
                         ::testing::Values(FleetCase{"Two", {1, 4}}, FleetCase{"Four", {2, 1, 3, 1}},
                                           FleetCase{"Eight", {1, 2, 1, 3, 1, 2, 1, 4}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EventCase {
    const char* name;
    Scenario scenario;
    std::vector<int> leavers;
};

Scenario eventScenario(const char* name) {
    Scenario sc;
    sc.frames = lockstep::kSanitized ? 200 : 320;
    const std::string n = name;
    MachineSpec host = threads(2), a = threads(1), b = threads(3);
    MachineSpec joiner = threads(2);
    joiner.joinAtHostFrame = 60;
    if (n == "JoinsAtOnce") {
        MachineSpec second = threads(1);
        second.joinAtHostFrame = 60;
        sc.machines = {host, a, joiner, second};
    } else if (n == "JoinDuringAPause") {
        a.stallWhileJoining = true;
        a.stallMs = 120;
        sc.machines = {host, a, b, joiner};
    } else if (n == "LaggardAtSixtyFramesDuringAJoin") {
        a.paced = true;
        sc.frames = lockstep::kSanitized ? 150 : 200;
        sc.machines = {host, a, joiner};
    } else if (n == "LeaveDuringAPause") {
        b.leaveAtFrame = 120;
        a.stallAtHostFrame = 118;
        a.stallMs = 100;
        sc.machines = {host, a, b};
    } else if (n == "DelayLoweredDuringAJoin") {
        host.delayWhileJoining = 2;
        sc.delay = 7;
        sc.machines = {host, a, joiner};
    } else if (n == "JoinBeforeAnyLockOn") {
        sc.lockFromFrame = sc.frames - 100;
        sc.machines = {host, a, joiner};
    }
    return sc;
}

class EventTest : public ::testing::TestWithParam<const char*> {};

TEST_P(EventTest, EveryMachineAgreesWithTheHostAfterIt) {
    Scenario sc = eventScenario(GetParam());
    std::vector<int> leavers;
    for (size_t i = 0; i < sc.machines.size(); ++i)
        if (sc.machines[i].leaveAtFrame >= 0) leavers.push_back(static_cast<int>(i));
    lockstep::Run run;
    lockstep::startRun(sc, run);
    expectAgreement(sc, run, leavers);
    lockstep::freeBoard(run.board);
}

INSTANTIATE_TEST_SUITE_P(Events, EventTest,
                         ::testing::Values("JoinsAtOnce", "JoinDuringAPause", "LaggardAtSixtyFramesDuringAJoin",
                                           "LeaveDuringAPause", "DelayLoweredDuringAJoin", "JoinBeforeAnyLockOn"),
                         [](const auto& info) { return std::string(info.param); });

// ---- hostile peers ----

// What one misbehaving peer does to the running match, from the test
// process, while the three honest machines play.
void misbehave(const std::string& what, uint16_t port) {
    using nettest::RawPeer;
    const int64_t until = lockstep::nowMs() + 2500;
    auto idle = [&] {
        while (lockstep::nowMs() < until) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };
    if (what == "ManySilentConnections") {
        std::vector<std::shared_ptr<Connection>> silent;
        for (int i = 0; i < 12; ++i) silent.push_back(Connection::open("127.0.0.1", std::to_string(port)));
        // A version probe is still answered at once.
        RawPeer probe(port);
        probe.send(MessageList{NMessage::makeQuery("version")});
        MessageList answer = probe.read();
        ASSERT_EQ(1u, answer.size());
        EXPECT_EQ("zorvan 104", answer[0].getText());
        idle();
        return;
    }
    if (what == "EntryIgnoringTheProbe") {
        RawPeer peer(port);
        peer.send(MessageList{NMessage::makeEntry("mute", 0, ulk::vector4(1, 1, 1, 1), 0)});
        idle();
        return;
    }
    RawPeer peer(port);
    ASSERT_TRUE(peer.isOpen());
    if (what == "CutBatch") {
        peer.enter("cut");
        // A greeting and a count, then a message cut short, then nothing.
        peer.sendBytes({'z', 'o', 'r', 'v', 'a', 'n', ' ', '1', '0', '4', '\n', 3, 0, 0, 0, 15, 0, 0, 0, 1});
        idle();
        return;
    }
    peer.enter("bad");
    if (what == "SilentAfterJoining") {
        idle();
        return;
    }
    if (what == "NeverReads") {
        // Heartbeats, never a read.
        while (lockstep::nowMs() < until) {
            peer.send(MessageList());
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return;
    }
    MessageList bad;
    if (what == "DelayZero") bad.push_back(NMessage::makeDelay(0));
    if (what == "Notice") bad.push_back(NMessage::makeNotice("new player"));
    if (what == "Start") {
        GameSettings s;
        s.delay = 1;
        s.seed = 7;
        bad.push_back(NMessage::makeStart(s));
    }
    if (what == "InputFlood") {
        MessageList flood(20000, NMessage::makeInput(0, 0x000F, 16));
        while (lockstep::nowMs() < until) {
            try {
                peer.send(flood);
            } catch (const std::exception&) {
                break;  // cut off
            }
        }
        return;
    }
    peer.send(bad);
    // It keeps answering like a client, with nothing more to say.
    while (lockstep::nowMs() < until) {
        try {
            peer.send(MessageList());
            peer.read();
        } catch (const std::exception&) {
            break;
        }
    }
}

class HostileTest : public ::testing::TestWithParam<const char*> {};

TEST_P(HostileTest, HonestMachinesKeepSteppingAndAgreeing) {
    Scenario sc;
    sc.frames = lockstep::kSanitized ? 240 : 300;
    sc.silentTimeoutMs = lockstep::kSanitized ? 4000 : 1500;
    sc.machines = {threads(2), threads(1), threads(1)};
    // The host paces the match (the others follow its words), so that it is
    // still running while the peer misbehaves.
    sc.machines[0].paced = true;
    lockstep::Run run;
    lockstep::startRun(sc, run);
    while (run.board->frame[0].load() < 30 && !lockstep::quiet(sc, *run.board))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GE(run.board->frame[0].load(), 30) << "the match never started";
    misbehave(GetParam(), static_cast<uint16_t>(run.board->port.load()));
    expectAgreement(sc, run);
    const int64_t peak = run.board->hostPeakKB.load();
    std::printf("host peak resident set: %lld KiB\n", static_cast<long long>(peak));
    EXPECT_LT(peak, 1024 * 1024) << "host memory above 1 GiB";
    lockstep::freeBoard(run.board);
}

INSTANTIATE_TEST_SUITE_P(Peers, HostileTest,
                         ::testing::Values("NeverReads", "DelayZero", "Notice", "Start", "SilentAfterJoining",
                                           "CutBatch", "InputFlood", "ManySilentConnections",
                                           "EntryIgnoringTheProbe"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
