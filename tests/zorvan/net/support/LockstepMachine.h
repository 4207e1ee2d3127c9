#pragma once
// Whole matches across processes on 127.0.0.1: each machine is a forked
// process with the real match, rules, ships and network client; the host's
// also runs the input server. Every machine digests its match state after
// each frame into memory shared with the test process, which compares them.
// Header only: the programs that include it link the rules and actors.
#include <malloc.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "ulk/Scheduler.h"
#include "ulk/streamio.h"
#include "zorvan/actors/Bloom.h"
#include "zorvan/actors/BlueBlur.h"
#include "zorvan/actors/DamageFlash.h"
#include "zorvan/actors/Fraction.h"
#include "zorvan/actors/Player.h"
#include "zorvan/actors/Player_Controler.h"
#include "zorvan/actors/Shine.h"
#include "zorvan/actors/Sprites.h"
#include "zorvan/core/BoxGeometry.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/GameFactory.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/LookRandom.h"
#include "zorvan/core/ShellServices.h"
#include "zorvan/core/TCache.h"
#include "zorvan/net/BaseInputClient.h"
#include "zorvan/net/Connection.h"
#include "zorvan/net/InputClientIP.h"
#include "zorvan/net/InputServer.h"
#include "zorvan/net/NetServices.h"
#include "zorvan/net/Protocol.h"
#include "zorvan/net/Thread.h"
#include "zorvan/rule/HordeBackground.h"
#include "zorvan/rule/HordeRule.h"
#include "fixtures/CpuShare.h"
#include "LookOnlyMask.h"

namespace lockstep {

using Clock = std::chrono::steady_clock;

inline int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}
inline int64_t nowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Sanitized builds run several times slower: more time, fewer frames where
// the count is free.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr int kMaxMachines = 10;
constexpr int kMaxFrames = 1400;

// What one machine does besides playing.
struct MachineSpec {
    int threads = 1;
    bool paced = false;          // 60 frames per second instead of as fast as lockstep allows
    int joinAtHostFrame = -1;    // -1: in the lobby from the start; else joins the running match
    int leaveAtFrame = -1;       // sends END at this frame and quits
    int stallAtHostFrame = -1;   // its main loop stops for stallMs once the host passes this frame
    int stallMs = 0;
    bool stallWhileJoining = false;  // the stall starts when a joiner is pending instead
    // Host only: DELAY to this value while a joiner's entry frame is ahead.
    int delayWhileJoining = 0;
};

struct Scenario {
    std::vector<MachineSpec> machines;  // [0] hosts
    int frames = 600;
    int delay = 5;
    int lockFromFrame = 0;   // no lock-on button before this frame
    int silentTimeoutMs = zorvan::InputServer::kSilentTimeoutMs;
    // A run fails when no machine has moved on for this long: a busy machine
    // is slow, not stuck.
    int quietLimitMs = kSanitized ? 400000 : 120000;
};

// Shared between the test process and every machine (MAP_SHARED).
struct Board {
    std::atomic<int32_t> port;
    std::atomic<int32_t> frame[kMaxMachines];
    std::atomic<int32_t> firstFrame[kMaxMachines];  // first frame it digested
    std::atomic<int32_t> status[kMaxMachines];      // 0 running, 1 done, 2 failed
    std::atomic<int32_t> release;                   // set when every machine is done
    std::atomic<int32_t> pendingJoin;               // the host sees a joiner pending
    std::atomic<int64_t> progressMs;                // when a machine last moved on
    std::atomic<int64_t> hostPeakKB;
    std::atomic<int64_t> joinMs[kMaxMachines];      // connect() duration of a joiner
    std::atomic<int64_t> longestGapUs[kMaxMachines];  // longest time between two frames
    std::atomic<uint64_t> digest[kMaxMachines][kMaxFrames];
    // The input side alone: every session's consumed words and frames, and
    // the id counters.
    std::atomic<uint64_t> inputDigest[kMaxMachines][kMaxFrames];
    char error[kMaxMachines][160];
    // What each machine was told to show: chat lines, pause panels opened,
    // pause timers restarted; its peak resident set; and how long it took
    // from its frame 30 (a joiner: its first) to its last.
    std::atomic<int32_t> chats[kMaxMachines];
    std::atomic<int32_t> pauses[kMaxMachines];
    std::atomic<int32_t> resumes[kMaxMachines];
    std::atomic<int64_t> peakKB[kMaxMachines];
    std::atomic<int64_t> spanUs[kMaxMachines];
    std::atomic<int32_t> spanFrom[kMaxMachines];
};

