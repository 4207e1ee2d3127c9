// The start dialog in the running program: opened from the title screen,
// its widgets, and a local match begun with the chosen settings.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "ovo/Button.h"
#include "ovo/Combo.h"
#include "ovo/Dialog.h"
#include "ovo/Edit.h"
#include "ovo/Label.h"
#include "ovo/List.h"
#include "ovo/ToolTip.h"
#include "zorvan/app/App.h"
#include "zorvan/app/Panels.h"
#include "zorvan/app/Screens.h"
#include "zorvan/app/StartDialog.h"
#include "zorvan/app/support/ListServer.h"
#include "zorvan/app/support/TempFolder.h"
#include "zorvan/core/Game.h"
#include "zorvan/core/IGame.h"
#include "zorvan/core/IInputClient.h"
#include "zorvan/net/InputServer.h"

using namespace zorvan;

namespace {

// Walks the tree depth first, so a match comes before the matches inside it and siblings keep
// their order; callers that take the first element rely on this. The window passed in is not
// tested itself.
template <typename T>
std::vector<T*> findAll(ovo::Window* in) {
    std::vector<T*> out;
    for (ovo::Window* child : in->getChildren()) {
        if (auto* t = dynamic_cast<T*>(child)) out.push_back(t);
        auto below = findAll<T>(child);
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

// Returns the first button, depth first, whose text matches exactly, or null. Another kind of
// window with the same text is passed over, but its children are still searched.
ovo::Window* findText(ovo::Window* in, const std::wstring& text) {
    for (ovo::Window* child : in->getChildren()) {
        if (child->getText() == text && dynamic_cast<ovo::Button*>(child)) return child;
        if (ovo::Window* found = findText(child, text)) return found;
    }
    return nullptr;
}

// Looks at direct children only. The dash tells a widget without a tool tip from one whose tip is
// empty.
std::wstring toolTipOf(ovo::Window* owner) {
    for (ovo::Window* child : owner->getChildren())
        if (dynamic_cast<ovo::ToolTip*>(child)) return child->getText();
    return L"-";
}

// Runs the real program in a folder of its own. The test sets the dialog pointer once the dialog
// is open; widget, on and flip need it before that and must not be used after the match has
// replaced the title screen.
class StartDialogGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a value the caller has already set. It has to be in the
        // environment before createApp sets up the display.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "DISPLAY is not set (run under Xvfb or xvfb-run)";
        folder.reset(new apptest::GameFolder("start_dialog_gl"));
        // Opening the dialog hosts on the configured port.
        port = apptest::findFreePort();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // createApp runs.
        std::ofstream("config") << "port=" << port << "\nshader=0\nthread=2\n";
        // A failed start is tried again after 20 ms. Attempts 0 to 49 may fail, about one second
        // of waiting in all; a failure at attempt 50 ends the set-up.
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
        // TearDown also runs after a skip or a failed start, when app is still null. The program
        // is released while its folder still exists.
        if (app) app->release();
        folder.reset();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            app->update();
            app->draw();
        }
    }
    ovo::Window* widget(int id) { return dialog->findWidget(id); }
    // The cast is unchecked, so the id must belong to a button; flip likewise needs a toggle
    // button.
    bool on(int id) { return static_cast<ovo::Button*>(widget(id))->getState() == ovo::Button::PRESSED; }
    // This reverses the state instead of setting it, so choosing an option means calling it on one
    // that is off. The frame afterwards lets the dialog react before anything is checked.
    void flip(int id) {
        static_cast<ovo::ToggleButton*>(widget(id))->toggle();
        frames(1);
    }

    std::unique_ptr<apptest::GameFolder> folder;
    App* app = nullptr;
    uint16_t port = 0;
    StartDialog* dialog = nullptr;
};

