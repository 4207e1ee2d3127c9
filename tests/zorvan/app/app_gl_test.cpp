#include <gtest/gtest.h>

#include <GL/glew.h>
#include <SDL.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "ovo/Button.h"
#include "ovo/Dialog.h"
#include "ovo/List.h"
#include "ovo/EventDispatcher.h"
#include "ulk/Bitmap.h"
#include "ulk/text.h"
#include "zorvan/actors/BlueBlur.h"
#include "zorvan/app/App.h"
#include "zorvan/app/Counters.h"
#include "zorvan/app/Panels.h"
#include "zorvan/app/RecordDialog.h"
#include "zorvan/app/Screens.h"
#include "zorvan/app/Selecter.h"
#include "zorvan/app/View.h"
#include "zorvan/app/support/TempFolder.h"
#include "zorvan/core/Config.h"
#include "zorvan/core/GameSettings.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/IInputClient.h"
#include "zorvan/core/IPlayer.h"
#include "zorvan/core/IPlayerInfo.h"
#include "zorvan/core/FrameBuffer.h"
#include "zorvan/core/Serializer.h"

namespace fs = std::filesystem;
using namespace zorvan;

namespace {

class AppGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "DISPLAY is not set (run under Xvfb or xvfb-run)";
        folder.reset(new apptest::GameFolder("app_gl"));
        start(initialConfig());
    }
    void TearDown() override {
        if (app) app->release();
        EXPECT_EQ(nullptr, zorvan::getApp());
        folder.reset();
    }
    // The "config" file the application reads at its start ("" for none).
    virtual std::string initialConfig() { return std::string(); }
    // A new application (the old one ended first) on this settings file.
    void start(const std::string& config) {
        if (app) app->release();
        app = nullptr;
        if (config.empty())
            fs::remove("config");
        else
            std::ofstream("config", std::ios::binary) << config;
        // Xvfb may drop a connection made while other programs connect.
        for (int attempt = 0; !app; ++attempt) {
            try {
                app = createApp(0, nullptr);
            } catch (const std::runtime_error& e) {
                ASSERT_LT(attempt, 50) << e.what();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            app->update();
            app->draw();
        }
    }

    std::unique_ptr<apptest::GameFolder> folder;
    App* app = nullptr;
};

TEST_F(AppGLTest, StartsOnTheTitleScreenAndSavesTheSettingsAtExit) {
    ASSERT_NE(nullptr, getScreens().view);
    ASSERT_NE(nullptr, getTitlePanel());
    ASSERT_NE(nullptr, getScreens().selecter);
    EXPECT_EQ(4u, getScreens().topLayer->getChildren().size());
    EXPECT_EQ(ovo::getApp()->getDefaultFont() != nullptr, true);
    frames(5);
    EXPECT_EQ(getScreens().topLayer->getChildren().front(), getScreens().selecter->getSelection());

    // Quitting through SDL's quit event ends the loop.
    SDL_Event quit;
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    app->loop();
    EXPECT_TRUE(app->isQuitting());
    app->release();
    app = nullptr;
    EXPECT_TRUE(fs::exists("config"));
    EXPECT_EQ(nullptr, getScreens().view);
    EXPECT_EQ(nullptr, getTitlePanel());
}

TEST_F(AppGLTest, TitleScreenshotShowsTheLogoAndTheMenu) {
    frames(10);
    // Xvfb's software GL shows nothing in front-buffer reads: the picture is
    // drawn again into the back buffer and read from there.
    const std::string front = saveScreenshot(640, 480, GL_FRONT);
    ASSERT_FALSE(front.empty());
    ulk::Bitmap frontShot;
    ASSERT_TRUE(frontShot.load(front));
    EXPECT_EQ(640, frontShot.getWidth());
    getScreens().view->drawWindows();
    glFinish();
    SDL_Delay(2);  // another tick: another name
    const std::string name = saveScreenshot(640, 480, GL_BACK);
    EXPECT_NE(front, name);
    ASSERT_FALSE(name.empty());
    ulk::Bitmap shot;
    ASSERT_TRUE(shot.load(name));
    ASSERT_EQ(640, shot.getWidth());
    ASSERT_EQ(480, shot.getHeight());
    auto lit = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const ulk::Bitmap::Pixel& p = shot(x, y);
                if (p.r > 40 || p.g > 40 || p.b > 40) ++n;
                EXPECT_EQ(255, p.a);
            }
        return n;
    };
    EXPECT_GT(lit(40, 80, 600, 240), 1000);    // the logo
    EXPECT_GT(lit(260, 300, 380, 320), 50);    // "start" and its frame
    EXPECT_GT(lit(0, 250, 200, 290), 0);       // the title background behind the dimming
    if (const char* keep = std::getenv("ZORVAN_KEEP_SCREENSHOT"))
        fs::copy_file(name, keep, fs::copy_options::overwrite_existing);
}