inline Board* makeBoard() {
    void* p = mmap(nullptr, sizeof(Board), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    std::memset(p, 0, sizeof(Board));
    Board* b = static_cast<Board*>(p);
    b->progressMs = nowMs();
    for (int i = 0; i < kMaxMachines; ++i) {
        b->frame[i] = -1;
        b->firstFrame[i] = -1;
    }
    return b;
}
inline void freeBoard(Board* b) { munmap(b, sizeof(Board)); }

// True when no machine has moved on for the scenario's quiet limit.
inline bool quiet(const Scenario& sc, const Board& b) { return nowMs() - b.progressMs.load() > sc.quietLimitMs; }

inline int64_t peakKB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6);
    return -1;
}

// A 64-bit digest, eight bytes a step.
inline uint64_t fnv(uint64_t h, const void* data, size_t n) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    for (; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// The words a participant "presses": a wandering ship that fires, locks on
// from the given frame and turns.
inline uint16_t scriptedWord(int32_t sid, int32_t frame, int32_t lockFrom) {
    uint32_t x = static_cast<uint32_t>(frame / 7 + sid * 977) * 2654435761u;
    uint16_t w = static_cast<uint16_t>((x >> 13) & 0x0F);
    if ((x >> 20) & 1) w |= 0x0010;                           // beam
    if (frame >= lockFrom && ((frame + sid * 13) % 90) < 40) w |= 0x0020;  // lock-on, released to fire
    if (((frame + sid) % 50) < 6) w |= ((x >> 22) & 1) ? 0x0100 : 0x0200;  // turns
    return w;
}

// The network client with scripted words instead of the devices' ones.
class ScriptedClient : public zorvan::InputClientIP {
public:
    explicit ScriptedClient(int32_t lockFrom) : lockFrom_(lockFrom) {}
    void sendMessage(const zorvan::NMessage& m) override {
        zorvan::IGame* game = zorvan::getCurrentGame();
        if (m.getType() == zorvan::NMessage::INPUT && game) {
            const uint16_t w = scriptedWord(getLocalSID(), game->getFrame(), lockFrom_);
            zorvan::InputClientIP::sendMessage(
                zorvan::NMessage::makeInput(static_cast<uint32_t>(getLocalSID()), w, m.getFrameTime()));
            return;
        }
        zorvan::InputClientIP::sendMessage(m);
    }

private:
    int32_t lockFrom_;
};

// The screens, settings and object factory of a headless machine.
class Services : public zorvan::INetServices, public zorvan::IShellServices, public zorvan::IGameFactory {
public:
    explicit Services(const std::string& name) : name_(name) {
        zorvan::setNetServices(this);
        zorvan::setShellServices(this);
        zorvan::setGameFactory(this);
    }
    ~Services() override {
        zorvan::setGameFactory(nullptr);
        zorvan::setShellServices(nullptr);
        zorvan::setNetServices(nullptr);
    }
    boost::intrusive_ptr<zorvan::Game> game;
    bool ended = false;

    void addWaitingPlayer(int32_t) override {}
    void removeWaitingPlayer(int32_t) override {}
    void addChatMessage(const std::string&) override {
        if (counts) ++counts->chats[index];
    }
    void openFadeToGame(const zorvan::GameSettings& settings) override {
        if (!game) game = zorvan::createGame(settings);
    }
    void startGameFromStream(const std::shared_ptr<zorvan::Deserializer>& blob) override {
        if (!game && blob) game = zorvan::createGameFromStream(*blob);
    }
    void playSound(const std::string&, int) override {}
    int32_t getPort() override { return 0; }
    bool isAutoDelay() override { return false; }
    std::string getServerListHost() override { return std::string(); }
    std::mutex& getConfigMutex() override { return lock_; }
    std::string getScoreName() override { return name_; }
    ulk::vector4 getScoreColor() override { return ulk::vector4(0.5f, 0.5f, 1, 1); }
    void openFadeToTitle() override { ended = true; }
    void openPausePanel() override {
        if (counts) ++counts->pauses[index];
    }
    void restartPauseTimer() override {
        if (counts) ++counts->resumes[index];
    }
    // Where what it shows is counted.
    struct Board* counts = nullptr;
    int index = 0;

    zorvan::IRule* createHordeRule(int32_t startWave) override { return new zorvan::rule::horde::Rule(startWave); }
    zorvan::IRule* createDeathmatchRule(int32_t) override { return nullptr; }
    zorvan::IRule* createTeamFortressRule(float) override { return nullptr; }
    zorvan::GameObject* createBloom() override { return new zorvan::Bloom(); }
    zorvan::IPlayer* createPlayer(zorvan::ISession& session) override {
        return new zorvan::Player(session, new zorvan::Player_Controler(session));
    }
    zorvan::GameObject* createFraction() override { return zorvan::TCache<zorvan::Fraction>::getInstance().create(); }
    bool isNonPowerOfTwoUsable() override { return false; }

private:
    std::string name_;
    std::mutex lock_;
};

// Zeroes u and v of every box model on the stream: each face's texture
// corners are flipped by the look-only generator, which differs between
// machines (a joiner draws its own flips for every cube made after it came
// in). A model is found by its normals, the six faces' in face order.
// The state every machine must agree on: the match from its generator on
// (the camera, which follows the local ship, the local SID, the wall-clock
// counters and the pause flags are this machine's own), with every
// session's consumed words and frames instead of the input client's queues
// and round times.
// The masked bytes the last digestState hashed after the input part.
inline std::vector<char>& lastDigestedBytes() {
    static std::vector<char> bytes;
    return bytes;
}
inline bool& keepDigestedBytes() {
    static bool keep = false;
    return keep;
}

inline uint64_t digestState(zorvan::Game& game, uint64_t* inputPart = nullptr) {
    // One buffer per process, reused: a frame's snapshot is written into it
    // and read back from it.
    static zorvan::Deserializer in;
    {
        static zorvan::Serializer out;
        out.clear();
        game.serialize(out);
        in.clear();
        in.bytes().swap(out.bytes());
    }
    std::string name;
    ulk::readString(in, name);
    uint64_t h = 1469598103934665603ull;
    auto sessions = zorvan::readSessionList(in);
    auto departed = zorvan::readSessionList(in);
    sessions.insert(sessions.end(), departed.begin(), departed.end());
    std::sort(sessions.begin(), sessions.end(), [](const auto& a, const auto& b) { return a->getSID() < b->getSID(); });
    for (const auto& s : sessions) {
        const zorvan::InputStream& st = *s->getStream();
        // A session whose entry frame is still ahead has not started.
        if (s->getStartFrame() > game.getFrame()) continue;
        const int32_t v[] = {s->getSID(), static_cast<int32_t>(st.getCursor()), s->getStartFrame(), s->getJoinFrame(),
                             s->getLeaveFrame(), st.getCurrentWord(), st.getPreviousWord()};
        h = fnv(h, v, sizeof(v));
        h = fnv(h, st.getWords().data(), st.getCursor() * sizeof(uint16_t));
    }
    int32_t delay = 0;
    uint32_t count = 0;
    ulk::readInt32(in, delay);
    ulk::readInt32(in, count);
    for (uint32_t i = 0; i < count; ++i) {
        zorvan::NMessage m;
        zorvan::readMessage(in, m);
    }
    // The counters that number the objects and groups made from now on.
    uint32_t counters[2] = {0, 0};
    ulk::readInt32(in, counters[0]);
    ulk::readInt32(in, counters[1]);
    h = fnv(h, counters, sizeof(counters));
    if (inputPart) *inputPart = h | 1;
    zorvan::Serializer camera, light;
    game.getCamera()->serialize(camera);
    game.getLight()->serialize(light);
    // billboard 64, camera, light, player area 16, local SID, frame, two
    // counters 12, three flags.
    const int32_t skip = 64 + static_cast<int32_t>(camera.bytes().size() + light.bytes().size()) + 16 + 4;
    int32_t at = in.tellRead() + skip;
    int32_t frame = 0;
    std::memcpy(&frame, in.bytes().data() + at, 4);
    h = fnv(h, &frame, 4);
    at += 4 + 8 + 3;
    std::vector<char>& bytes = in.bytes();
    lockstep::maskLookOnly(game, bytes, static_cast<size_t>(at));
    if (keepDigestedBytes()) lastDigestedBytes().assign(bytes.begin() + at, bytes.end());
    h = fnv(h, bytes.data() + at, bytes.size() - static_cast<size_t>(at));
    return h | 1;
}

inline void fail(Board& board, int index, const std::string& text) {
    std::snprintf(board.error[index], sizeof(board.error[index]), "%s", text.c_str());
    board.status[index] = 2;
}

// One machine, in its own process. Returns the process's exit code.
inline int runMachine(const Scenario& sc, int index, Board& board) {
    using namespace zorvan;
    const MachineSpec& spec = sc.machines[static_cast<size_t>(index)];
    auto overdue = [&] { return quiet(sc, board); };
    auto progress = [&] { board.progressMs = nowMs(); };
    try {
        // Fresh heap bytes differ from machine to machine: a byte a
        // snapshot takes from memory nothing wrote shows at once.
        mallopt(M_PERTURB, 0x41 + index);
        // Copies of the program on different machines seed their look-only
        // generator from different clocks; forked in the same second, these
        // would draw the same looks unless each skips its own count first.
        for (int i = 0; i < 1 + 7 * index; ++i) zorvan::getRandomFloat();
        ulk::Scheduler scheduler(spec.threads);
        Services services("m" + std::to_string(index));
        services.counts = &board;
        services.index = index;
        // As the program does at its end, on every way out (a failure too):
        // the client and the server go, and no network thread outlives the
        // services.
        struct JoinAbandoned {
            ~JoinAbandoned() {
                zorvan::resetInputClient();
                zorvan::resetInputServer();
                zorvan::joinAbandonedThreads();
            }
        } joinAtEnd;
        std::shared_ptr<InputServer> server;
        if (index == 0) {
            server = std::make_shared<InputServer>(0);
            server->setSilentTimeout(sc.silentTimeoutMs);
            server->start();
            setInputServer(server);
            board.port = server->getPort();
            progress();
        }
        while (board.port.load() == 0) {
            if (overdue()) throw std::runtime_error("no port");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (spec.joinAtHostFrame >= 0) {
            while (board.frame[0].load() < spec.joinAtHostFrame) {
                if (overdue()) throw std::runtime_error("host never reached the join frame");
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        auto client = std::make_shared<ScriptedClient>(sc.lockFromFrame);
        setInputClient(client);
        const int64_t c0 = nowUs();
        client->connect("127.0.0.1", std::to_string(board.port.load()));
        board.joinMs[index] = (nowUs() - c0) / 1000;
        progress();
        client->start();
        if (index == 0) {
            size_t lobby = 0;
            for (const MachineSpec& m : sc.machines)
                if (m.joinAtHostFrame < 0) ++lobby;
            for (size_t seen = 0; client->getSessionCount() < lobby;) {
                if (client->getSessionCount() != seen) {
                    seen = client->getSessionCount();
                    progress();
                }
                if (overdue()) throw std::runtime_error("lobby incomplete");
                client->beginFrame();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            GameSettings settings;
            settings.mode = 0;
            settings.seed = 4242;
            settings.delay = sc.delay;
            settings.startWave = 1;
            client->sendMessage(NMessage::makeStart(settings));
        }
        while (!services.game) {
            if (overdue()) throw std::runtime_error("match never started");
            client->beginFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        progress();
        Game& game = *services.game;
        bool stalled = false;
        bool delaySent = false;
        int64_t lastFrameUs = 0;
        int64_t longest = 0;
        int64_t at30 = 0;
        const int64_t start = nowUs();
        while (game.getFrame() < sc.frames && !services.ended) {
            if (overdue()) throw std::runtime_error("stuck at frame " + std::to_string(game.getFrame()));
            if (!stalled && spec.stallMs > 0 &&
                (spec.stallWhileJoining ? board.pendingJoin.load() != 0
                                        : spec.stallAtHostFrame >= 0 && board.frame[0].load() >= spec.stallAtHostFrame)) {
                stalled = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(spec.stallMs));
            }
            if (spec.leaveAtFrame >= 0 && game.getFrame() >= spec.leaveAtFrame) {
                client->sendMessage(NMessage::makeEnd());
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                break;
            }
            if (index == 0) {
                const bool pending = !client->getPendingSessions().empty();
                if (pending) board.pendingJoin = 1;
                if (pending && spec.delayWhileJoining > 0 && !delaySent) {
                    delaySent = true;
                    client->sendMessage(NMessage::makeDelay(static_cast<uint32_t>(spec.delayWhileJoining)));
                }
            }
            const int32_t before = game.getFrame();
            game.step();
            if (game.getFrame() == before) continue;
            const int64_t t = nowUs();
            // From frame 30 on: the start of a match waits for every machine.
            if (lastFrameUs && game.getFrame() > 30) longest = std::max(longest, t - lastFrameUs);
            lastFrameUs = t;
            const int32_t f = game.getFrame();
            if (!at30 && f >= 30) {
                at30 = t;
                board.spanFrom[index] = f;
            }
            if (at30) board.spanUs[index] = t - at30;
            if (board.firstFrame[index].load() < 0) board.firstFrame[index] = f;
            if (f < kMaxFrames) {
                uint64_t input = 0;
                board.digest[index][f] = digestState(game, &input);
                board.inputDigest[index][f] = input;
            }
            board.frame[index] = f;
            progress();
            if (spec.paced) {
                const int64_t due = start + static_cast<int64_t>(f) * 16667;
                const int64_t wait = due - nowUs();
                if (wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(wait));
            }
        }
        board.longestGapUs[index] = longest;
        board.status[index] = 1;
        // Everyone stays connected until every machine has its frames.
        while (!board.release.load() && !overdue()) {
            client->flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        board.peakKB[index] = peakKB();
        if (index == 0) board.hostPeakKB = board.peakKB[index].load();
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
        fail(board, index, e.what());
        return 2;
    }
    return 0;
}

// Forks every machine, waits for them (the host first), releases them when
// all are done. A machine that does not finish in time is killed.
struct Run {
    Board* board = nullptr;
    std::vector<pid_t> pids;
    std::vector<int> exits;
};

inline void startRun(const Scenario& sc, Run& run) {
    run.board = makeBoard();
    for (size_t i = 0; i < sc.machines.size(); ++i) {
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            // A share for each machine and one for the test process.
            fixtures::takeCpuShare(static_cast<int>(i), static_cast<int>(sc.machines.size()) + 1);
            const int code = runMachine(sc, static_cast<int>(i), *run.board);
            std::fflush(nullptr);
            _exit(code);
        }
        run.pids.push_back(pid);
    }
}

// Waits until every machine is done or failed (or none has moved on for the
// quiet limit), releases them and reaps them. False when one had to be killed.
inline bool finishRun(const Scenario& sc, Run& run) {
    auto overdue = [&](int64_t margin) { return nowMs() - run.board->progressMs.load() > sc.quietLimitMs + margin; };
    // A machine that ended without saying so (a sanitizer report, a crash)
    // is reaped here rather than waited for until the deadline.
    std::vector<int> reaped(run.pids.size(), -1);
    bool allDone = false;
    while (!allDone && !overdue(5000)) {
        allDone = true;
        for (size_t i = 0; i < run.pids.size(); ++i) {
            if (run.board->status[i].load() != 0 || reaped[i] != -1) continue;
            int status = 0;
            if (waitpid(run.pids[i], &status, WNOHANG) == run.pids[i]) {
                reaped[i] = status;
                continue;
            }
            allDone = false;
        }
        if (!allDone) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    run.board->release = 1;
    bool clean = true;
    run.exits.assign(run.pids.size(), -1);
    for (size_t i = 0; i < run.pids.size(); ++i) {
        int status = reaped[i];
        for (; reaped[i] == -1;) {
            const pid_t r = waitpid(run.pids[i], &status, WNOHANG);
            if (r == run.pids[i]) break;
            if (overdue(15000)) {
                kill(run.pids[i], SIGKILL);
                waitpid(run.pids[i], &status, 0);
                clean = false;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        run.exits[i] = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    }
    return clean;
}

}  // namespace lockstep
