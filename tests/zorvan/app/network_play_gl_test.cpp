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
#include "zorvan/app/support/ListServer.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/ObjectStream.h"
#include <typeinfo>
#include "zorvan/core/IGame.h"
#include "zorvan/core/IInputClient.h"
#include "zorvan/net/InputClientIP.h"
#include "zorvan/net/InputServer.h"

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
// the wall-clock frame-rate sums, the music's playing position and the
// stage background, a picture drawn from the clock-seeded look-only random.
// Every copy draws every frame, so the matrices cached by drawing agree.
std::vector<char> maskedState(Game& game) {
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
        if (kind.size() < 10 || kind.compare(kind.size() - 10, 10, "Background") != 0) continue;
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
    std::vector<char> kept(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end());
    // rect 16, local SID 4, frame 4, fps sum 4, seconds 4
    std::memset(kept.data() + 16, 0, 4);
    std::memset(kept.data() + 24, 0, 8);
    std::memset(kept.data() + kept.size() - 4, 0, 4);
    return kept;
}

uint64_t stateHash(const std::vector<char>& kept) {
    uint64_t h = 1469598103934665603ull;
    for (char c : kept) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h ^ kept.size();
}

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
        const int code = play();
        report_ << "result=" << code << "\n";
        report_.flush();
        app_->release();  // writes the settings
        app_ = nullptr;
        return code;
    }

private:
    int fail(const std::string& why) {
        report_ << "error=" << why << "\n";
        report_.flush();
        return 1;
    }
    // One update and one drawing at about 60 per second; the
    // state is recorded after every frame the match moved on.
    void frame() {
        next_ += std::chrono::microseconds(16667);
        const auto now = Clock::now();
        if (next_ < now - std::chrono::milliseconds(100)) next_ = now;
        std::this_thread::sleep_until(next_);
        app_->update();
        app_->draw();
        if (getScreens().waitingPanel) waited_ = true;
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
                        index << one.bytes().size() << " " << typeid(*o).name() << "\n";
                    }
                    for (uint32_t i = 0; i < game->getPlayerCount(); ++i) {
                        ulk::bbuffer one;
                        game->getPlayer(i)->serialize(one);
                        index << "player " << one.bytes().size() << "\n";
                    }
                }
                states_ << f << " " << stateHash(state) << " " << game->getPlayerCount() << " "
                        << getInputClient()->getDelay() << "\n";
            }
        }
    }
    template <typename Test>
    bool until(Test done, int seconds = 60) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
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
        report_ << "waited=" << waited_ << "\n";
        // Stepping stops here; the others still need what was sent.
        const auto end = Clock::now() + std::chrono::seconds(60);
        while (!fs::exists(plan_.sync + "/late.done") && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return 0;
    }

    int playEarly(StartDialog* dialog) {
        join(dialog);
        if (!until([this] { return matchFrame() >= 0; })) return fail("the match did not start");
        noteCounter();
        if (!until([this] { return matchFrame() >= kChatAt; })) return fail("stalled before the chat");
        ovo::Edit* entry = getScreens().chatEdit;
        if (!entry) return fail("no chat window");
        entry->setText(ovo::toWString(kChat));
        post(entry, getScreens().chatWindow, entry->getText());
        if (!until([this] { return matchFrame() >= kLeaveAt; })) return fail("stalled before leaving");
        report_ << "waited=" << waited_ << "\n";
        sendMessage(NMessage::makeEnd());
        if (!until([] { return getTitlePanel() != nullptr && !getCurrentGame(); }, 20))
            return fail("did not go back to the title");
        return 0;
    }

    int playLate(StartDialog* dialog) {
        const auto end = Clock::now() + std::chrono::seconds(60);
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
    bool waited_ = false;
};

pid_t startPeer(const Plan& plan) {
    fs::create_directories(plan.dir);
    fs::create_directory_symlink(fs::current_path() / "resource", fs::path(plan.dir) / "resource");
    std::ofstream(plan.dir + "/config") << "port=" << plan.ownPort << "\nscorename=" << plan.name
                                        << "\nshader=0\nsimplebg=1\nthread=2\nvsync=0\n";
    const pid_t pid = fork();
    if (pid != 0) return pid;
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
};