TEST_F(AppGLTest, StartEntersALocalMatchThatRunsAndGoesBackToTheTitle) {
    frames(2);
    GameSettings settings;
    openFadeToGame(settings);
    ASSERT_NE(nullptr, getScreens().fade);
    frames(61);
    ASSERT_NE(nullptr, getGamePanel());
    EXPECT_EQ(nullptr, getTitlePanel());
    ASSERT_NE(nullptr, getCurrentGame());
    // One local player: the local client made at the fade's end.
    ASSERT_NE(nullptr, getInputClient());
    EXPECT_EQ(kInputClientLocalName, getInputClient()->getStreamName());
    const int32_t frame = getCurrentGame()->getFrame();
    frames(120);
    EXPECT_GT(getCurrentGame()->getFrame(), frame);
    EXPECT_EQ(1u, getCurrentGame()->getPlayerCount());
    getScreens().view->drawWindows();
    glFinish();
    const std::string name = saveScreenshot(640, 480, GL_BACK);
    if (const char* keep = std::getenv("ZORVAN_KEEP_MATCH_SCREENSHOT"))
        fs::copy_file(name, keep, fs::copy_options::overwrite_existing);

    openFadeToTitle();
    frames(62);
    EXPECT_EQ(nullptr, getGamePanel());
    EXPECT_EQ(nullptr, getCurrentGame());
    EXPECT_NE(nullptr, getTitlePanel());
    EXPECT_EQ(nullptr, getInputClient());
}

std::vector<fs::path> pngsHere() {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator("."))
        if (entry.path().extension() == ".png") found.push_back(entry.path());
    return found;
}

TEST_F(AppGLTest, PrintScreenSavesThePictureThePlayerSaw) {
    frames(2);
    const size_t before = pngsHere().size();
    ovo::getApp()->getDispatcher()->post(new ovo::KeyboardEvent(ovo::EVENT_KEY_DOWN, nullptr, SDLK_PRINT, 0));
    app->update();
    EXPECT_TRUE(getScreens().view->isScreenshotPending());
    EXPECT_EQ(before, pngsHere().size());  // taken by the drawing, not the key
    app->draw();
    EXPECT_FALSE(getScreens().view->isScreenshotPending());
    const std::vector<fs::path> after = pngsHere();
    ASSERT_EQ(before + 1, after.size());

    ulk::Bitmap shot;
    ASSERT_TRUE(shot.load(after.back().string()));
    ASSERT_EQ(640, shot.getWidth());
    ASSERT_EQ(480, shot.getHeight());
    // The title's logo and the "start" button hold lit pixels; a picture of
    // the front buffer between frames is black.
    auto lit = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const ulk::Bitmap::Pixel& p = shot(x, y);
                n += p.r > 40 || p.g > 40 || p.b > 40;
            }
        return n;
    };
    EXPECT_GT(lit(40, 80, 600, 240), 1000);
    EXPECT_GT(lit(260, 300, 380, 320), 50);
}

TEST_F(AppGLTest, TheFirstShipOfAMatchIsInTheBlueTrail) {
    frames(2);
    openFadeToGame(GameSettings());
    frames(61);
    IGame* game = getCurrentGame();
    ASSERT_NE(nullptr, game);
    IPlayer* ship = nullptr;
    for (int i = 0; i < 400 && !ship; ++i) {
        frames(1);
        if (boost::intrusive_ptr<IPlayerInfo> player = game->getPlayer(0)) ship = player->getShip();
    }
    ASSERT_NE(nullptr, ship);
    // The trail was made before the ship, so it is stepped first each frame
    // and keeps what the ship reports to it afterwards.
    BlueBlur* blur = BlueBlur::peekInstance();
    ASSERT_NE(nullptr, blur);
    EXPECT_LT(blur->getId(), ship->getId());
    frames(1);
    EXPECT_NE(std::find(blur->objects.begin(), blur->objects.end(), ship), blur->objects.end());
}

