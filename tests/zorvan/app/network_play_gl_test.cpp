// Three copies of the game on 127.0.0.1, each a process of its own with its
// own window, settings and working folder, set up only through the start
// dialog: one hosts, one joins in the lobby, one joins the running match
// and receives its state. Each steps the match; afterwards the test
// compares what every copy recorded frame by frame.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/CpuShare.h"
#include "ovo/Button.h"
#include "ovo/Edit.h"
#include "ovo/EventDispatcher.h"
#include "ovo/text.h"
#include "ulk/Camera.h"
#include "ulk/Light.h"
#include "ulk/bbuffer.h"
#include "ulk/streamio.h"
#include "zorvan/app/App.h"
#include "zorvan/app/Counters.h"
#include "zorvan/app/Screens.h"
#include "zorvan/app/StartDialog.h"
#include "zorvan/app/View.h"
#include "zorvan/net/support/LookOnlyMask.h"
#include "zorvan/app/support/ListServer.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/ObjectStream.h"
#include "zorvan/core/Sound.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/IInputClient.h"
#include "zorvan/net/InputClientIP.h"
#include "zorvan/net/InputServer.h"
#include "zorvan/net/NetServices.h"
#include "zorvan/net/ServerList.h"

namespace fs = std::filesystem;
using namespace zorvan;
using Clock = std::chrono::steady_clock;