TEST_F(StartDialogGLTest, TitleStartOpensTheDialogWhichStartsTheChosenLocalMatch) {
    frames(2);
    auto* start = dynamic_cast<ovo::Button*>(findText(getScreens().topLayer, L"start"));
    ASSERT_NE(nullptr, start);
    start->click();
    frames(1);
    // The click alone is not enough: the dialog is looked up after a frame has run.
    dialog = dynamic_cast<StartDialog*>(getScreens().startDialog);
    ASSERT_NE(nullptr, dialog);

    // Widgets: ids, texts and the help of the toggles.
    EXPECT_EQ(L"start", dialog->getText());
    EXPECT_EQ(105, dialog->getId());
    struct Widget {
        int id;
        const wchar_t* text;
    };
    const Widget buttons[] = {
        {106, L"local"},  {107, L"server"},     {108, L"client"},         {111, L"connect"},
        {113, L"connect"}, {114, L"update"},    {115, L"light"},          {116, L"normal"},
        {117, L"heavy"},  {118, L"excess"},     {119, L"future"},         {120, L"horde"},
        {121, L"deathmatch"}, {122, L"team fortress"}, {126, L"start"},
    };
    for (const Widget& w : buttons) {
        auto* b = dynamic_cast<ovo::Button*>(widget(w.id));
        ASSERT_NE(nullptr, b) << w.id;
        EXPECT_EQ(w.text, b->getText()) << w.id;
    }
    // These include every id that flip and on are used with below, whose casts do not check the
    // type.
    for (int id : {106, 107, 108, 115, 116, 117, 118, 119, 120, 121, 122})
        EXPECT_NE(nullptr, dynamic_cast<ovo::ToggleButton*>(widget(id))) << id;
    EXPECT_EQ(L"初期破片倍率1.0\n少々画面が寂しいモードです。", toolTipOf(widget(115)));
    EXPECT_EQ(L"初期破片倍率9.0\n2年後くらいの最新マシンで快適に遊べると思います。", toolTipOf(widget(119)));
    EXPECT_EQ(L"個人戦。\nプレイヤー毎のkill数を競い合うマップです。", toolTipOf(widget(121)));
    EXPECT_EQ(L"チームバトル。\nチーム毎に要塞が用意され、\n相手チームの要塞のコアを破壊することで\n勝利となります。",
              toolTipOf(widget(122)));
    std::vector<std::wstring> labels;
    for (ovo::Label* l : findAll<ovo::Label>(dialog)) labels.push_back(l->getText());
    for (const wchar_t* text : {L"network", L"server list", L"address", L"port", L"mode", L"map", L"wave", L"time",
                                L"core life"})
        EXPECT_NE(labels.end(), std::find(labels.begin(), labels.end(), text)) << text;
    EXPECT_EQ(L"192.168.0.2", static_cast<ovo::Edit*>(widget(109))->getText());
    // This is the port to connect to; it does not follow the port in the config file, which is the
    // one used for hosting.
    EXPECT_EQ(L"10040", static_cast<ovo::Edit*>(widget(110))->getText());
    auto* waves = dynamic_cast<ovo::Combo*>(widget(123));
    ASSERT_NE(nullptr, waves);
    EXPECT_EQ(30u, waves->getList()->getItemCount());
    // Items count from 0, so index 29 is the last of the 30 waves.
    EXPECT_EQ(L"30", waves->getList()->getItem(29)->getText());
    EXPECT_EQ(L"1", waves->getSelection()->getText());
    EXPECT_EQ(L"3m", static_cast<ovo::Combo*>(widget(124))->getSelection()->getText());
    EXPECT_EQ(L"x1.0", static_cast<ovo::Combo*>(widget(125))->getSelection()->getText());
    EXPECT_NE(nullptr, dynamic_cast<ovo::Combo*>(widget(112)));

    // Defaults: hosting at once, heavy horde from wave 1.
    EXPECT_TRUE(isHosting());
    EXPECT_EQ(port, getInputServer()->getPort());
    EXPECT_TRUE(on(107));
    EXPECT_TRUE(on(117));
    EXPECT_TRUE(on(120));
    const GameSettings& s = dialog->getSettings();
    // Levels count from 0 in the order of the buttons: light is 0, so heavy, two further on, is 2.
    EXPECT_EQ(2, s.level);
    EXPECT_EQ(0, s.mode);
    EXPECT_EQ(1, s.startWave);
    EXPECT_EQ(3, s.minutes);
    EXPECT_FLOAT_EQ(1.0f, s.strength);
    // The seed comes from the clock in seconds, so it is compared with a minute of tolerance, not
    // for equality.
    EXPECT_NEAR(static_cast<double>(std::time(nullptr)), s.seed, 60.0);

    // A port that is not a number.
    flip(108);
    // Choosing client ends the hosting that began when the dialog opened.
    EXPECT_FALSE(isHosting());
    // The text begins with a valid number, so a conversion that stops at the first bad character
    // would accept it as 10040. The whole text has to be refused.
    static_cast<ovo::Edit*>(widget(110))->setText(L"10040x");
    static_cast<ovo::Button*>(widget(111))->click();
    frames(1);
    ovo::MessageDialog* error = nullptr;
    for (auto* d : findAll<ovo::MessageDialog>(getScreens().topLayer))
        if (d->getText() == L"error") error = d;
    ASSERT_NE(nullptr, error);
    EXPECT_EQ(L"portには数値を入力してください", findAll<ovo::Label>(error).at(0)->getText());
    // No thread means the bad port was caught before any attempt to connect.
    EXPECT_EQ(nullptr, dialog->getConnectThread());
    error->getOkButton()->click();
    frames(1);

    // Alone: light deathmatch of 5 minutes.
    flip(106);
    flip(115);
    flip(121);
    // Index 1 is the entry after the default of 3 minutes and stands for 5, as the settings show
    // below.
    static_cast<ovo::Combo*>(widget(124))->select(1);
    frames(1);
    // Taken as a copy, because the dialog that holds the settings is gone when they are compared
    // with the match's.
    const GameSettings chosen = dialog->getSettings();
    EXPECT_EQ(0, chosen.level);
    EXPECT_EQ(1, chosen.mode);
    EXPECT_EQ(5, chosen.minutes);
    static_cast<ovo::Button*>(widget(126))->click();
    frames(1);
    ASSERT_NE(nullptr, getScreens().fade);
    // The fade exists one frame after the click; after 61 more the match has become the current
    // game.
    frames(61);
    auto* game = dynamic_cast<Game*>(getCurrentGame());
    ASSERT_NE(nullptr, game);
    EXPECT_EQ(nullptr, getScreens().startDialog);  // it went with the title screen
    EXPECT_EQ(kInputClientLocalName, getInputClient()->getStreamName());
    const GameSettings& played = game->getSettings();
    // Every chosen value has to reach the match, the seed included, though no widget here sets it.
    EXPECT_EQ(chosen.level, played.level);
    EXPECT_EQ(chosen.mode, played.mode);
    EXPECT_EQ(chosen.seed, played.seed);
    EXPECT_EQ(chosen.startWave, played.startWave);
    EXPECT_EQ(chosen.minutes, played.minutes);
    EXPECT_FLOAT_EQ(chosen.strength, played.strength);
    EXPECT_TRUE(played.file.empty());
    const int32_t frame = game->getFrame();
    frames(30);
    // Asks only that the match advances, not that it gains exactly one frame per update.
    EXPECT_GT(game->getFrame(), frame);
}

}  // namespace