TEST_F(AppGLTest, ABadResolutionFallsBackTo640By480WithAMessage) {
    for (const char* line : {"resolution=0x0", "resolution=-1x-1", "resolution=100000x100000",
                             "resolution=800x0", "resolution=-2147483648x600"}) {
        ::testing::internal::CaptureStderr();
        start(std::string(line) + "\n");
        const std::string told = ::testing::internal::GetCapturedStderr();
        ASSERT_NE(nullptr, app) << line;
        EXPECT_EQ(ulk::vector2(640, 480).x, getScreens().view->getPixelSize().x) << line;
        EXPECT_EQ(ulk::vector2(640, 480).y, getScreens().view->getPixelSize().y) << line;
        EXPECT_NE(told.find("error: the resolution"), std::string::npos) << line << ": " << told;
        frames(2);
        EXPECT_NE(nullptr, getTitlePanel());
        app->release();
        app = nullptr;
        // What is saved starts the next time.
        std::ifstream saved("config");
        std::string first;
        std::getline(saved, first);
        EXPECT_EQ("resolution=640x480", first) << line;
    }
}

TEST_F(AppGLTest, AVideoModeThatIsRefusedFallsBackTo640By480WithAMessage) {
    // In range, but no full-screen mode of the server is that large.
    ::testing::internal::CaptureStderr();
    start("resolution=4000x3000\nfullscreen=1\n");
    const std::string told = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(nullptr, app);
    EXPECT_EQ(640.0f, getScreens().view->getPixelSize().x);
    EXPECT_EQ(480.0f, getScreens().view->getPixelSize().y);
    EXPECT_NE(told.find("error: the video mode 4000x3000 was refused"), std::string::npos) << told;
    frames(2);
    EXPECT_NE(nullptr, getTitlePanel());
    EXPECT_EQ(640, getConfig().width);
    EXPECT_EQ(480, getConfig().height);
}

