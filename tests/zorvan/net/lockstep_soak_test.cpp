// A long match across processes: eight machines play deathmatch (enemies,
// debris, ships that die and come back) while, every minute of match time,
// one machine leaves and a new one joins, the host changes the delay and a
// machine pauses the match. Every machine compares its whole state (dead
// objects included) with the host's after every frame it steps.
//
// The normal run plays a few minutes as fast as lockstep allows. The long
// form paces the host at 60 frames per second, like the game:
//     ZORVAN_SOAK_MINUTES=15 test_zorvan_net_lockstep_soak_test
// ZORVAN_SOAK_WALL_MINUTES=<m> ends it at a common frame after m minutes of
// wall time, with its figures, as a failure.
// ZORVAN_SOAK_DUMP_DIR=<dir> writes the compared bytes of a differing frame
// of both machines there.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sched.h>
#include <sys/prctl.h>

#include <cinttypes>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "platform/Cpu.h"
#include "support/LockstepMachine.h"
#include "zorvan/core/LookRandom.h"
#include "zorvan/rule/DeathmatchRule.h"

#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_options() { return "halt_on_error=1"; }
#endif

using namespace zorvan;

namespace {

using lockstep::nowMs;
using lockstep::nowUs;

constexpr int kPositions = 8;     // machines in the match at any time
constexpr int kSlots = 64;        // every machine of the run, joiners too
constexpr int kRing = 8192;       // frames of the host's digests kept
constexpr int kFramesPerMinute = 3600;
constexpr int kThreads[kPositions] = {2, 1, 3, 1, 2, 1, 1, 1};
constexpr int kDelays[] = {3, 7, 4, 6, 5};

enum SlotState : int32_t { kUnused = 0, kRunning, kLeft, kDone, kFailed };

struct Slot {
    std::atomic<int32_t> state;
    std::atomic<int32_t> position;
    std::atomic<int32_t> frame;
    std::atomic<int32_t> firstFrame;
    std::atomic<int32_t> leaveAt;       // set by the test: leave at this frame
    std::atomic<int32_t> pauseRequest;  // set by the test: pause, then resume
    std::atomic<int32_t> mismatch;      // first frame that differed from the host's
    std::atomic<int32_t> inputMismatch;  // ... and whether the words already did
    std::atomic<int64_t> compared;
    std::atomic<int64_t> joinMs;
    std::atomic<int64_t> longestGapUs;
    std::atomic<int64_t> bytes;          // sent and received by its client
    std::atomic<int64_t> framesPlayed;
    char error[200];
};

struct HostEntry {
    std::atomic<int32_t> frame;
    std::atomic<uint64_t> digest;
    std::atomic<uint64_t> input;
};

struct SoakBoard {
    std::atomic<int32_t> port;
    std::atomic<int32_t> hostFrame;
    std::atomic<int32_t> release;
    std::atomic<int32_t> delayRequest;  // the host sends DELAY with this value
    std::atomic<int32_t> dumpFrame;     // the host writes its bytes of this frame
    std::atomic<int32_t> pauses;        // pauses that took effect on the host
    std::atomic<int32_t> endFrame;      // every machine stops here
    std::atomic<int64_t> hostPeakKB;
    std::atomic<int64_t> roundTripMax;
    std::atomic<int64_t> roundTripSum;
    std::atomic<int64_t> roundTripCount;
    Slot slots[kSlots];
    HostEntry ring[kRing];
};

struct Plan {
    int frames = 0;
    bool paced = false;
    int64_t wallLimitMs = 0;    // past this the run ends early, and fails
    int64_t silentLimitMs = 0;  // no progress for this long fails the run
};

Plan makePlan() {
    Plan p;
    int minutes = lockstep::kSanitized ? 1 : 3;
    if (const char* env = std::getenv("ZORVAN_SOAK_MINUTES")) {
        minutes = std::max(1, std::atoi(env));
        p.paced = true;
    }
    p.frames = minutes * kFramesPerMinute;
    if (const char* env = std::getenv("ZORVAN_SOAK_WALL_MINUTES")) p.wallLimitMs = std::atoll(env) * 60000;
    p.silentLimitMs = lockstep::kSanitized ? 240000 : 60000;
    return p;
}

std::string dumpDir() {
    const char* d = std::getenv("ZORVAN_SOAK_DUMP_DIR");
    return d ? d : "";
}

// Each machine gets CPUs of its own, by its position, one per thread where
// there are enough: the scheduler pins its main thread to the first CPU of
// the process's set and worker i to the i-th, so machines sharing one set
// would all wait for that CPU.
void pinPosition(int position) {
    cpu_set_t all;
    CPU_ZERO(&all);
    if (sched_getaffinity(0, sizeof(all), &all) != 0) return;
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &all)) cpus.push_back(c);
    const int n = static_cast<int>(cpus.size());
    if (n == 0) return;
    cpu_set_t mine;
    CPU_ZERO(&mine);
    int total = 0, first = 0;
    for (int p = 0; p < kPositions; ++p) {
        if (p == position) first = total;
        total += kThreads[p];
    }
    if (n >= total) {
        for (int i = first; i < first + kThreads[position]; ++i) CPU_SET(cpus[i], &mine);
    } else if (n >= kPositions) {
        for (int i = position * n / kPositions; i < (position + 1) * n / kPositions; ++i) CPU_SET(cpus[i], &mine);
    } else {
        CPU_SET(cpus[position % n], &mine);
    }
    sched_setaffinity(0, sizeof(mine), &mine);
    platform::rereadCpuSet();
}

