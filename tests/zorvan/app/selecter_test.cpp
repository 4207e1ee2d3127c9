/*
 * Puts four buttons on the top layer and moves a Selecter over them, either by calling its move
 * methods or by writing into SDL's key array. Direct moves show in the selection at once. Keys,
 * and widgets that appear or go away, are noticed during step(), so those tests step before they
 * check. The window that records clicks is made only by the test that needs it.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "ovo/Button.h"
#include "ovo/Edit.h"
#include "ovo/EventDispatcher.h"
#include "ovo/Panel.h"
#include "zorvan/app/Screens.h"
#include "zorvan/app/Selecter.h"
#include "zorvan/app/support/ScreenTest.h"

using namespace zorvan;

namespace {

// Records the clicks of the menu.
class ClickLog : public ovo::Window {
public:
    ClickLog() : ovo::Window(nullptr, ulk::vector2(0, 0), ulk::vector2(0, 0)) { subscribe(ovo::EVENT_BUTTON_CLICKED); }
    bool handleEvent(ovo::Event* event) override {
        // An event can come without a source, and such an event is not recorded.
        if (event->source) clicked.push_back(event->source->getId());
        return false;
    }
    std::vector<int> clicked;
};

// A column of three buttons and one to the right of the middle one.
class SelecterTest : public apptest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ovo::Window* top = getScreens().topLayer;
        // The first three share x 260 and lie 40 apart in y, while the fourth shares y 340 with
        // the second. The expected moves and wraps follow from these numbers, so moving a button
        // changes them.
        a = new ovo::Button(top, ulk::vector2(260, 300), ulk::vector2(120, 20), L"a", 1);
        b = new ovo::Button(top, ulk::vector2(260, 340), ulk::vector2(120, 20), L"b", 2);
        c = new ovo::Button(top, ulk::vector2(260, 380), ulk::vector2(120, 20), L"c", 3);
        d = new ovo::Button(top, ulk::vector2(420, 340), ulk::vector2(120, 20), L"d", 4);
        cursor = new Selecter(root);
        step();
        keys = SDL_GetKeyState(nullptr);
        // The array belongs to SDL and outlives the fixture, so a key left down by an earlier test
        // would count as held here.
        for (int k = 0; k < SDLK_LAST; ++k) keys[k] = 0;
    }
    void TearDown() override {
        for (int k = 0; k < SDLK_LAST; ++k) keys[k] = 0;
        delete log;
        ScreenTest::TearDown();
    }
    // The key stays in the given state over later steps until another call changes it.
    void hold(int sym, bool down) {
        keys[sym] = down ? 1 : 0;
        step();
    }

    ovo::Button *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    Selecter* cursor = nullptr;
    Uint8* keys = nullptr;
    ClickLog* log = nullptr;
};

TEST_F(SelecterTest, StartsOnTheFirstWidgetOfTheTopLayer) {
    EXPECT_EQ(getScreens().topLayer, cursor->getScope());
    EXPECT_EQ(4u, cursor->getCandidates().size());
    EXPECT_EQ(a, cursor->getSelection());
}

TEST_F(SelecterTest, MovesToTheNearestInTheDirectionAndWraps) {
    cursor->moveDown();
    EXPECT_EQ(b, cursor->getSelection());
    cursor->moveRight();
    EXPECT_EQ(d, cursor->getSelection());
    cursor->moveRight();  // nothing further right: the first by x
    EXPECT_EQ(a, cursor->getSelection());
    cursor->select(c);
    cursor->moveDown();  // the lowest wraps to the topmost
    EXPECT_EQ(a, cursor->getSelection());
    cursor->moveUp();  // the topmost wraps to the lowest
    EXPECT_EQ(c, cursor->getSelection());
    // From y 380 both 340 and 300 lie above; the nearer one, b, is taken.
    cursor->moveUp();
    EXPECT_EQ(b, cursor->getSelection());
    cursor->moveLeft();  // a shares b's x, so nothing lies strictly left: wraps to the last by x
    EXPECT_EQ(d, cursor->getSelection());
}

TEST_F(SelecterTest, HoldingADirectionMovesOnce) {
    hold(SDLK_DOWN, true);
    EXPECT_EQ(b, cursor->getSelection());
    step();
    step();
    EXPECT_EQ(b, cursor->getSelection());
    // Only a release seen by a step makes the next press count as new, which moves on from b to c.
    hold(SDLK_DOWN, false);
    hold(SDLK_DOWN, true);
    EXPECT_EQ(c, cursor->getSelection());
}

TEST_F(SelecterTest, ButtonZeroClicksTheSelection) {
    log = new ClickLog();
    cursor->select(b);
    step();
    hold(SDLK_z, true);
    hold(SDLK_z, false);
    // Exactly one entry, b's id: a second click on the release would give {2, 2}.
    EXPECT_EQ(std::vector<int>{2}, log->clicked);
}

TEST_F(SelecterTest, ADialogTakesTheCursorAndGivesItBack) {
    auto* dialog = new ovo::Panel(getScreens().topLayer, ulk::vector2(100, 100), ulk::vector2(200, 200));
    auto* ok = new ovo::Button(dialog, ulk::vector2(10, 10), ulk::vector2(50, 20), L"ok", 9);
    new ovo::Edit(dialog, ulk::vector2(10, 50), ulk::vector2(80, 20), L"text", 10);
    step();
    EXPECT_EQ(dialog, cursor->getScope());
    // The four buttons behind the dialog are no candidates while it is open.
    ASSERT_EQ(2u, cursor->getCandidates().size());
    EXPECT_EQ(ok, cursor->getSelection());
    cursor->moveDown();
    // Left and right move an edit's caret, not the cursor.
    ovo::Window* edit = cursor->getSelection();
    cursor->moveLeft();
    EXPECT_EQ(edit, cursor->getSelection());

    dialog->close();
    step();
    EXPECT_EQ(4u, cursor->getCandidates().size());
    EXPECT_EQ(a, cursor->getSelection());
}

TEST_F(SelecterTest, NoWidgetsNoSelectionAndInputIgnored) {
    replaceTopLayer();
    step();
    step();
    EXPECT_EQ(nullptr, cursor->getSelection());
    // With no candidates, neither a direction nor the button may bring up a selection.
    hold(SDLK_DOWN, true);
    hold(SDLK_z, true);
    EXPECT_EQ(nullptr, cursor->getSelection());
}

TEST_F(SelecterTest, AWidgetDeletedWithoutACloseIsDropped) {
    cursor->select(b);
    // From here on b serves only as an address to compare with and must not be dereferenced.
    b->release();
    step();
    EXPECT_NE(b, cursor->getSelection());
    for (ovo::Window* w : cursor->getCandidates()) EXPECT_NE(b, w);
}

TEST_F(SelecterTest, PulseStaysBetweenPointFourAndOne) {
    for (int i = 0; i < 80; ++i) {
        step();
        // The slack of 1e-6 allows for float rounding at both ends.
        EXPECT_GE(cursor->getPulseAlpha(), 0.4f - 1e-6f);
        EXPECT_LE(cursor->getPulseAlpha(), 1.0f + 1e-6f);
    }
}

}  // namespace
