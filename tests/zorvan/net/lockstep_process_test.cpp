// Real matches across processes: a host with its input server and its own
// client, more clients, each a forked process stepping a horde match with
// scripted words and digesting its state after every frame. Every machine
// must agree with the host on every frame it has, whatever happens between
// them: joins, stalls, leaves, delay changes, and peers that misbehave.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/Bytes.h"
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
void misbehaveAsBefore(const std::string& what, uint16_t port) {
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
            try {
                peer.send(MessageList());
            } catch (const std::exception&) {
                break;  // cut off
            }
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

// True when every honest machine has finished or failed.
bool honestDone(const lockstep::Board& b, size_t honest) {
    for (size_t i = 0; i < honest; ++i)
        if (b.status[i].load() == 0) return false;
    return true;
}

// A peer that takes part as a client would: it enters, says its snapshot is
// restored and, with `words`, sends one word for each frame the host makes
// (so the match never waits for it); with every round it sends `extra()`
// besides. It stops when the server cuts it off, when the honest machines
// are done or at `until`. Milliseconds from its first misbehaviour (its
// first `extra`; without words, the host's first frame that needs one) to
// the cut; -1 when it was never cut.
int64_t takePart(uint16_t port, const lockstep::Board& b, size_t honest, bool words,
                 const std::function<MessageList()>& extra, int64_t until) {
    using nettest::RawPeer;
    RawPeer peer(port);
    EXPECT_TRUE(peer.isOpen());
    uint32_t sid = 0;
    int64_t entry = -1;
    auto look = [&](const MessageList& list) {
        for (const NMessage& m : list) {
            if (m.getType() == NMessage::ACCEPT) sid = m.getSender();
            if (m.getType() == NMessage::ENTRY && sid && m.getSender() == sid) entry = m.getEntryFrame();
        }
    };
    int64_t t0 = lockstep::nowMs();
    bool begun = false;
    try {
        look(peer.enter("bad"));
        peer.send({NMessage::makeNotice("state restored")});
        int64_t sent = 0;
        while (lockstep::nowMs() < until && !honestDone(b, honest)) {
            // It misbehaves once it plays on every machine.
            const bool playing = entry >= 0 && b.frame[0].load() >= entry + 10;
            MessageList batch = extra && playing ? extra() : MessageList();
            const bool wordDue = entry >= 0 && b.frame[0].load() >= entry + 5;
            if (!begun && (extra ? !batch.empty() : !words && wordDue)) {
                begun = true;
                t0 = lockstep::nowMs();
            }
            if (words && entry >= 0) {
                // The match's delay ahead of the host, as a client is.
                const int64_t due = b.frame[0].load() - entry + 5;
                for (; sent < due; ++sent) batch.push_back(NMessage::makeInput(sid, 0x0010, 16));
            }
            peer.send(batch);
            look(peer.drain(0));
            std::this_thread::sleep_for(std::chrono::milliseconds(extra ? 1 : 20));
        }
    } catch (const std::exception&) {
        return lockstep::nowMs() - t0;
    }
    return -1;
}

// What one misbehaving peer does to the running match, from the test
// process, while the honest machines play; how long until it was cut off
// (-1: never, or not a participant).
int64_t misbehave(const std::string& what, uint16_t port, const lockstep::Board& b, size_t honest) {
    using nettest::RawPeer;
    const int64_t until = lockstep::nowMs() + 20000;
    auto hostFrame = [&] { return static_cast<uint32_t>(std::max(b.frame[0].load(), 0)); };
    if (what == "ChatFlood")
        return takePart(port, b, honest, true, [] { return MessageList(20000, NMessage::makeChat("spam")); }, until);
    if (what == "PauseResumeFlood") {
        return takePart(port, b, honest, true, [&] {
            NMessage pause = NMessage::makePause(), resume = NMessage::makeResume();
            pause.setWord(0, hostFrame());
            resume.setWord(0, hostFrame());
            MessageList flood;
            for (int i = 0; i < 10000; ++i) {
                flood.push_back(pause);
                flood.push_back(resume);
            }
            return flood;
        }, until);
    }
    if (what == "PausesFortyFramesAhead") {
        return takePart(port, b, honest, true, [&] {
            NMessage pause = NMessage::makePause();
            pause.setWord(0, hostFrame() + 40);
            return MessageList(20000, pause);
        }, until);
    }
    if (what == "HeartbeatsWithoutInput") return takePart(port, b, honest, false, nullptr, until);
    if (what == "ThousandHeldConnections") {
        std::vector<int> held;
        for (int i = 0; i < 1000; ++i) {
            const int fd = nettest::socketFrom("127.0.0.2", port);
            if (fd >= 0) held.push_back(fd);
        }
        EXPECT_EQ(1000u, held.size());
        // Version probes are answered meanwhile, from the crowded address
        // too (they take the places of its silent connections).
        for (const char* from : {"127.0.0.1", "127.0.0.3", "127.0.0.2"}) {
            SCOPED_TRACE(from);
            RawPeer probe(port, from);
            probe.send(MessageList{NMessage::makeQuery("version")});
            MessageList answer;
            EXPECT_NO_THROW(answer = probe.read());
            EXPECT_EQ(1u, answer.size());
            if (!answer.empty()) {
                EXPECT_EQ("zorvan 104", answer[0].getText());
            }
        }
        // Held until the joiner (the last machine) is in, or gave up.
        const size_t joiner = honest - 1;
        while (lockstep::nowMs() < until && b.firstFrame[joiner].load() < 0 && b.status[joiner].load() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        for (int fd : held) ::close(fd);
        return -1;
    }
    if (what == "BigStatesBeforeEntry") {
        // Sixteen connections from two addresses, each a STATE of 32 MiB
        // as its first message; none may get its blob through.
        constexpr uint32_t kBlob = 32u << 20;
        const std::vector<char> chunk(1u << 20, 'S');
        std::atomic<int> through(0);
        std::vector<std::thread> senders;
        for (int k = 0; k < 16; ++k) {
            senders.emplace_back([&, k] {
                auto c = nettest::openFrom(k < 8 ? "127.0.0.2" : "127.0.0.3", port);
                if (!c) return;
                c->setWriteTimeout(3000);
                const std::vector<uint8_t> header = nettest::Bytes()
                                                    << nettest::raw("zorvan 104\n") << nettest::u32(1)
                                                    << nettest::u32(NMessage::STATE) << nettest::u32(kBlob);
                try {
                    c->writeAll(header.data(), header.size());
                    for (uint32_t done = 0; done < kBlob; done += static_cast<uint32_t>(chunk.size()))
                        c->writeAll(chunk.data(), chunk.size());
                    ++through;
                } catch (const std::exception&) {
                }
            });
        }
        for (auto& t : senders) t.join();
        EXPECT_EQ(0, through.load()) << "a blob was read before its sender was admitted";
        return -1;
    }
    misbehaveAsBefore(what, port);
    return -1;
}

struct HostileCase {
    const char* name;
    int frames = 300;        // match length when not sanitized
    bool joiner = false;     // an honest machine joins while the peer misbehaves
    // Honest machines keep at least 50 frames a second when paced at 60 and
    // each peaks below 64 MiB resident (checked when not sanitized).
    bool keepsPace = false;
    int maxShown = -1;       // chat lines, pauses and resumes each honest machine may show; -1: any
    int cutWithinMs = -1;    // the peer must be cut off this soon after it began; -1: not asked
};

// Frame rates say something only on a machine that has a CPU for every
// runnable thread; a shared machine that is oversubscribed is reported.
bool oversubscribed() {
    double load = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = 0;
        std::fclose(f);
    }
    return load > static_cast<double>(sysconf(_SC_NPROCESSORS_ONLN));
}

class HostileTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileTest, HonestMachinesKeepSteppingAndAgreeing) {
    const HostileCase& c = GetParam();
    Scenario sc;
    sc.frames = lockstep::kSanitized ? 240 : c.frames;
    sc.silentTimeoutMs = lockstep::kSanitized ? 4000 : 1500;
    sc.machines = {threads(2), threads(1), threads(1)};
    // The host paces the match (the others follow its words), so that it is
    // still running while the peer misbehaves.
    sc.machines[0].paced = true;
    if (c.joiner) {
        MachineSpec joiner = threads(1);
        joiner.joinAtHostFrame = 90;
        sc.machines.push_back(joiner);
    }
    lockstep::Run run;
    lockstep::startRun(sc, run);
    while (run.board->frame[0].load() < 30 && !lockstep::quiet(sc, *run.board))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_GE(run.board->frame[0].load(), 30) << "the match never started";
    const int64_t cutAfter =
        misbehave(c.name, static_cast<uint16_t>(run.board->port.load()), *run.board, sc.machines.size());
    expectAgreement(sc, run);
    const lockstep::Board& b = *run.board;
    const int64_t peak = b.hostPeakKB.load();
    std::printf("host peak resident set: %lld KiB\n", static_cast<long long>(peak));
    EXPECT_LT(peak, 1024 * 1024) << "host memory above 1 GiB";
    const bool busy = oversubscribed();
    if (c.keepsPace && busy) std::printf("the machine is oversubscribed: frame rates not checked\n");
    for (size_t i = 0; i < sc.machines.size(); ++i) {
        SCOPED_TRACE("machine " + std::to_string(i));
        const int64_t span = b.spanUs[i].load();
        const double fps = span > 0 ? (b.frame[i].load() - b.spanFrom[i].load()) * 1e6 / static_cast<double>(span) : 0;
        std::printf("machine %zu: %.1f frames/s, longest gap %lld ms, peak %lld KiB, shown %d chat lines, %d pauses, "
                    "%d resumes\n",
                    i, fps, static_cast<long long>(b.longestGapUs[i].load() / 1000),
                    static_cast<long long>(b.peakKB[i].load()), b.chats[i].load(), b.pauses[i].load(),
                    b.resumes[i].load());
        if (c.maxShown >= 0) {
            EXPECT_LE(b.chats[i].load(), c.maxShown);
            EXPECT_LE(b.pauses[i].load() + b.resumes[i].load(), c.maxShown);
        }
        if (c.keepsPace && !lockstep::kSanitized) {
            if (span > 0 && !busy) {
                EXPECT_GE(fps, 50.0);
            }
            EXPECT_LT(b.peakKB[i].load(), 64 * 1024);
        }
    }
    if (c.cutWithinMs >= 0) {
        std::printf("peer cut off %lld ms after it began\n", static_cast<long long>(cutAfter));
        EXPECT_GE(cutAfter, 0) << "the peer was never cut off";
        EXPECT_LE(cutAfter, c.cutWithinMs + (lockstep::kSanitized ? 10000 : 0));
    }
    lockstep::freeBoard(run.board);
}