std::map<int32_t, Record> readStates(const std::string& path) {
    std::map<int32_t, Record> out;
    std::istringstream in(readFile(path));
    int32_t f;
    Record r;
    while (in >> f >> r.hash >> r.players >> r.delay) out[f] = r;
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

TEST(NetworkPlayTest, HostLobbyJoinerAndLateJoinerPlayOneMatchInStep) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "DISPLAY is not set (run under Xvfb or xvfb-run)";
    ASSERT_TRUE(fs::exists("resource"));
    const fs::path root = fs::temp_directory_path() / ("zorvan_netplay_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "sync");
    const uint16_t hostPort = apptest::findFreePort();
    std::vector<Plan> plans = {
        {"host", "hana", hostPort, hostPort, (root / "host").string(), (root / "sync").string()},
        {"early", "alice", apptest::findFreePort(), hostPort, (root / "early").string(), (root / "sync").string()},
        {"late", "bob", apptest::findFreePort(), hostPort, (root / "late").string(), (root / "sync").string()},
    };
    std::vector<pid_t> pids;
    for (const Plan& p : plans) {
        pids.push_back(startPeer(p));
        // One window at a time: Xvfb drops connections made all at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    const auto limit = Clock::now() + std::chrono::seconds(240);
    std::map<std::string, int> codes;
    for (size_t i = 0; i < plans.size(); ++i) codes[plans[i].role] = waitPeer(pids[i], limit);
    std::map<std::string, std::map<std::string, std::string>> reports;
    std::map<std::string, std::map<int32_t, Record>> states;
    for (const Plan& p : plans) {
        reports[p.role] = readReport(p.dir + "/report.txt");
        states[p.role] = readStates(p.dir + "/states.txt");
        EXPECT_EQ(0, codes[p.role]) << p.role << ": " << reports[p.role]["error"] << "\n"
                                    << readFile(p.dir + "/stderr.txt");
    }
    if (HasFailure()) return;  // the folders stay for a look

    auto& host = states["host"];
    auto& early = states["early"];
    auto& late = states["late"];
    const int32_t joined = std::stoi(reports["late"]["joined_at"]);
    EXPECT_GE(joined, kJoinAt);
    EXPECT_LT(joined, kChatAt);
    // Every frame after the join agrees on every machine that stepped it.
    ASSERT_TRUE(host.count(kEndAt));
    ASSERT_TRUE(late.count(kEndAt));
    for (int32_t f = joined; f <= kEndAt; ++f) {
        ASSERT_TRUE(host.count(f) && late.count(f)) << "frame " << f;
        EXPECT_EQ(host[f].hash, late[f].hash) << "frame " << f;
        EXPECT_EQ(host[f].players, late[f].players) << "frame " << f;
        EXPECT_EQ(host[f].delay, late[f].delay) << "frame " << f;
        if (early.count(f)) EXPECT_EQ(host[f].hash, early[f].hash) << "frame " << f;
        if (HasFailure()) break;
    }
    for (int32_t f = 0; f < joined && !HasFailure(); ++f)
        if (early.count(f) && host.count(f)) EXPECT_EQ(host[f].hash, early[f].hash) << "frame " << f;
    EXPECT_GE(early.rbegin()->first, kLeaveAt);
    // Three players after the join, two after the leave; the match went on.
    EXPECT_EQ(3u, host[kChatAt].players);
    EXPECT_EQ(2u, host[kEndAt].players);
    EXPECT_EQ(kDelay, host[kEndAt].delay);
    EXPECT_EQ(kDelay, late[kEndAt].delay);

    // The chat line reached the other two.
    for (const char* role : {"host", "late"})
        EXPECT_NE(std::string::npos, readFile((root / role / "stdout.txt").string()).find(std::string("alice: ") + kChat))
            << role;
    // Newcomer: the others waited for it; the delay counter showed.
    EXPECT_EQ("1", reports["host"]["waited"]);
    EXPECT_EQ("1", reports["early"]["waited"]);
    EXPECT_EQ("1", reports["host"]["panel_shown"]);
    for (const char* role : {"host", "early", "late"}) EXPECT_EQ("1", reports[role]["counter_visible"]) << role;
    EXPECT_EQ("0.4", reports["host"]["counter_border"]);
    EXPECT_EQ("0", reports["late"]["counter_border"]);

    // Settings written at exit: the server typed in, the host's port.
    for (const char* role : {"early", "late"}) {
        const std::string config = readFile((root / role / "config").string());
        EXPECT_NE(std::string::npos, config.find("last_server=127.0.0.1\n")) << role;
        EXPECT_NE(std::string::npos, config.find("last_port=" + std::to_string(hostPort) + "\n")) << role;
    }
    EXPECT_NE(std::string::npos, readFile((root / "host" / "config").string()).find("port=" + std::to_string(hostPort) + "\n"));
    if (!HasFailure()) fs::remove_all(root);
}

}  // namespace
