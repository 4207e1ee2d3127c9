// Buttons, toggle buttons, tool tips and panels driven by toolkit events.
#include <SDL.h>

#include "ovo/Button.h"
#include "ovo/EventDispatcher.h"
#include "ovo/Font.h"
#include "ovo/Label.h"
#include "ovo/Panel.h"
#include "ovo/ToolTip.h"
#include "ovo/support/OvoTest.h"

using namespace ovo;
using ovotest::Recorder;
using ulk::vector2;

namespace {

// Fixture whose recorder hears just the three notice types listed in SetUp, so types() can be
// compared with exact sequences.
class WidgetsTest : public ovotest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        notices = new Recorder(nullptr, {EVENT_BUTTON_PRESSED, EVENT_BUTTON_CLICKED, EVENT_PANEL_RESIZED});
        // Whatever the base set-up queued is delivered now and then dropped, so each test starts
        // with an empty list.
        dispatch();
        notices->seen.clear();
    }
    void TearDown() override {
        delete notices;
        AppTest::TearDown();
    }
    Recorder* notices = nullptr;
};

// A window on top that takes every mouse press before the widgets below.
class Cover : public Window {
public:
    Cover() : Window(nullptr, vector2(0, 0), vector2(0, 0)) { subscribe(EVENT_MOUSE_DOWN); }
    // Takes the event without a look at its position, so the zero size does not matter: returning
    // true keeps the press from the plain buttons below.
    bool handleEvent(Event*) override { return true; }
};
class PanelCover : public Panel {
public:
    PanelCover() : Panel(nullptr, vector2(0, 0), vector2(0, 0)) { subscribe(EVENT_MOUSE_DOWN); }
    bool handleEvent(Event*) override { return true; }
};

TEST_F(WidgetsTest, ALeftPressAndReleaseInsidePressesThenClicks) {
    // Covers x 10 to 60 and y 10 to 30, so (20, 20) is inside while (80, 20) and (100, 100), used
    // in the next tests, are outside.
    auto* b = new Button(root, vector2(10, 10), vector2(50, 20), L"ok", 5);
    mouse(EVENT_MOUSE_DOWN, 20, 20);
    dispatch();
    EXPECT_EQ(Button::PRESSED, b->getState());
    mouse(EVENT_MOUSE_UP, 20, 20);
    dispatch();
    EXPECT_EQ(Button::RELEASED, b->getState());
    ASSERT_EQ((std::vector<int>{EVENT_BUTTON_PRESSED, EVENT_BUTTON_CLICKED}), notices->types());
    EXPECT_EQ(b, notices->seen[0].source);
    EXPECT_EQ(root, notices->seen[0].destination);
}

TEST_F(WidgetsTest, OnlyTheLeftButtonPressesAButton) {
    auto* b = new Button(root, vector2(10, 10), vector2(50, 20), L"ok", 5);
    // The last mask has the left button together with the right one: the left bit counts only when
    // it stands alone.
    for (int mask : {int(MOUSE_RIGHT), int(MOUSE_MIDDLE), int(MOUSE_WHEEL_UP), MOUSE_LEFT | MOUSE_RIGHT}) {
        mouse(EVENT_MOUSE_DOWN, 20, 20, mask);
        dispatch();
        EXPECT_EQ(Button::RELEASED, b->getState()) << mask;
    }
    EXPECT_TRUE(notices->seen.empty());
    mouse(EVENT_MOUSE_DOWN, 80, 20);  // outside
    dispatch();
    EXPECT_TRUE(notices->seen.empty());
}

TEST_F(WidgetsTest, DraggingOutAbandonsThePressForGood) {
    auto* b = new Button(root, vector2(10, 10), vector2(50, 20), L"ok", 5);
    mouse(EVENT_MOUSE_DOWN, 20, 20);
    // All four events are queued and then handled by one dispatch, in the order posted. The move
    // to (100, 100) disarms the button, so the release back inside gives no click notice.
    mouse(EVENT_MOUSE_MOVE, 100, 100);
    mouse(EVENT_MOUSE_MOVE, 20, 20);  // back in: not armed again
    mouse(EVENT_MOUSE_UP, 20, 20);
    dispatch();
    EXPECT_EQ((std::vector<int>{EVENT_BUTTON_PRESSED}), notices->types());
    EXPECT_EQ(Button::RELEASED, b->getState());
}

