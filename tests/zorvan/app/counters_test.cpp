/*
 * Tests the small on-screen helpers: reading a typed delay, naming and writing screenshots,
 * counting frames per second, and the delay counter with its panel. The plain functions are called
 * directly, the screenshot tests work in a temporary folder of their own, and the delay tests run
 * on the screen fixture, where a step refreshes the counter and a dispatch delivers panel events.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>

#include "fixtures/SizeLimit.h"
#include "ulk/Bitmap.h"

#include "ovo/Button.h"
#include "ovo/Edit.h"
#include "ovo/EventDispatcher.h"
#include "zorvan/app/Counters.h"
#include "zorvan/app/support/ScreenTest.h"
#include "zorvan/core/NMessage.h"

namespace fs = std::filesystem;
using namespace zorvan;

namespace {

TEST(ParseDelayTest, ClampedToOneToTwenty) {
    // Text that is no number gives the lower end, 1. A number too large for the integer type gives
    // the upper end, 20, and does not wrap round.
    struct Case {
        const wchar_t* text;
        int32_t delay;
    } cases[] = {{L"5", 5},   {L"0", 1},  {L"word", 1}, {L"", 1},
                 {L"50", 20}, {L"-3", 1}, {L"20", 20},  {L"99999999999999999999", 20}};
    for (const Case& c : cases) EXPECT_EQ(c.delay, parseDelay(c.text)) << std::string(c.text, c.text + wcslen(c.text));
}

TEST(ScreenshotNameTest, SecondsThenTicksWithoutASeparator) {
    EXPECT_EQ("1700000000123.png", screenshotName(1700000000, 123));
    // Two shots in one second differ by the tick count.
    EXPECT_NE(screenshotName(5, 1000), screenshotName(5, 1016));
}

class ScreenshotFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder;
        // leftovers under the same name are removed first.
        dir = fs::temp_directory_path() / ("zorvan_shots_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        previous = fs::current_path();
        // Screenshots are written under a relative name, so the working folder decides where they
        // land. TearDown goes back before it deletes this folder.
        fs::current_path(dir);
        picture.resize(64, 48);
        // The channels run at different speeds and wrap at 256, so shifted pixels or swapped
        // channels show up. Pixel 40 gets 40, 280 - 256 = 24 and 520 - 512 = 8.
        for (size_t i = 0; i < picture.getData().size(); ++i)
            picture.getData()[i] = ulk::Bitmap::Pixel{static_cast<unsigned char>(i), static_cast<unsigned char>(i * 7),
                                                      static_cast<unsigned char>(i * 13), 255};
    }
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(dir);
    }
    fs::path dir, previous;
    ulk::Bitmap picture;
};

TEST_F(ScreenshotFileTest, APictureIsSavedWholeUnderItsName) {
    const std::string name = writeScreenshot(picture);
    ASSERT_FALSE(name.empty());
    ulk::Bitmap back;
    ASSERT_TRUE(back.load(name));
    EXPECT_EQ(picture.getData(), back.getData());
    // The picture is the only entry: no helper file stays beside it.
    EXPECT_EQ(1, std::distance(fs::directory_iterator("."), fs::directory_iterator()));
}

TEST_F(ScreenshotFileTest, AWriteCutShortSaysSoAndLeavesNoFile) {
    // The limit is far below the picture's size. An empty name means that the failure was
    // reported, and the lambda turns that into status 0.
    const fixtures::LimitedRun run =
        fixtures::runWithFileSizeLimit(64, [&] { return writeScreenshot(picture).empty() ? 0 : 1; });
    EXPECT_EQ(0, run.status);
    EXPECT_NE(run.stderrText.find("error: the screenshot was not saved"), std::string::npos) << run.stderrText;
    EXPECT_TRUE(fs::is_empty("."));
}

TEST(FPSCounterTest, CountsFramesOfTheLastWholeSecond) {
    FPSCounter counter(nullptr);
    const std::time_t t = 1000;
    counter.countFrame(t);  // the constructor's second differs: closes it
    // The frame that closed the earlier second already counts for this one, so 1 + 59 makes 60.
    // The frame at t + 1 closes it and is not included.
    for (int i = 0; i < 59; ++i) counter.countFrame(t);
    counter.countFrame(t + 1);
    EXPECT_EQ(60, counter.getFPS());
}

class DelayTest : public apptest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        counter = new DelayCounter(root);
        step();
    }
    DelayCounter* counter = nullptr;
};

TEST_F(DelayTest, HiddenInALocalGameShownOnANetworkClient) {
    EXPECT_FALSE(counter->isVisible());
    // The counter looks at the client's name on a step, so the change shows only after the next
    // one.
    client->name = kInputClientIPName;
    step();
    EXPECT_TRUE(counter->isVisible());
    // Only the host opens the delay panel.
    counter->getToggle()->toggle();
    step();
    EXPECT_EQ(ovo::Button::RELEASED, counter->getToggle()->getState());
    EXPECT_FALSE(counter->getDelayPanel()->isVisible());
}

TEST_F(DelayTest, TypedDelayIsClampedAndSent) {
    DelayPanel* panel = counter->getDelayPanel();
    config.autoDelay = true;
    panel->getAutoButton()->toggle();  // off
    dispatch();
    EXPECT_FALSE(config.autoDelay);
    // The edit has to be visible only if the panel is.
    EXPECT_TRUE(panel->getEdit()->isVisible() || !panel->isVisible());
    EXPECT_EQ(L"3", panel->getEdit()->getText());

    for (auto [typed, sent] : {std::pair<const wchar_t*, uint32_t>{L"50", 20}, {L"0", 1}, {L"abc", 1}, {L"7", 7}}) {
        // Cleared for each case, so that the single message found below belongs to it.
        client->sent.clear();
        // The typed text travels in the event; the handler then puts the clamped number into the
        // edit.
        app->getDispatcher()->post(new ovo::EditEvent(ovo::EVENT_TEXT_ENTERED, panel->getEdit(), panel, typed));
        dispatch();
        ASSERT_EQ(1u, client->sent.size());
        EXPECT_EQ(NMessage::DELAY, client->sent[0].getType());
        EXPECT_EQ(sent, client->sent[0].getWord(0));
        EXPECT_EQ(std::to_wstring(sent), panel->getEdit()->getText());
    }

    panel->getAutoButton()->toggle();  // on again
    dispatch();
    EXPECT_TRUE(config.autoDelay);
}

}  // namespace