namespace {

// Frames of the match at which things happen, counted on each machine.
const int32_t kJoinAt = 120;   // the host lets the late player in
const int32_t kChatAt = 240;   // the early player says something
const int32_t kDelayAt = 300;  // the host sets the delay by hand
const int32_t kLeaveAt = 360;  // the early player leaves
const int32_t kEndAt = 600;    // host and late player stop
const int32_t kDelay = 8;
const char* const kChat = "hello everyone";

struct Plan {
    std::string role;  // "host", "early", "late"
    std::string name;
    uint16_t ownPort;
    uint16_t hostPort;
    std::string dir;
    std::string sync;  // a folder all three see
};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void touch(const std::string& path) { std::ofstream(path) << "1\n"; }

// The match state with what legitimately differs between machines left out
// or zeroed: the input client's part (its queue and round times), the
// camera, billboard and light, which follow the local ship, the local SID,
// the wall-clock frame-rate sums, the music, the stage background (a picture
// drawn from the clock-seeded look-only random) and the local ship's damage
// flash.
// The copies do not draw: drawing fills caches (matrices, bounds) at
// moments of each machine's own, which a snapshot carries too.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Objects that only make pictures for this machine.
bool isLookOnly(const std::string& kind) {
    return endsWith(kind, "Background") || kind == "class zorvan::DamageFlash";
}

std::vector<char> maskedState(Game& game) {
    // Placement matrices are cached until asked for; what asks differs
    // between machines, so every copy asks for all of them here, once the
    // workers' debris update is over (it moves debris, so asking earlier
    // races it).
    game.waitForAsyncUpdate();
    for (GameObject* o : game.getObjects()) o->getMatrix();
    ulk::bbuffer out;
    game.serialize(out);
    std::vector<char> bytes = out.bytes();
    for (GameObject* o : game.getObjects()) {
        ulk::bbuffer one;
        SerializeObject(one, *o);
        const std::vector<char>& picture = one.bytes();
        ulk::bbuffer head;
        head.bytes() = picture;
        std::string kind;
        ulk::readString(head, kind);
        if (!isLookOnly(kind)) continue;
        auto at = std::search(bytes.begin(), bytes.end(), picture.begin(), picture.end());
        if (at != bytes.end()) std::fill(at, at + static_cast<std::ptrdiff_t>(picture.size()), 0);
    }
    ulk::bbuffer in;
    in.bytes() = bytes;
    std::string name;
    ulk::readString(in, name);
    InputClientIP sessions;
    sessions.readSessions(in);
    in.seekRead(in.tellRead() + 64);
    ulk::PerspectiveCamera camera;
    camera.deserialize(in);
    ulk::Light light;
    light.deserialize(in);
    const size_t from = static_cast<size_t>(in.tellRead());
    // Then what each copy draws from its own look-only generator or keeps
    // for its own participant, as the lockstep machines leave it out.
    lockstep::maskLookOnly(game, bytes, from);
    std::vector<char> kept(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end());
    // rect 16, local SID 4, frame 4, fps sum 4, seconds 4, paused, waiting
    // (set by each machine's own waiting panel when the notice arrives)
    std::memset(kept.data() + 16, 0, 4);
    std::memset(kept.data() + 24, 0, 8);
    kept[33] = 0;
    // The music's name and position close the stream.
    ulk::bbuffer music;
    writeMusicState(music);
    kept.resize(kept.size() - std::min(kept.size(), music.bytes().size()));
    return kept;
}

uint64_t stateHash(const std::vector<char>& kept) {
    uint64_t h = 1469598103934665603ull;
    for (char c : kept) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h ^ kept.size();
}

// What the match is made of: the match generator (its seed and the draws
// made, which every random choice of the simulation moves on) and the ids
// and kinds of the objects in their order.
uint64_t matchDigest(Game& game, const std::vector<char>& kept) {
    std::string text(kept.begin() + 35, kept.begin() + 43);
    for (GameObject* o : game.getObjects()) {
        ulk::bbuffer one;
        SerializeObject(one, *o);
        ulk::bbuffer head;
        head.bytes() = one.bytes();
        std::string kind;
        ulk::readString(head, kind);
        text += std::to_string(o->getId()) + " " + kind + ";";
    }
    return stateHash(std::vector<char>(text.begin(), text.end()));
}

// The application's network services with a note of every waiting panel
// the network client opened (it may close again within one update).
class WatchedServices : public INetServices {
public:
    explicit WatchedServices(INetServices& real) : real_(real) {}
    void addWaitingPlayer(int32_t sid) override {
        real_.addWaitingPlayer(sid);
        if (getScreens().waitingPanel) shown = true;
    }
    void removeWaitingPlayer(int32_t sid) override { real_.removeWaitingPlayer(sid); }
    void addChatMessage(const std::string& text) override { real_.addChatMessage(text); }
    void openFadeToGame(const GameSettings& settings) override { real_.openFadeToGame(settings); }
    void startGameFromStream(const std::shared_ptr<Deserializer>& blob) override { real_.startGameFromStream(blob); }
    void playSound(const std::string& name, int channel) override { real_.playSound(name, channel); }
    int32_t getPort() override { return real_.getPort(); }
    bool isAutoDelay() override { return real_.isAutoDelay(); }
    std::string getServerListHost() override { return real_.getServerListHost(); }
    std::mutex& getConfigMutex() override { return real_.getConfigMutex(); }

    bool shown = false;

private:
    INetServices& real_;
};

class Peer {
public:
    explicit Peer(const Plan& plan) : plan_(plan), report_(plan.dir + "/report.txt"), states_(plan.dir + "/states.txt") {}