TEST_F(WidgetsTest, APressTakenAboveStopsAButtonButOnlyAPanelStopsAToggle) {
    auto* b = new Button(root, vector2(10, 10), vector2(50, 20), L"b", 1);
    auto* t = new ToggleButton(root, vector2(10, 40), vector2(50, 20), L"t", 2);
    {
        // The cover lives only inside this block. The clicks aim at the button (y 10 to 30) and at
        // the toggle (y 40 to 60).
        Cover cover;
        click(20, 20);
        click(20, 50);
    }
    EXPECT_EQ(Button::RELEASED, b->getState());
    ASSERT_EQ((std::vector<int>{EVENT_BUTTON_PRESSED}), notices->types());
    EXPECT_EQ(t, notices->seen[0].source);
    EXPECT_EQ(Button::PRESSED, t->getState());
    notices->seen.clear();
    {
        PanelCover cover;
        click(20, 50);
    }
    EXPECT_TRUE(notices->seen.empty());
    EXPECT_EQ(Button::PRESSED, t->getState());
}

// For a toggle the two notices tell the new state, not the two halves of a click: the first full
// click gives PRESSED and the second gives CLICKED.
TEST_F(WidgetsTest, AToggleSwitchesOnWith28AndOffWith29) {
    auto* t = new ToggleButton(root, vector2(10, 10), vector2(50, 20), L"t", 2);
    click(20, 20);
    EXPECT_EQ(Button::PRESSED, t->getState());
    click(20, 20);
    EXPECT_EQ(Button::RELEASED, t->getState());
    EXPECT_EQ((std::vector<int>{EVENT_BUTTON_PRESSED, EVENT_BUTTON_CLICKED}), notices->types());
    // Leaving after the press disarms it.
    mouse(EVENT_MOUSE_DOWN, 20, 20);
    // x 200 is past the right edge at 60. The count stays at 2 below, so a toggle reports only a
    // completed click, not the press.
    mouse(EVENT_MOUSE_MOVE, 200, 20);
    mouse(EVENT_MOUSE_UP, 20, 20);
    dispatch();
    EXPECT_EQ(2u, notices->seen.size());
}

TEST_F(WidgetsTest, HiddenButtonsIgnoreTheMouse) {
    auto* parent = new Window(root, vector2(0, 0), vector2(100, 100));
    auto* b = new Button(parent, vector2(10, 10), vector2(50, 20), L"ok", 5);
    auto* t = new ToggleButton(parent, vector2(10, 40), vector2(50, 20), L"t", 6);
    parent->setVisible(false);
    click(20, 20);
    click(20, 50);
    EXPECT_TRUE(notices->seen.empty());
    EXPECT_EQ(Button::RELEASED, b->getState());
    EXPECT_EQ(Button::RELEASED, t->getState());
}

TEST_F(WidgetsTest, AButtonWithoutSizeFitsItsText) {
    Button unsized(root, vector2(0, 0), vector2(0, 0), L"abcd");
    EXPECT_FLOAT_EQ(0, unsized.getSize().x);  // no font yet
    ASSERT_TRUE(app->addFont(ovotest::fontPath(), 12));
    Button fitted(root, vector2(0, 0), vector2(0, 0), L"abcd");
    // Four characters of 6 plus 2 make 26, and a line of 12 plus 2 makes 14.
    EXPECT_FLOAT_EQ(26, fitted.getSize().x);
    EXPECT_FLOAT_EQ(14, fitted.getSize().y);
    // One non-zero part is enough to count as a given size, so nothing is fitted and the width
    // stays 0.
    Button sized(root, vector2(0, 0), vector2(0, 5), L"abcd");
    EXPECT_FLOAT_EQ(0, sized.getSize().x);
}

TEST_F(WidgetsTest, PanelResizesAreReportedEvenWithoutChange) {
    auto* p = new Panel(root, vector2(0, 0), vector2(100, 50), L"", 3);
    // Grows the width from 100 to 120, hence the change of 20. Building the panel sends no resize
    // notice, or there would be three.
    p->setSize(vector2(120, 50));
    p->setSize(vector2(120, 50));
    dispatch();
    auto resized = notices->of(EVENT_PANEL_RESIZED);
    ASSERT_EQ(2u, resized.size());
    EXPECT_EQ(p, resized[0].source);
    EXPECT_EQ(root, resized[0].destination);
    EXPECT_FLOAT_EQ(20, resized[0].change.x);
    EXPECT_FLOAT_EQ(120, resized[1].size.x);
    EXPECT_FLOAT_EQ(0, resized[1].change.x);
    EXPECT_FLOAT_EQ(0, resized[1].change.y);
}