// The headless machine, with a pause panel that holds the match from PAUSE
// until a short fade after RESUME, as the game's panel does.
class SoakServices : public lockstep::Services {
public:
    explicit SoakServices(const std::string& name) : lockstep::Services(name) {}
    void openPausePanel() override {
        if (game) game->setPaused(true);
        resumeAtMs = 0;
        pausedOnce = true;
    }
    void restartPauseTimer() override { resumeAtMs = nowMs() + 200; }
    IRule* createDeathmatchRule(int32_t minutes) override { return new rule::deathmatch::Rule(minutes); }

    void tick() {
        if (resumeAtMs && nowMs() >= resumeAtMs && game) {
            resumeAtMs = 0;
            game->setPaused(false);
        }
    }
    int64_t resumeAtMs = 0;
    bool pausedOnce = false;
};

void writeBytes(const std::string& path, const std::vector<char>& bytes) {
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// The masked bytes digestState compared, kept for the last frames when
// differing frames are to be written out.
struct Kept {
    int32_t frame = -1;
    std::vector<char> bytes;
};

uint64_t digestAndKeep(Game& game, uint64_t& input, std::vector<Kept>& kept) {
    const uint64_t d = lockstep::digestState(game, &input);
    if (!kept.empty()) {
        Kept& k = kept[static_cast<size_t>(game.getFrame()) % kept.size()];
        k.frame = game.getFrame();
        k.bytes.swap(lockstep::lastDigestedBytes());
    }
    return d;
}

int runSoakMachine(const Plan& plan, int slot, bool joiner, SoakBoard& board) {
    Slot& me = board.slots[slot];
    const int position = me.position.load();
    const bool host = slot == 0;
    const std::string dump = dumpDir();
    auto failWith = [&](const std::string& text) {
        std::snprintf(me.error, sizeof(me.error), "%s", text.c_str());
        me.state = kFailed;
        return 2;
    };
    try {
        pinPosition(position);
        // Fresh heap bytes differ from machine to machine: a byte the
        // stream takes from memory nothing wrote shows at once.
        mallopt(M_PERTURB, 0x41 + slot);
        // Each copy's looks differ, as on machines with different clocks.
        for (int i = 0; i < 1 + 7 * slot; ++i) getRandomFloat();
        ulk::Scheduler scheduler(kThreads[position]);
        SoakServices services("s" + std::to_string(slot));
        std::shared_ptr<InputServer> server;
        if (host) {
            server = std::make_shared<InputServer>(0);
            server->start();
            setInputServer(server);
            board.port = server->getPort();
        }
        while (board.port.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        auto client = std::make_shared<lockstep::ScriptedClient>(0);
        setInputClient(client);
        const int64_t c0 = nowUs();
        client->connect("127.0.0.1", std::to_string(board.port.load()));
        if (joiner) me.joinMs = (nowUs() - c0) / 1000;
        client->start();
        if (host) {
            while (client->getSessionCount() < static_cast<uint32_t>(kPositions)) {
                client->beginFrame();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            GameSettings settings;
            settings.mode = 1;
            settings.seed = 9191;
            settings.delay = 5;
            settings.minutes = 60;
            client->sendMessage(NMessage::makeStart(settings));
        }
        while (!services.game) {
            client->beginFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Game& game = *services.game;
        std::vector<Kept> kept(dump.empty() ? 0 : 64);
        lockstep::keepDigestedBytes() = !kept.empty();
        struct Pending {
            int32_t frame;
            uint64_t digest, input;
        };
        std::deque<Pending> pending;
        // Compares what the host has published; false on a difference.
        auto settle = [&]() -> bool {
            while (!pending.empty()) {
                const Pending& p = pending.front();
                HostEntry& e = board.ring[p.frame % kRing];
                const int32_t f = e.frame.load(std::memory_order_acquire);
                if (f < p.frame) return true;  // the host is not there yet
                const uint64_t d = e.digest.load(), in = e.input.load();
                if (e.frame.load(std::memory_order_acquire) != p.frame) {
                    throw std::runtime_error("the host's digest of frame " + std::to_string(p.frame) + " is gone");
                }
                if (d != p.digest) {
                    me.mismatch = p.frame;
                    me.inputMismatch = in != p.input;
                    if (!kept.empty()) {
                        const Kept& k = kept[static_cast<size_t>(p.frame) % kept.size()];
                        if (k.frame == p.frame)
                            writeBytes(dump + "/slot" + std::to_string(slot) + "-" + std::to_string(p.frame), k.bytes);
                        board.dumpFrame = p.frame;
                    }
                    return false;
                }
                ++me.compared;
                pending.pop_front();
            }
            return true;
        };
        int64_t lastFrameUs = 0, longest = 0, pausedAt = 0;
        bool pauseSent = false;
        bool pausedSinceLastFrame = false;
        int32_t sentDelay = 0;
        int64_t due = nowUs();
        const int32_t startFrame = game.getFrame();
        while (game.getFrame() < board.endFrame.load() && !services.ended) {
            const int32_t leaveAt = me.leaveAt.load();
            if (leaveAt > 0 && game.getFrame() >= leaveAt) {
                client->sendMessage(NMessage::makeEnd());
                client->flush();
                me.bytes = static_cast<int64_t>(client->getBytesSent() + client->getBytesReceived());
                me.framesPlayed = game.getFrame() - startFrame;
                me.longestGapUs = longest;
                // What the host has of our frames is still compared.
                const int64_t until = nowMs() + 20000;
                while (!pending.empty() && nowMs() < until) {
                    if (!settle()) return 3;
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                me.state = kLeft;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return 0;
            }
            // PAUSE holds every machine from a frame ahead; RESUME goes once
            // this machine has been held for a while.
            if (me.pauseRequest.load() == 1) {
                me.pauseRequest = 2;
                client->sendMessage(NMessage::makePause());
                pauseSent = true;
            }
            if (pauseSent && game.isPaused()) {
                pauseSent = false;
                pausedAt = nowMs();
            }
            if (pausedAt && nowMs() - pausedAt > 400) {
                pausedAt = 0;
                client->sendMessage(NMessage::makeResume());
            }
            if (host) {
                const int32_t want = board.delayRequest.load();
                if (want > 0 && want != sentDelay) {
                    sentDelay = want;
                    client->sendMessage(NMessage::makeDelay(static_cast<uint32_t>(want)));
                }
                const int32_t df = board.dumpFrame.load();
                if (df > 0 && !kept.empty()) {
                    const Kept& k = kept[static_cast<size_t>(df) % kept.size()];
                    if (k.frame == df) writeBytes(dump + "/host-" + std::to_string(df), k.bytes);
                    board.dumpFrame = -df;
                }
            }
            services.tick();
            const bool wasPaused = game.isPaused();
            const int32_t before = game.getFrame();
            game.step();
            if (wasPaused || game.isPaused()) pausedSinceLastFrame = true;
            if (game.getFrame() == before) {
                if (game.isPaused()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (!settle()) return 3;
                continue;
            }
            const int64_t t = nowUs();
            const int32_t f = game.getFrame();
            // The start of the match and a joiner's first frames wait for
            // every machine; a pause holds the match on purpose.
            if (lastFrameUs && f > startFrame + 30 && !pausedSinceLastFrame) longest = std::max(longest, t - lastFrameUs);
            lastFrameUs = t;
            pausedSinceLastFrame = false;
            uint64_t input = 0;
            const uint64_t d = digestAndKeep(game, input, kept);
            if (me.firstFrame.load() < 0) me.firstFrame = f;
            me.frame = f;
            if (host) {
                HostEntry& e = board.ring[f % kRing];
                e.frame.store(-1, std::memory_order_release);
                e.digest = d;
                e.input = input;
                e.frame.store(f, std::memory_order_release);
                board.hostFrame = f;
                if (f % 600 == 0) board.hostPeakKB = lockstep::peakKB();
                if (f % 60 == 0) {
                    for (uint32_t i = 0; i < client->getSessionCount(); ++i) {
                        auto s = client->getSessionAt(i);
                        if (!s || s->getSID() == client->getLocalSID()) continue;
                        const int64_t rt = s->getResponseTime();
                        if (rt <= 0) continue;
                        board.roundTripSum += rt;
                        ++board.roundTripCount;
                        if (rt > board.roundTripMax.load()) board.roundTripMax = rt;
                    }
                }
            } else {
                pending.push_back(Pending{f, d, input});
                if (!settle()) return 3;
            }
            if (plan.paced && host) {
                // 60 frames a second; after a hold it does not race to catch up.
                due = std::max(due + 16667, nowUs() - 50000);
                const int64_t wait = due - nowUs();
                if (wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(wait));
            }
        }
        if (services.ended) return failWith("the match ended at frame " + std::to_string(game.getFrame()));
        me.longestGapUs = longest;
        me.bytes = static_cast<int64_t>(client->getBytesSent() + client->getBytesReceived());
        me.framesPlayed = game.getFrame() - startFrame;
        if (host) board.pauses = services.pausedOnce ? 1 : 0;
        const int64_t until = nowMs() + 30000;
        while (!pending.empty()) {
            if (!settle()) return 3;
            if (nowMs() > until) return failWith("the host never reached frame " + std::to_string(pending.front().frame));
            client->flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        me.state = kDone;
        while (!board.release.load()) {
            client->flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (host) board.hostPeakKB = lockstep::peakKB();
        game.waitForAsyncUpdate();
        services.game.reset();
        setCurrentGame(nullptr);
        resetInputClient();
        client.reset();
        if (server) {
            resetInputServer();
            server.reset();
        }
    } catch (const std::exception& e) {
        return failWith(e.what());
    }
    return 0;
}

pid_t forkMachine(const Plan& plan, int slot, int position, bool joiner, SoakBoard& board) {
    Slot& s = board.slots[slot];
    s.position = position;
    s.frame = -1;
    s.firstFrame = -1;
    s.mismatch = -1;
    s.state = kRunning;
    std::fflush(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(9);
        const int code = runSoakMachine(plan, slot, joiner, board);
        std::fflush(nullptr);
        _exit(code);
    }
    return pid;
}

TEST(SoakTest, EveryMachineAgreesWithTheHostWhileMachinesComeAndGo) {
    const Plan plan = makePlan();
    void* mem = mmap(nullptr, sizeof(SoakBoard), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(MAP_FAILED, mem);
    std::memset(mem, 0, sizeof(SoakBoard));
    SoakBoard& board = *static_cast<SoakBoard*>(mem);
    for (HostEntry& e : board.ring) e.frame = -1;
    board.endFrame = plan.frames;

    std::vector<pid_t> pids(kSlots, -1);
    int atPosition[kPositions];
    int slots = 0;
    for (int p = 0; p < kPositions; ++p) {
        atPosition[p] = slots;
        pids[static_cast<size_t>(slots)] = forkMachine(plan, slots, p, false, board);
        ++slots;
    }

    // The events of each minute of match time, by the host's frame.
    int minute = 0;
    int leftAt = -1, joinedAt = -1, delayedAt = -1, pausedAt = -1;
    std::vector<int> leavers;
    int32_t lastFrame = -1;
    int64_t lastProgress = nowMs();
    std::string failure;
    auto anyFailed = [&]() -> bool {
        for (int s = 0; s < slots; ++s) {
            const Slot& x = board.slots[s];
            if (x.state.load() == kFailed) {
                failure = "machine " + std::to_string(s) + ": " + x.error;
                return true;
            }
            if (x.mismatch.load() >= 0) {
                failure = "machine " + std::to_string(s) + " differs from the host at frame " +
                          std::to_string(x.mismatch.load()) +
                          (x.inputMismatch.load() ? " (its words too)" : " (same words)");
                return true;
            }
            if (pids[static_cast<size_t>(s)] > 0 && x.state.load() == kRunning) {
                int status = 0;
                if (waitpid(pids[static_cast<size_t>(s)], &status, WNOHANG) == pids[static_cast<size_t>(s)]) {
                    pids[static_cast<size_t>(s)] = -1;
                    failure = "machine " + std::to_string(s) + " ended without a word, status " + std::to_string(status);
                    return true;
                }
            }
        }
        return false;
    };
    const int64_t started = nowMs();
    bool done = false;
    while (!done) {
        if (anyFailed()) break;
        const int32_t f = board.hostFrame.load();
        if (f != lastFrame) {
            lastFrame = f;
            lastProgress = nowMs();
        } else if (nowMs() - lastProgress > plan.silentLimitMs) {
            failure = "the host made no progress at frame " + std::to_string(f);
            break;
        }
        const int m = f / kFramesPerMinute;
        const int in = f % kFramesPerMinute;
        if (m != minute) {
            minute = m;
            std::printf("soak: minute %d of match time after %.0f s, %d machines started\n", minute,
                        (nowMs() - started) / 1000.0, slots);
            std::fflush(stdout);
        }
        if (plan.wallLimitMs > 0 && nowMs() - started > plan.wallLimitMs && board.endFrame.load() == plan.frames) {
            // Out of time: every machine ends a few seconds of frames ahead.
            board.endFrame = f + 300;
            std::printf("soak: out of wall time, ending at frame %d\n", f + 300);
        }
        const int last = board.endFrame.load() - kFramesPerMinute / 6;  // the run's end stays quiet
        const int victim = 1 + (minute % (kPositions - 1));
        if (f < last && minute >= 1 && leftAt != minute && in >= kFramesPerMinute / 6) {
            leftAt = minute;
            const int s = atPosition[victim];
            board.slots[s].leaveAt = f + 30;
            leavers.push_back(s);
        }
        if (f < last && minute >= 1 && joinedAt != minute && leftAt == minute && in >= kFramesPerMinute / 4 &&
            board.slots[atPosition[victim]].state.load() != kRunning && slots < kSlots) {
            joinedAt = minute;
            atPosition[victim] = slots;
            pids[static_cast<size_t>(slots)] = forkMachine(plan, slots, victim, true, board);
            ++slots;
        }
        if (f < last && delayedAt != minute && in >= kFramesPerMinute / 2 && f > 0) {
            delayedAt = minute;
            board.delayRequest = kDelays[minute % (sizeof(kDelays) / sizeof(kDelays[0]))];
        }
        if (f < last && pausedAt != minute && in >= kFramesPerMinute * 3 / 4) {
            pausedAt = minute;
            const int s = atPosition[(minute + 3) % kPositions];
            if (board.slots[s].state.load() == kRunning) board.slots[s].pauseRequest = 1;
        }
        done = true;
        for (int s = 0; s < slots; ++s) {
            const int32_t st = board.slots[s].state.load();
            if (st == kRunning) done = false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!failure.empty() && !dumpDir().empty()) {
        // The host writes its bytes of the differing frame first.
        const int64_t until = nowMs() + 5000;
        while (board.dumpFrame.load() > 0 && nowMs() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    board.release = 1;
    for (int s = 0; s < slots; ++s) {
        const pid_t pid = pids[static_cast<size_t>(s)];
        if (pid <= 0) continue;
        int status = 0;
        const int64_t until = nowMs() + 20000;
        while (waitpid(pid, &status, WNOHANG) != pid) {
            if (nowMs() > until || !failure.empty()) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    EXPECT_EQ("", failure);

    // Figures.
    int64_t compared = 0, longest = 0, joinMax = 0, joinSum = 0, joins = 0;
    double bytesPerMinute = 0;
    int clients = 0;
    for (int s = 0; s < slots; ++s) {
        const Slot& x = board.slots[s];
        compared += x.compared.load();
        longest = std::max(longest, x.longestGapUs.load());
        if (x.joinMs.load() > 0 || s >= kPositions) {
            joinMax = std::max(joinMax, x.joinMs.load());
            joinSum += x.joinMs.load();
            ++joins;
        }
        if (s > 0 && x.framesPlayed.load() > 0) {
            bytesPerMinute += static_cast<double>(x.bytes.load()) * kFramesPerMinute / static_cast<double>(x.framesPlayed.load());
            ++clients;
        }
        if (failure.empty() && s > 0 && x.state.load() != kUnused) {
            EXPECT_NE(kFailed, x.state.load()) << "machine " << s << ": " << x.error;
            // Every machine compared what it played.
            EXPECT_GT(x.compared.load(), 0) << "machine " << s;
        }
    }
    std::printf("soak: %d frames (%.1f minutes of match time), %d machines, %zu left, %d joined\n", lastFrame,
                lastFrame / 3600.0, slots, leavers.size(), slots - kPositions);
    std::printf("soak: frames compared with the host %" PRId64 "\n", compared);
    std::printf("soak: host peak resident set %" PRId64 " KiB\n", board.hostPeakKB.load());
    std::printf("soak: bytes per client and minute %.0f (sent and received)\n", clients ? bytesPerMinute / clients : 0.0);
    std::printf("soak: relay round trip mean %.1f ms, max %" PRId64 " ms\n",
                board.roundTripCount.load() ? static_cast<double>(board.roundTripSum.load()) / board.roundTripCount.load() : 0.0,
                board.roundTripMax.load());
    std::printf("soak: join time mean %.0f ms, max %" PRId64 " ms\n", joins ? static_cast<double>(joinSum) / joins : 0.0, joinMax);
    std::printf("soak: longest stall outside pauses %.1f ms\n", longest / 1000.0);
    EXPECT_EQ(plan.frames, lastFrame) << "the run ended early";
    EXPECT_GE(slots - kPositions, lastFrame / kFramesPerMinute - 1) << "too few joins";
    EXPECT_EQ(1, board.pauses.load()) << "the host never paused";
    munmap(mem, sizeof(SoakBoard));
}

}  // namespace