    int run() {
        for (int attempt = 0; !app_; ++attempt) {
            try {
                app_ = createApp(0, nullptr);
            } catch (const std::runtime_error& e) {
                if (attempt > 50) return fail(std::string("no application: ") + e.what());
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        WatchedServices watched(*getNetServices());
        setNetServices(&watched);
        waited_ = &watched.shown;
        const int code = play();
        report_ << "result=" << code << "\n";
        report_.flush();
        // The registration thread is held for the program's life; it asks
        // the services it runs through, which go with the application.
        resetServerAppender();
        app_->release();  // writes the settings
        app_ = nullptr;
        resetServerAppender();
        setNetServices(nullptr);
        return code;
    }

private:
    int fail(const std::string& why) {
        report_ << "error=" << why << "\n";
        report_.flush();
        return 1;
    }
    // One update at about 60 per second; the
    // state is recorded after every frame the match moved on.
    void frame() {
        next_ += std::chrono::microseconds(16667);
        const auto now = Clock::now();
        if (next_ < now - std::chrono::milliseconds(100)) next_ = now;
        std::this_thread::sleep_until(next_);
        app_->update();
        if (auto* game = dynamic_cast<Game*>(getCurrentGame())) {
            const int32_t f = game->getFrame();
            if (f != lastFrame_) {
                lastFrame_ = f;
                const std::vector<char> state = maskedState(*game);
                // ZORVAN_NETPLAY_DUMP keeps the compared bytes for a look.
                if (std::getenv("ZORVAN_NETPLAY_DUMP")) {
                    std::ofstream("frame_" + std::to_string(f) + ".bin", std::ios::binary)
                        .write(state.data(), static_cast<std::streamsize>(state.size()));
                    std::ofstream index("frame_" + std::to_string(f) + ".idx");
                    for (GameObject* o : game->getObjects()) {
                        ulk::bbuffer one;
                        SerializeObject(one, *o);
                        std::string kind;
                        ulk::readString(one, kind);
                        index << one.bytes().size() << " " << kind << "\n";
                    }
                    for (uint32_t i = 0; i < game->getPlayerCount(); ++i) {
                        ulk::bbuffer one;
                        game->getPlayer(i)->serialize(one);
                        index << "player " << one.bytes().size() << "\n";
                    }
                }
                states_ << f << " " << stateHash(state) << " " << game->getPlayerCount() << " "
                        << getInputClient()->getDelay() << " " << matchDigest(*game, state) << "\n";
            }
        }
    }
    // Gives up only when the match has not moved on for `seconds`: a busy
    // machine (or a sanitizer build) is slow, not stuck.
    template <typename Test>
    bool until(Test done, int seconds = 120) {
        auto end = Clock::now() + std::chrono::seconds(seconds);
        int32_t seen = matchFrame();
        while (!done()) {
            if (matchFrame() != seen) {
                seen = matchFrame();
                end = Clock::now() + std::chrono::seconds(seconds);
            }
            if (Clock::now() > end) return false;
            frame();
        }
        return true;
    }
    int32_t matchFrame() const {
        IGame* game = getCurrentGame();
        return game ? game->getFrame() : -1;
    }
    StartDialog* openDialog() {
        until([] { return getTitlePanel() != nullptr; }, 5);
        for (int i = 0; i < 3; ++i) frame();
        for (ovo::Window* w : getScreens().topLayer->getChildren())
            if (auto* b = dynamic_cast<ovo::Button*>(w))
                if (b->getText() == L"start") b->click();
        frame();
        return dynamic_cast<StartDialog*>(getScreens().startDialog);
    }
    void flip(StartDialog* d, int id) {
        static_cast<ovo::ToggleButton*>(d->findWidget(id))->toggle();
        frame();
    }
    // Joins the host by the dialog's address and port fields.
    void join(StartDialog* d) {
        flip(d, StartDialog::kClient);
        d->getAddressEdit()->setText(L"127.0.0.1");
        d->getPortEdit()->setText(std::to_wstring(plan_.hostPort));
        static_cast<ovo::Button*>(d->findWidget(StartDialog::kConnect))->click();
        frame();
    }
    void noteCounter() {
        DelayCounter* counter = getScreens().view->getDelayCounter();
        report_ << "counter_visible=" << counter->isVisible() << "\n";
        report_ << "counter_border=" << counter->getToggle()->getBorderColor().w << "\n";
    }
    void post(ovo::Window* source, ovo::Window* to, const std::wstring& text) {
        ovo::getApp()->getDispatcher()->post(new ovo::EditEvent(ovo::EVENT_TEXT_ENTERED, source, to, text));
    }

    int play() {
        StartDialog* dialog = openDialog();
        if (!dialog) return fail("no start dialog");
        if (plan_.role == "host") return playHost(dialog);
        if (plan_.role == "early") return playEarly(dialog);
        return playLate(dialog);
    }

    int playHost(StartDialog* dialog) {
        if (!isHosting()) return fail("not hosting on opening the dialog");
        touch(plan_.sync + "/hosting");
        if (!until([] { return getInputClient() && getInputClient()->getSessionCount() == 2; }))
            return fail("nobody joined the lobby");
        flip(dialog, StartDialog::kLight);
        static_cast<ovo::Button*>(dialog->findWidget(StartDialog::kStart))->click();
        if (!until([this] { return matchFrame() >= kJoinAt; })) return fail("the match did not start");
        noteCounter();
        touch(plan_.sync + "/join");
        if (!until([this] { return matchFrame() >= kDelayAt; })) return fail("stalled before the delay change");
        // The delay panel: automatic off, a typed delay.
        DelayCounter* counter = getScreens().view->getDelayCounter();
        counter->getToggle()->toggle();
        frame();
        report_ << "panel_shown=" << counter->getDelayPanel()->isVisible() << "\n";
        counter->getDelayPanel()->getAutoButton()->toggle();
        frame();
        ovo::Edit* edit = counter->getDelayPanel()->getEdit();
        edit->setText(std::to_wstring(kDelay));
        post(edit, counter->getDelayPanel(), std::to_wstring(kDelay));
        if (!until([this] { return matchFrame() >= kEndAt; })) return fail("stalled before the end");
        report_ << "waited=" << *waited_ << "\n";
        // Stepping stops here; the others still need what was sent.
        const auto end = Clock::now() + std::chrono::seconds(600);
        while (!fs::exists(plan_.sync + "/late.done") && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return 0;
    }

    int playEarly(StartDialog* dialog) {
        // A busy machine can bring this window up before the host listens.
        const auto end = Clock::now() + std::chrono::seconds(600);
        while (!fs::exists(plan_.sync + "/hosting")) {
            if (Clock::now() > end) return fail("the host never listened");
            frame();
        }
        join(dialog);
        if (!until([this] { return matchFrame() >= 0; })) return fail("the match did not start");
        noteCounter();
        if (!until([this] { return matchFrame() >= kChatAt; })) return fail("stalled before the chat");
        ovo::Edit* entry = getScreens().chatEdit;
        if (!entry) return fail("no chat window");
        entry->setText(ovo::toWString(kChat));
        post(entry, getScreens().chatWindow, entry->getText());
        if (!until([this] { return matchFrame() >= kLeaveAt; })) return fail("stalled before leaving");
        report_ << "waited=" << *waited_ << "\n";
        sendMessage(NMessage::makeEnd());
        if (!until([] { return getTitlePanel() != nullptr && !getCurrentGame(); }, 20))
            return fail("did not go back to the title");
        return 0;
    }

    int playLate(StartDialog* dialog) {
        // The host lets it in at its frame kJoinAt, however long that takes.
        const auto end = Clock::now() + std::chrono::seconds(600);
        while (!fs::exists(plan_.sync + "/join")) {
            if (Clock::now() > end) return fail("never told to join");
            frame();
        }
        join(dialog);
        if (!until([this] { return matchFrame() >= 0; })) return fail("no match from the snapshot");
        report_ << "joined_at=" << matchFrame() << "\n";
        noteCounter();
        if (!until([this] { return matchFrame() >= kEndAt; })) return fail("stalled before the end");
        touch(plan_.sync + "/late.done");
        return 0;
    }

    Plan plan_;
    App* app_ = nullptr;
    std::ofstream report_;
    std::ofstream states_;
    Clock::time_point next_ = Clock::now();
    int32_t lastFrame_ = -1;
    const bool* waited_ = nullptr;
};

// Peer `index` of `count`, on a share of the test's CPUs of its own.
pid_t startPeer(const Plan& plan, int index, int count) {
    fs::create_directories(plan.dir);
    fs::create_directory_symlink(fs::current_path() / "resource", fs::path(plan.dir) / "resource");
    std::ofstream(plan.dir + "/config") << "port=" << plan.ownPort << "\nscorename=" << plan.name
                                        << "\nshader=0\nsimplebg=1\nthread=2\nvsync=0\n";
    const pid_t pid = fork();
    if (pid != 0) return pid;
    fixtures::takeCpuShare(index, count);
    int code = 1;
    try {
        fs::current_path(plan.dir);
        std::freopen("stdout.txt", "w", stdout);
        std::freopen("stderr.txt", "w", stderr);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        code = Peer(plan).run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "peer: %s\n", e.what());
    }
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
}

// Exit code, or -1 after killing a peer that overran the limit.
int waitPeer(pid_t pid, Clock::time_point limit) {
    while (Clock::now() < limit) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

struct Record {
    uint64_t hash;
    uint32_t players;
    int32_t delay;
    uint64_t digest;
};

std::map<int32_t, Record> readStates(const std::string& path) {
    std::map<int32_t, Record> out;
    std::istringstream in(readFile(path));
    int32_t f;
    Record r;
    while (in >> f >> r.hash >> r.players >> r.delay >> r.digest) out[f] = r;
    return out;
}

std::map<std::string, std::string> readReport(const std::string& path) {
    std::map<std::string, std::string> out;
    std::istringstream in(readFile(path));
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return out;
}

// The match is played once for the whole suite; each test reads what the
// three copies left behind.
class NetworkPlayTest : public ::testing::Test {
protected:
    struct Run {
        fs::path root;
        uint16_t hostPort = 0;
        std::map<std::string, int> codes;
        std::map<std::string, std::map<std::string, std::string>> reports;
        std::map<std::string, std::map<int32_t, Record>> states;
        std::map<std::string, std::string> errors;
        bool failed = false;
    };
    static Run* run;

    static void SetUpTestSuite() {
        if (!std::getenv("DISPLAY") || !fs::exists("resource")) return;
        run = new Run;
        run->root = fs::temp_directory_path() / ("zorvan_netplay_" + std::to_string(getpid()));
        fs::remove_all(run->root);
        fs::create_directories(run->root / "sync");
        run->hostPort = apptest::findFreePort();
        const std::string sync = (run->root / "sync").string();
        const std::vector<Plan> plans = {
            {"host", "hana", run->hostPort, run->hostPort, (run->root / "host").string(), sync},
            {"early", "alice", apptest::findFreePort(), run->hostPort, (run->root / "early").string(), sync},
            {"late", "bob", apptest::findFreePort(), run->hostPort, (run->root / "late").string(), sync},
        };
        std::vector<pid_t> pids;
        for (const Plan& p : plans) {
            pids.push_back(startPeer(p, static_cast<int>(pids.size()), static_cast<int>(plans.size())));
            // One window at a time: Xvfb drops connections made all at once.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        // A last resort: each peer gives up itself when its match stops.
        const auto limit = Clock::now() + std::chrono::seconds(1500);
        for (size_t i = 0; i < plans.size(); ++i) run->codes[plans[i].role] = waitPeer(pids[i], limit);
        for (const Plan& p : plans) {
            run->reports[p.role] = readReport(p.dir + "/report.txt");
            run->states[p.role] = readStates(p.dir + "/states.txt");
            run->errors[p.role] = run->reports[p.role]["error"] + "\n" + readFile(p.dir + "/stderr.txt");
        }
    }
    static void TearDownTestSuite() {
        // The folders stay for a look when something failed.
        if (run && !run->failed) fs::remove_all(run->root);
        delete run;
        run = nullptr;
    }
    void SetUp() override {
        if (!run) GTEST_SKIP() << "DISPLAY is not set (run under Xvfb or xvfb-run) or no resource folder";
        for (const auto& code : run->codes) ASSERT_EQ(0, code.second) << code.first << ": " << run->errors[code.first];
    }
    void TearDown() override {
        if (run && HasFailure()) run->failed = true;
    }
    std::map<int32_t, Record>& states(const char* role) { return run->states[role]; }
    std::map<std::string, std::string>& report(const char* role) { return run->reports[role]; }
    int32_t joined() { return std::stoi(report("late")["joined_at"]); }
    // The first frame at which the late player's ship is in the match.
    int32_t lateShipFrame() {
        for (const auto& r : states("late"))
            if (r.second.players == 3) return r.first;
        return -1;
    }
    std::string file(const char* role, const char* name) { return readFile((run->root / role / name).string()); }
};

NetworkPlayTest::Run* NetworkPlayTest::run = nullptr;

// Every frame of the lobby player agrees with the host's: the match's
// random generator, its objects and its players. (The delay itself changes
// at a point of the message order, not at a frame: padding and dropped
// words keep the word used at each frame the same.)
TEST_F(NetworkPlayTest, LobbyPlayerAgreesWithTheHostEveryFrame) {
    auto& host = states("host");
    auto& early = states("early");
    ASSERT_TRUE(early.count(0));
    EXPECT_GE(early.rbegin()->first, kLeaveAt);
    for (const auto& r : early) {
        ASSERT_TRUE(host.count(r.first)) << "frame " << r.first;
        ASSERT_EQ(host[r.first].digest, r.second.digest) << "frame " << r.first;
        ASSERT_EQ(host[r.first].players, r.second.players) << "frame " << r.first;
    }
}

// The late player starts from the host's state byte for byte and then
// steps with it to the end, through the chat, the delay change and the
// other player's leaving.
TEST_F(NetworkPlayTest, LateJoinerStartsFromTheHostsStateAndStepsWithIt) {
    auto& host = states("host");
    auto& late = states("late");
    const int32_t from = joined();
    EXPECT_GE(from, kJoinAt);
    EXPECT_LT(from, kChatAt);
    ASSERT_TRUE(host.count(kEndAt));
    ASSERT_TRUE(late.count(kEndAt));
    ASSERT_TRUE(host.count(from) && late.count(from));
    EXPECT_EQ(host[from].hash, late[from].hash) << "the restored state, frame " << from;
    for (int32_t f = from; f <= kEndAt; ++f) {
        ASSERT_TRUE(host.count(f) && late.count(f)) << "frame " << f;
        ASSERT_EQ(host[f].digest, late[f].digest) << "frame " << f;
        ASSERT_EQ(host[f].players, late[f].players) << "frame " << f;
    }
    // Three players after the join, two after the leave; the match went on.
    EXPECT_EQ(3u, host[kChatAt].players);
    EXPECT_EQ(2u, host[kEndAt].players);
    EXPECT_EQ(kDelay, host[kEndAt].delay);
    EXPECT_EQ(kDelay, late[kEndAt].delay);
}

// Whole serialized states, frame by frame, with what is each machine's own
// left out.
TEST_F(NetworkPlayTest, SerializedStatesAgreeEveryFrame) {
    auto& host = states("host");
    for (const char* role : {"early", "late"}) {
        const int32_t from = std::string(role) == "late" ? joined() : 0;
        for (const auto& r : states(role)) {
            if (r.first < from) continue;
            ASSERT_EQ(host[r.first].hash, r.second.hash) << role << ", frame " << r.first;
        }
    }
}

TEST_F(NetworkPlayTest, ChatWaitingDelayPanelAndSavedSettings) {
    // The chat line reached the other two.
    for (const char* role : {"host", "late"})
        EXPECT_NE(std::string::npos, file(role, "stdout.txt").find(std::string("alice: ") + kChat)) << role;
    // Newcomer: the others waited for it; the delay counter showed.
    EXPECT_EQ("1", report("host")["waited"]);
    EXPECT_EQ("1", report("early")["waited"]);
    EXPECT_EQ("1", report("host")["panel_shown"]);
    for (const char* role : {"host", "early", "late"}) EXPECT_EQ("1", report(role)["counter_visible"]) << role;
    EXPECT_EQ("0.4", report("host")["counter_border"]);
    EXPECT_EQ("0", report("late")["counter_border"]);
    // Settings written at exit: the server typed in, the host's port.
    const std::string port = std::to_string(run->hostPort);
    for (const char* role : {"early", "late"}) {
        const std::string config = file(role, "config");
        EXPECT_NE(std::string::npos, config.find("last_server=127.0.0.1\n")) << role;
        EXPECT_NE(std::string::npos, config.find("last_port=" + port + "\n")) << role;
    }
    EXPECT_NE(std::string::npos, file("host", "config").find("\nport=" + port + "\n"));
}

}  // namespace
