/*
 * Checks the settings dialog against the fixture's config, which the dialog's widgets change
 * directly. Each test opens the dialog, clicks widgets found by id or posts their events, and
 * compares config with what the dialog displays. Starting values that matter are put into config
 * before opening. Only one dialog can exist at a time, so a test that needs several closes each
 * before the next.
 */
#include <gtest/gtest.h>

#include "ovo/Button.h"
#include "ovo/Dialog.h"
#include "ovo/Edit.h"
#include "ovo/Event.h"
#include "ovo/Label.h"
#include "ovo/List.h"
#include "ovo/Panel.h"
#include "zorvan/app/ConfigDialog.h"
#include "zorvan/app/Screens.h"
#include "zorvan/app/support/ScreenTest.h"
#include "zorvan/core/Error.h"

using namespace zorvan;
using apptest::ScreenTest;

namespace {

class ConfigTest : public ScreenTest {
protected:
    // Dispatches before looking the dialog up. Null means that no such dialog is open, so callers
    // assert the result.
    ConfigDialog* open() {
        openConfigDialog();
        dispatch();
        return dynamic_cast<ConfigDialog*>(getScreens().configDialog);
    }
    // The assertion leaves only this helper: with an unknown id nothing is clicked, the failure is
    // recorded and the calling test runs on.
    void press(ConfigDialog* dialog, int id, int times = 1) {
        ovo::Window* w = dialog->findWidget(id);
        ASSERT_NE(nullptr, w) << id;
        for (int i = 0; i < times; ++i) click(w);
    }
    // Looks at direct children only and returns the first of type T in their order, or null.
    template <typename T>
    T* find(ovo::Window* in) {
        for (ovo::Window* w : in->getChildren())
            if (auto* t = dynamic_cast<T*>(w)) return t;
        return nullptr;
    }
};

TEST_F(ConfigTest, StepsAreClampedAtTheirEnds) {
    config.bloom = 1.0f;
    config.threadCount = 8;
    config.bgmVolume = 120;
    config.seVolume = 0;
    ConfigDialog* dialog = open();
    ASSERT_NE(nullptr, dialog);
    EXPECT_THROW(new ConfigDialog(), Error);

    press(dialog, ConfigDialog::kBloomUp);
    EXPECT_EQ(1.0f, config.bloom);
    // Ten steps cover the range, but 0.1f is not an exact tenth, so they need not land on 0. The
    // eleventh press makes the clamp decide, which allows an exact comparison.
    press(dialog, ConfigDialog::kBloomDown, 11);
    EXPECT_EQ(0.0f, config.bloom);
    EXPECT_EQ(L"0.0", dialog->getBloomLabel()->getText());

    press(dialog, ConfigDialog::kThreadUp);
    EXPECT_EQ(8, config.threadCount);
    // Seven presses lead from 8 to 1; the other two must change nothing.
    press(dialog, ConfigDialog::kThreadDown, 9);
    EXPECT_EQ(1, config.threadCount);
    EXPECT_EQ(L"1", dialog->getThreadLabel()->getText());

    press(dialog, ConfigDialog::kBgmUp);
    EXPECT_EQ(128, config.bgmVolume);
    EXPECT_EQ(L"128", dialog->getBgmLabel()->getText());
    press(dialog, ConfigDialog::kSeDown);
    EXPECT_EQ(0, config.seVolume);
}

// A step adds to the stored value without first snapping it to a tenth; only the label is rounded.
// From 0.33 two steps up give 0.43 and 0.53, and the label reads 0.5.
TEST_F(ConfigTest, BloomStepsFromTheValueAsItIs) {
    const struct {
        float start;
        int id;
        int times;
        float after;
        const wchar_t* label;
    } cases[] = {
        {0.55f, ConfigDialog::kBloomUp, 1, 0.55f + 0.1f, L"0.7"},    // "%.1f" of 0.65
        {0.55f, ConfigDialog::kBloomDown, 1, 0.55f - 0.1f, L"0.5"},  // 0.45000002 as a float
        {0.33f, ConfigDialog::kBloomUp, 2, 0.33f + 0.1f + 0.1f, L"0.5"},
        {0.95f, ConfigDialog::kBloomUp, 1, 1.0f, L"1.0"},
        {0.05f, ConfigDialog::kBloomDown, 1, 0.0f, L"0.0"},
        {0.0f, ConfigDialog::kBloomUp, 10, 1.0f, L"1.0"},  // the tenth step passes 1 and is capped
    };
    for (const auto& c : cases) {
        config.bloom = c.start;
        ConfigDialog* dialog = open();
        ASSERT_NE(nullptr, dialog);
        press(dialog, c.id, c.times);
        EXPECT_FLOAT_EQ(c.after, config.bloom) << c.start;
        EXPECT_EQ(c.label, dialog->getBloomLabel()->getText()) << c.start;
        // A second dialog would throw while this one is open, so the closing is dispatched before
        // the next case opens its own.
        dialog->close();
        dispatch();
    }
}

TEST_F(ConfigTest, TogglesSwitchTheirSettings) {
    const struct {
        int id;
        // A pointer to member lets one loop read the right setting for each button.
        bool Config::*setting;
    } cases[] = {{ConfigDialog::kFullscreen, &Config::fullscreen}, {ConfigDialog::kFrameSkip, &Config::frameskip},
                 {ConfigDialog::kNoBlur, &Config::noblur},         {ConfigDialog::kShowFps, &Config::showFps},
                 {ConfigDialog::kSimpleBg, &Config::simplebg},     {ConfigDialog::kUpdate, &Config::update}};
    ConfigDialog* dialog = open();
    ASSERT_NE(nullptr, dialog);
    for (const auto& c : cases) {
        // The value found is the reference, so the test does not depend on the defaults: one press
        // must invert it and a second must restore it.
        const bool before = config.*c.setting;
        press(dialog, c.id);
        EXPECT_EQ(!before, config.*c.setting) << c.id;
        press(dialog, c.id);
        EXPECT_EQ(before, config.*c.setting) << c.id;
    }
    // This button works on a mute flag, so the flag is what must flip.
    const bool muted = config.bgmMute;
    press(dialog, ConfigDialog::kBgm);
    EXPECT_EQ(!muted, config.bgmMute);
}

TEST_F(ConfigTest, ShaderWithoutSupportShowsErrorAndStaysOff) {
    // No GL context here, so nothing is supported.
    config.shader = false;
    ConfigDialog* dialog = open();
    ASSERT_NE(nullptr, dialog);
    press(dialog, ConfigDialog::kShader);
    dispatch();
    EXPECT_FALSE(config.shader);
    // The refusal has to show in the button too: it must not stay pressed while the setting is
    // off.
    auto* toggle = dynamic_cast<ovo::Button*>(dialog->findWidget(ConfigDialog::kShader));
    EXPECT_EQ(ovo::Button::RELEASED, toggle->getState());
    ovo::MessageDialog* error = find<ovo::MessageDialog>(getScreens().topLayer);
    ASSERT_NE(nullptr, error);
    EXPECT_EQ(L"error", error->getText());
}

TEST_F(ConfigTest, ScoreNameIsSanitisedAsTyped) {
    ConfigDialog* dialog = open();
    ASSERT_NE(nullptr, dialog);
    auto* edit = dynamic_cast<ovo::Edit*>(dialog->findWidget(ConfigDialog::kScoreName));
    ASSERT_NE(nullptr, edit);
    edit->setText(L"a,b");
    // The change event is posted by hand, as typing would do. Its handler replaces the comma with
    // a full stop and writes the result both to config and back into the edit.
    edit->postEvent(new ovo::EditEvent(ovo::EVENT_TEXT_CHANGED, edit, dialog, L"a,b"));
    dispatch();
    EXPECT_EQ("a.b", config.scoreName);
    EXPECT_EQ(L"a.b", edit->getText());
}

TEST_F(ConfigTest, ResolutionRowsSelectOnlyAKnownMode) {
    // None of the six rows has this size, so the list opens with nothing selected.
    config.width = 1600;
    config.height = 1200;
    ConfigDialog* dialog = open();
    ASSERT_NE(nullptr, dialog);
    auto* list = dynamic_cast<ovo::List*>(dialog->findWidget(ConfigDialog::kResolutionList));
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(6u, list->getItemCount());
    EXPECT_EQ(0u, list->getSelectedCount());
    // Row 1 stands for 800 by 600, and selecting it sets both numbers.
    list->postEvent(new ovo::ListEvent(ovo::EVENT_ITEM_SELECTED, list, dialog, 1, list->getItem(1)));
    dispatch();
    EXPECT_EQ(800, config.width);
    EXPECT_EQ(600, config.height);
}

TEST_F(ConfigTest, ChosenColourGoesToConfigAndSwatch) {
    ConfigDialog* dialog = open();
    ASSERT_NE(nullptr, dialog);
    press(dialog, ConfigDialog::kColor);
    ovo::ColorDialog* color = find<ovo::ColorDialog>(getScreens().topLayer);
    ASSERT_NE(nullptr, color);
    // The three colour parts differ, so a mixed-up channel would show, and they are exact in
    // binary, so they compare equal. The alpha of 0.3 is not taken over: config gets 1.
    color->setColor(ulk::vector4(0.25f, 0.5f, 0.75f, 0.3f));
    click(color->getOkButton());
    dispatch();
    EXPECT_EQ(0.5f, config.color.y);
    EXPECT_EQ(1.0f, config.color.w);
    EXPECT_EQ(0.75f, dialog->getSwatch()->getBackgroundColor().z);
}

}  // namespace