// What a new player does: a match from the title, left through the pause
// menu, then its replay found in the record browser and played to its end.
TEST_F(AppGLTest, AMatchIsRecordedListedAndPlayedBack) {
    fs::create_directory("record");  // as the build lays the game's folder out
    auto click = [&](ovo::Window* widget) {
        ASSERT_NE(nullptr, widget);
        const ulk::vector2 p = widget->getGlobalPosition();
        const ulk::vector2 c(p.x + widget->getSize().x / 2, p.y + widget->getSize().y / 2);
        for (int type : {ovo::EVENT_MOUSE_DOWN, ovo::EVENT_MOUSE_UP})
            ovo::getApp()->getDispatcher()->post(
                new ovo::MouseEvent(type, nullptr, nullptr, c, ulk::vector2(0, 0), ovo::MOUSE_LEFT));
        frames(1);
    };
    std::function<ovo::Window*(ovo::Window*, const std::wstring&)> find = [&](ovo::Window* in,
                                                                              const std::wstring& text) {
        for (ovo::Window* w : in->getChildren()) {
            if (dynamic_cast<ovo::Button*>(w) && w->getText() == text) return w;
            if (ovo::Window* inner = find(w, text)) return inner;
        }
        return static_cast<ovo::Window*>(nullptr);
    };
    auto button = [&](const std::wstring& text) { return find(getScreens().topLayer, text); };

    frames(2);
    GameSettings settings;  // what the start dialog hands over for a local horde match
    settings.level = 2;
    settings.seed = 77;
    openFadeToGame(settings);
    frames(61);
    ASSERT_NE(nullptr, getCurrentGame());
    frames(180);
    const int32_t played = getCurrentGame()->getFrame();

    // Escape, "exit", OK: the match ends and the title comes back.
    ovo::getApp()->getDispatcher()->post(new ovo::KeyboardEvent(ovo::EVENT_KEY_DOWN, nullptr, SDLK_ESCAPE, 0));
    frames(2);
    ASSERT_NE(nullptr, getScreens().pausePanel);
    click(button(L"exit"));
    auto* confirm = dynamic_cast<ovo::ConfirmDialog*>(getScreens().topLayer->findChild(186));
    ASSERT_NE(nullptr, confirm);
    click(confirm->getOkButton());
    for (int i = 0; i < 200 && !getTitlePanel(); ++i) frames(1);
    ASSERT_NE(nullptr, getTitlePanel());
    EXPECT_EQ(nullptr, getCurrentGame());
    std::vector<fs::path> records(fs::directory_iterator("record"), fs::directory_iterator());
    ASSERT_EQ(1u, records.size());

    click(button(L"record"));
    auto* dialog = dynamic_cast<RecordDialog*>(getScreens().recordDialog);
    ASSERT_NE(nullptr, dialog);
    ASSERT_EQ(1u, dialog->getList()->getItemCount());
    auto* item = dynamic_cast<RecordItem*>(dialog->getList()->getItem(0));
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(records[0].filename().string(), item->fileName);
    EXPECT_EQ("nullpo", item->playerName);
    EXPECT_EQ(2, item->level);
    EXPECT_EQ(0, item->mode);
    EXPECT_GE(item->length, played);
    const int32_t length = item->length;  // the browser goes with the title

    dialog->getList()->selectItem(item);
    click(button(L"play"));
    for (int i = 0; i < 100 && !getCurrentGame(); ++i) frames(1);
    ASSERT_NE(nullptr, getCurrentGame());
    ASSERT_NE(nullptr, getInputClient());
    EXPECT_EQ(kInputClientReplayName, getInputClient()->getStreamName());
    EXPECT_EQ(1u, getCurrentGame()->getPlayerCount());
    // Played to its end, the replay goes back to the title by itself.
    for (int i = 0; i < length + 400 && getCurrentGame(); ++i) frames(1);
    EXPECT_EQ(nullptr, getCurrentGame());
    for (int i = 0; i < 100 && !getTitlePanel(); ++i) frames(1);
    EXPECT_NE(nullptr, getTitlePanel());
    // A replay is not recorded again.
    EXPECT_EQ(1, std::distance(fs::directory_iterator("record"), fs::directory_iterator()));
}

// A window larger than the virtual screen: 800 x 600 pixels for 640 x 480.
class WideAppTest : public AppGLTest {
protected:
    std::string initialConfig() override { return "resolution=800x600\n"; }
    void expectScreenSizedCopies(IGame* game) {
        ASSERT_NE(nullptr, game);
        for (IFrameBuffer* copy : {game->getFrontBuffer(), game->getBackBuffer()}) {
            ASSERT_NE(nullptr, copy);
            EXPECT_EQ(800, copy->getWidth());
            EXPECT_EQ(600, copy->getHeight());
        }
    }
};

TEST_F(WideAppTest, ScreenCopiesTakeTheScreensSizeFromTheTitleAndFromASnapshot) {
    ASSERT_EQ(800.0f, getScreens().view->getPixelSize().x);
    frames(2);  // the last window drawn is the menu cursor
    openFadeToGame(GameSettings());
    frames(61);
    expectScreenSizedCopies(getCurrentGame());
    frames(10);

    Serializer state;
    getCurrentGame()->serialize(state);
    openFadeToTitle();
    frames(62);
    ASSERT_EQ(nullptr, getCurrentGame());
    auto joined = std::make_shared<Deserializer>();
    joined->bytes() = state.bytes();
    startGameFromStream(joined);
    expectScreenSizedCopies(getCurrentGame());
}

TEST_F(WideAppTest, TheMouseIsKeptInVirtualScreenUnits) {
    // A motion as SDL reports it, in window pixels.
    auto moveTo = [&](float x, float y) {
        SDL_Event motion;
        std::memset(&motion, 0, sizeof motion);
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = static_cast<Uint16>(x);
        motion.motion.y = static_cast<Uint16>(y);
        SDL_PushEvent(&motion);
        frames(1);
    };
    const float sizes[][2] = {{800, 600}, {1280, 1024}};
    for (const auto& size : sizes) {
        if (size[0] != 800) start(ulk::format("resolution=%dx%d\n", int(size[0]), int(size[1])));
        ASSERT_EQ(size[0], getScreens().view->getPixelSize().x);
        frames(5);  // what the server reports of the pointer as the window opens
        // The middle of the window is the middle of the 640 x 480 screen.
        moveTo(size[0] / 2, size[1] / 2);
        EXPECT_FLOAT_EQ(320.0f, getMousePosition().x) << size[0];
        EXPECT_FLOAT_EQ(240.0f, getMousePosition().y) << size[0];
        moveTo(size[0], size[1]);
        EXPECT_FLOAT_EQ(640.0f, getMousePosition().x) << size[0];
        EXPECT_FLOAT_EQ(480.0f, getMousePosition().y) << size[0];
    }
}

