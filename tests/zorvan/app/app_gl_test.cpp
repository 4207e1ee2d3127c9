#include <gtest/gtest.h>

#include <GL/glew.h>
#include <SDL.h>

#include <cstdio>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "ovo/Button.h"
#include "ovo/EventDispatcher.h"
#include "ulk/Bitmap.h"
#include "zorvan/app/App.h"
#include "zorvan/app/Counters.h"
#include "zorvan/app/Panels.h"
#include "zorvan/app/Screens.h"
#include "zorvan/app/Selecter.h"
#include "zorvan/app/View.h"
#include "zorvan/app/support/TempFolder.h"
#include "zorvan/core/Config.h"
#include "zorvan/core/GameSettings.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/IInputClient.h"

namespace fs = std::filesystem;
using namespace zorvan;

namespace {

class AppGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "DISPLAY is not set (run under Xvfb or xvfb-run)";
        folder.reset(new apptest::GameFolder("app_gl"));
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
    void TearDown() override {
        if (app) app->release();
        EXPECT_EQ(nullptr, zorvan::getApp());
        folder.reset();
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
    const std::string front = saveScreenshot(640, 480);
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

TEST_F(AppGLTest, PrintScreenWritesAPngInTheWorkingDirectory) {
    frames(2);
    auto pngs = [] {
        int n = 0;
        for (const auto& entry : fs::directory_iterator(".")) n += entry.path().extension() == ".png";
        return n;
    };
    const int before = pngs();
    ovo::getApp()->getDispatcher()->post(new ovo::KeyboardEvent(ovo::EVENT_KEY_DOWN, nullptr, SDLK_PRINT, 0));
    frames(1);
    EXPECT_EQ(before + 1, pngs());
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

}  // namespace