HostileCase before(const char* name) {
    HostileCase c;
    c.name = name;
    return c;
}

// Peers that flood, pause, starve or crowd out the match.
HostileCase attack(const char* name, int maxShown, int cutWithinMs, int frames = 300, bool joiner = false) {
    HostileCase c;
    c.name = name;
    c.frames = frames;
    c.joiner = joiner;
    c.keepsPace = true;
    c.maxShown = maxShown;
    c.cutWithinMs = cutWithinMs;
    return c;
}

INSTANTIATE_TEST_SUITE_P(
    Peers, HostileTest,
    ::testing::Values(before("NeverReads"), before("DelayZero"), before("Notice"), before("Start"),
                      before("SilentAfterJoining"), before("CutBatch"), before("InputFlood"),
                      before("ManySilentConnections"), before("EntryIgnoringTheProbe"),
                      attack("ChatFlood", 100, 2000), attack("PauseResumeFlood", 200, 2000),
                      attack("PausesFortyFramesAhead", 200, 2000),
                      // Cut once its words have kept the host waiting for the
                      // silent timeout; the match is long enough to make up
                      // for that wait.
                      attack("HeartbeatsWithoutInput", -1, 1500 + 1500, 900),
                      attack("ThousandHeldConnections", -1, -1, 300, true), attack("BigStatesBeforeEntry", -1, -1)),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