TEST_F(AppGLTest, CountersSitInTheTopRightAndTheFrameRateCounts) {
    View* view = getScreens().view;
    ASSERT_NE(nullptr, view->getFPSCounter());
    EXPECT_EQ(ulk::vector2(580, 5).x, view->getFPSCounter()->getPosition().x);
    frames(1);
    EXPECT_FALSE(view->getDelayCounter()->isVisible());  // no network session
    getConfig().showFps = false;
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(2100)) frames(1);
    // Counted even while hidden.
    EXPECT_GT(view->getFPSCounter()->getFPS(), 0);
}

// The program itself, under a file-size limit too small for its settings
// file: it ignores the limit's signal from its start, so the save at its
// orderly end (SIGTERM, which SDL turns into a quit) fails as on a full
// disk, is reported, and the program still ends normally.
TEST(ProgramTest, ASettingsSaveCutByTheFileSizeLimitIsReported) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "DISPLAY is not set (run under Xvfb or xvfb-run)";
    apptest::GameFolder folder("size_limit");
    const std::string program = folder.buildDir() + "/zorvan";
    ASSERT_TRUE(fs::is_regular_file(program));
    pid_t pid = -1;
    int capture = -1;
    std::string told;
    auto drain = [&] {
        char buffer[4096];
        for (ssize_t n; (n = ::read(capture, buffer, sizeof buffer)) > 0;) told.append(buffer, size_t(n));
    };
    // A signal mask of /proc/<pid>/status ("SigCgt:", "SigIgn:") has the bit
    // of the signal set.
    auto hasSignal = [&](const char* field, int signal) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind(field, 0) == 0) return ((std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1) != 0;
        return false;
    };
    const auto start = std::chrono::steady_clock::now();
    auto inTime = [&](int seconds) { return std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds); };
    int status = 0;
    bool ended = false;
    // Xvfb may drop a connection made while other programs connect: a start
    // that fails that way (an exit, not a signal) is tried again.
    for (int attempt = 0; attempt < 5 && (pid < 0 || (ended && WIFEXITED(status))); ++attempt) {
        if (capture >= 0) ::close(capture);
        told.clear();
        ended = false;
        int pipeEnds[2];
        ASSERT_EQ(0, ::pipe2(pipeEnds, O_CLOEXEC));
        pid = ::fork();
        if (pid == 0) {
            ::dup2(pipeEnds[1], 2);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            std::signal(SIGXFSZ, SIG_DFL);
            struct rlimit r;
            r.rlim_cur = r.rlim_max = 16;
            ::setrlimit(RLIMIT_FSIZE, &r);
            ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
            ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(pid, 0);
        ::close(pipeEnds[1]);
        capture = pipeEnds[0];
        ::fcntl(capture, F_SETFL, O_NONBLOCK);
        // Up once SDL catches SIGTERM; by then the limit's signal is ignored.
        while (!hasSignal("SigCgt:", SIGTERM) && inTime(60)) {
            drain();
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ASSERT_FALSE(ended) << "ended before it was up: "
                        << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status)) : "exit") << told;
    EXPECT_TRUE(hasSignal("SigIgn:", SIGXFSZ));
    ::kill(pid, SIGTERM);
    while (!ended && inTime(120)) {
        drain();
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    drain();
    ::close(capture);
    ASSERT_TRUE(ended) << told;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status)) : std::to_string(status)) << told;
    EXPECT_NE(std::string::npos, told.find("error: the settings were not saved")) << told;
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder.path())) left.push_back(e.path().filename().string());
    EXPECT_EQ(std::vector<std::string>{"resource"}, left);  // no settings file, no partial one
}

}  // namespace
