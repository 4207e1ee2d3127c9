// How the start dialog's toggles look on screen: in each group the toggle
// that is on is the one that reads as chosen, whatever the menu cursor does.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ovo/Button.h"
#include "ovo/View.h"
#include "zorvan/app/App.h"
#include "zorvan/app/Screens.h"
#include "zorvan/app/StartDialog.h"
#include "zorvan/app/View.h"
#include "zorvan/app/support/ListServer.h"
#include "zorvan/app/support/TempFolder.h"

using namespace zorvan;

namespace {

// The channels hold means of 8-bit values, so each runs from 0 to 255 and brightness() from 0 to
// 765.
struct Colour {
    double r = 0, g = 0, b = 0;
    double brightness() const { return r + g + b; }
    double distance(const Colour& o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
};

class StartDialogLookGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 leaves a value already set in the environment alone. It has to come
        // before createApp, since the variable is read when OpenGL starts up.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "DISPLAY is not set (run under Xvfb or xvfb-run)";
        folder.reset(new apptest::GameFolder("start_dialog_look_gl"));
        std::ofstream("config") << "port=" << apptest::findFreePort() << "\nshader=0\nthread=2\n";
        // A failed start is tried again after 20 ms. Attempts 0 to 49 may fail, which adds about a
        // second of waiting; a failure at attempt 50 ends SetUp with the reason.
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
        // TearDown also runs after a skip or a failed SetUp, when app is still null. The
        // application is released before the folder it ran in goes.
        if (app) app->release();
        folder.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            app->update();
            app->draw();
        }
    }
    // The casts are unchecked: dialog must be set already and the id must belong to a button.
    ovo::Button* toggle(int id) { return static_cast<ovo::Button*>(dialog->findWidget(id)); }
    // The mean colour of a strip inside the toggle's frame, left of its
    // centred text, in the last picture drawn: only its fill (and whatever
    // is drawn over it) shows.
    Colour fillOf(int id) {
        const ovo::Rect r = toggle(id)->getGlobalRect();
        const ulk::vector2& pixels0 = getScreens().view->getPixelSize();
        const ulk::vector2& gui = getScreens().view->getSize();
        // Widget rectangles are in GUI units and the picture is in pixels. With a GUI 800 wide on
        // 1600 pixels, scale.x is 2 and a left edge at 100 starts at pixel 200.
        const ulk::vector2 scale(pixels0.x / gui.x, pixels0.y / gui.y);
        // Three pixels are left out at the edges to miss the frame. For a left edge at pixel 200
        // the strip covers 203 to 208.
        const int x0 = static_cast<int>(r.left * scale.x) + 3, x1 = x0 + 6;
        const int y0 = static_cast<int>(r.top * scale.y) + 3, y1 = static_cast<int>(r.bottom * scale.y) - 3;
        const int height = static_cast<int>(getScreens().view->getPixelSize().y);
        std::vector<unsigned char> pixels(static_cast<size_t>((x1 - x0) * (y1 - y0) * 4));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        // OpenGL counts rows from the bottom and the GUI from the top, so the strip's lower edge
        // y1 becomes the first row read: with height 600 and y1 = 130, row 470.
        glReadPixels(x0, height - y1, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        Colour c;
        const double n = static_cast<double>(pixels.size() / 4);
        for (size_t i = 0; i < pixels.size(); i += 4) {
            c.r += pixels[i] / n;
            c.g += pixels[i + 1] / n;
            c.b += pixels[i + 2] / n;
        }
        return c;
    }

    std::unique_ptr<apptest::GameFolder> folder;
    App* app = nullptr;
    StartDialog* dialog = nullptr;
};

TEST_F(StartDialogLookGLTest, TheToggleThatIsOnIsTheOneThatLooksChosen) {
    frames(2);
    openStartDialog();
    frames(2);
    dialog = dynamic_cast<StartDialog*>(getScreens().startDialog);
    ASSERT_NE(nullptr, dialog);

    struct Case {
        const char* name;
        std::vector<int> on;  // toggled on in this order
    };
    const std::vector<int> levels = {115, 116, 117, 118, 119};
    const std::vector<int> maps = {StartDialog::kHorde, 121, StartDialog::kTeamFortress};
    const Case cases[] = {
        {"the defaults, heavy horde", {}},
        {"excess deathmatch", {118, 121}},
        {"light team fortress", {115, StartDialog::kTeamFortress}},
        {"future horde", {119, StartDialog::kHorde}},
    };
    // The cases share one dialog and its state carries over, so each one after the defaults names
    // both a level and a map.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int id : c.on) {
            static_cast<ovo::ToggleButton*>(toggle(id))->toggle();
            frames(1);
        }
        // Long enough for the menu cursor to settle wherever it goes.
        frames(40);
        // The windows are drawn once more after the last frame, so that the back buffer read by
        // fillOf holds their settled picture.
        getScreens().view->drawWindows();
        glFinish();
        for (const std::vector<int>* group : {&levels, &maps}) {
            int onId = 0;
            for (int id : *group)
                if (toggle(id)->getState() == ovo::Button::PRESSED) onId = id;
            // No toggle has id 0, so it stands for a group with nothing on.
            ASSERT_NE(0, onId);
            const Colour chosen = fillOf(onId);
            std::vector<Colour> others;
            for (int id : *group)
                if (id != onId) others.push_back(fillOf(id));
            // Comparing with others[0] is enough to tie the group together; for i = 0 the distance
            // is zero by itself.
            for (size_t i = 0; i < others.size(); ++i) {
                // Chosen reads clearly brighter than every other...
                EXPECT_GT(chosen.brightness(), others[i].brightness() + 60) << "toggle " << onId << " vs other " << i;
                // ...and the others all look alike: none is lit up.
                EXPECT_LT(others[i].distance(others[0]), 12) << "toggle " << onId << ", other " << i;
            }
        }
    }
}

}  // namespace
