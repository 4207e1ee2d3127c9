#pragma once
// A versus stage seen through the whole program a few seconds in, its
// picture kept in the build folder. One match per test program: the actors
// cache resources by the manager's address, which a second application in
// the same process may reuse.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "ulk/Bitmap.h"
#include "zorvan/actors/Blocks.h"
#include "zorvan/actors/Hatch.h"
#include "zorvan/actors/RuleGrounds.h"
#include "zorvan/app/App.h"
#include "zorvan/app/Counters.h"
#include "zorvan/app/Screens.h"
#include "zorvan/app/View.h"
#include "zorvan/app/support/TempFolder.h"
#include "zorvan/core/GameObject.h"
#include "zorvan/core/GameSettings.h"
#include "zorvan/core/IGame.h"
#include "zorvan/rule/Fortress.h"

namespace apptest {

class StageShot : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "DISPLAY is not set (run under Xvfb or xvfb-run)";
        folder.reset(new GameFolder("versus_gl"));
        for (int attempt = 0; !app; ++attempt) {
            try {
                app = zorvan::createApp(0, nullptr);
            } catch (const std::runtime_error& e) {
                ASSERT_LT(attempt, 50) << e.what();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }
    void TearDown() override {
        if (app) app->release();
        folder.reset();
    }
    void updates(int n, bool drawing) {
        for (int i = 0; i < n; ++i) {
            app->update();
            if (drawing) app->draw();
        }
    }
    // Enters a match of the mode, runs it for the given frames (drawing only
    // the last few) and keeps the picture under the name in the build
    // folder; returns the live objects by kind.
    std::map<std::string, int> shoot(int32_t mode, int frames, const std::string& name) {
        updates(2, true);
        zorvan::GameSettings settings;
        settings.mode = mode;
        zorvan::openFadeToGame(settings);
        updates(61, true);
        EXPECT_NE(nullptr, zorvan::getGamePanel());
        updates(frames, false);
        updates(3, true);
        zorvan::getScreens().view->drawWindows();
        glFinish();
        const std::string shot = zorvan::saveScreenshot(640, 480, GL_BACK);
        EXPECT_FALSE(shot.empty());
        const std::string kept = folder->buildDir() + "/" + name;
        if (!shot.empty()) std::filesystem::copy_file(shot, kept, std::filesystem::copy_options::overwrite_existing);
        picture.reset(new ulk::Bitmap());
        EXPECT_TRUE(picture->load(kept));

        std::map<std::string, int> kinds;
        zorvan::IGame* game = zorvan::getCurrentGame();
        if (!game) return kinds;
        for (zorvan::GameObject* o : game->getObjects()) {
            if (o->isDead()) continue;
            if (dynamic_cast<zorvan::MediumBlock*>(o)) ++kinds["block"];
            if (dynamic_cast<zorvan::rule::MediumSpinningGround*>(o)) ++kinds["platform"];
            if (dynamic_cast<zorvan::SmallHatch*>(o)) ++kinds["hatch"];
            if (dynamic_cast<zorvan::rule::team_fortress::Fortress*>(o)) ++kinds["fortress"];
            if (o->getKind() & 0x02) ++kinds["enemy"];
        }
        return kinds;
    }
    // Pixels that differ from the picture's most common colour.
    int busyPixels() const {
        std::map<uint32_t, int> colours;
        for (int y = 0; y < picture->getHeight(); ++y)
            for (int x = 0; x < picture->getWidth(); ++x) {
                const ulk::Bitmap::Pixel& p = (*picture)(x, y);
                ++colours[(uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | p.b];
            }
        int most = 0;
        for (const auto& c : colours) most = std::max(most, c.second);
        return picture->getWidth() * picture->getHeight() - most;
    }

    std::unique_ptr<GameFolder> folder;
    std::unique_ptr<ulk::Bitmap> picture;
    zorvan::App* app = nullptr;
};

}  // namespace apptest