class ToolTipTest : public ovotest::AppTest {
protected:
    // Dispatches until the tip shows or a second has passed.
    bool waitShown(ToolTip* tip) {
        const Uint32 deadline = SDL_GetTicks() + 1000;
        while (!tip->isVisible() && SDL_GetTicks() < deadline) {
            // Sleeping alone would not do: the timer's event reaches the tip only through a
            // dispatch.
            dispatch();
            SDL_Delay(2);
        }
        return tip->isVisible();
    }
};

TEST_F(ToolTipTest, ShowsBelowThePointerAfterItRestsAndHidesOnTheNextMove) {
    ASSERT_TRUE(app->addFont(ovotest::fontPath(), 12));
    auto* owner = new Button(root, vector2(100, 100), vector2(60, 20), L"b", 1);
    auto* tip = new ToolTip(L"tip\ntext", owner);
    EXPECT_FALSE(tip->isVisible());
    EXPECT_TRUE(tip->isUnclipped());
    // The longer line, "text", has 4 characters of 6, and the two lines of 12 make 24; each
    // direction gets 6 more.
    EXPECT_FLOAT_EQ(4 * 6 + 6, tip->getSize().x);
    EXPECT_FLOAT_EQ(24 + 6, tip->getSize().y);
    EXPECT_FLOAT_EQ(2.0f, tip->getDrawOrder());

    const Uint32 start = SDL_GetTicks();
    mouse(EVENT_MOUSE_MOVE, 110, 105);
    ASSERT_TRUE(waitShown(tip));
    EXPECT_GE(SDL_GetTicks() - start, 280u);  // SDL timers run on a 10 ms slice
    // The position is relative to the owner at (100, 100): the pointer at (110, 105) becomes (10,
    // 5), and the tip sits 15 lower.
    EXPECT_FLOAT_EQ(10, tip->getPosition().x);
    EXPECT_FLOAT_EQ(5 + 15, tip->getPosition().y);
    // Fades in over 100 ms.
    EXPECT_LT(tip->getOpacity(), 0.9f);
    // No dispatch follows this wait, so the opacity has to come from the clock and not from
    // events.
    SDL_Delay(110);
    EXPECT_FLOAT_EQ(1.0f, tip->getOpacity());

    mouse(EVENT_MOUSE_MOVE, 300, 300);  // away from the owner: no new timer
    dispatch();
    EXPECT_FALSE(tip->isVisible());
    SDL_Delay(350);
    dispatch();
    EXPECT_FALSE(tip->isVisible());
}

TEST_F(ToolTipTest, AButtonHidesItAndOtherTimersAreNotItsOwn) {
    auto* owner = new Window(root, vector2(0, 0), vector2(60, 20));
    auto* tip = new ToolTip(L"tip", owner);
    mouse(EVENT_MOUSE_MOVE, 10, 10);
    ASSERT_TRUE(waitShown(tip));
    mouse(EVENT_MOUSE_DOWN, 10, 10);
    dispatch();
    EXPECT_FALSE(tip->isVisible());
    // A timer event addressed to the owner and not to the tip must not bring the tip back.
    app->getDispatcher()->post(new TimerEvent(owner));
    dispatch();
    EXPECT_FALSE(tip->isVisible());
}

TEST_F(ToolTipTest, ATipDeletedWhileItsTimerRunsGetsNoEvent) {
    auto* owner = new Window(root, vector2(0, 0), vector2(60, 20));
    auto* tip = new ToolTip(L"tip", owner);
    mouse(EVENT_MOUSE_MOVE, 10, 10);
    // The move has to be delivered first, since that starts the timer; the tip is then released
    // while it still runs.
    dispatch();
    tip->release();
    SDL_Delay(350);
    dispatch();  // nothing arrives for the dead tip
    EXPECT_TRUE(owner->getChildren().empty());
}

}  // namespace
