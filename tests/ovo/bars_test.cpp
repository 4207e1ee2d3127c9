// Sliders, scroll bars and scrolled windows driven by toolkit events.
#include <cmath>

#include "ovo/Button.h"
#include "ovo/ScrollBar.h"
#include "ovo/ScrolledWindow.h"
#include "ovo/Slider.h"
#include "ovo/support/OvoTest.h"

using namespace ovo;
using ovotest::Recorder;
using ulk::vector2;

namespace {

// Feeds synthetic mouse events to sliders, scroll bars and scrolled windows, then compares values,
// thumb rectangles and child positions. The notices recorder collects the moved events, so a test
// can check both a widget's state and what it announced. Raw mouse() calls need a dispatch()
// before results are read, while the results of click() are read at once. ScrolledTest extends the
// same fixture with a 100 x 100 scrolled window and one child, where bar value and scroll offset
// drive each other.
class BarsTest : public ovotest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        notices = new Recorder(nullptr, {EVENT_SLIDER_MOVED, EVENT_SCROLLBAR_MOVED});
    }
    void TearDown() override {
        // The recorder was created without a parent, so the fixture deletes it, in the reverse
        // order of SetUp.
        delete notices;
        AppTest::TearDown();
    }
    // Fresh notices only.
    void settle() {
        // Pending events must be delivered before the list is cleared, or they would turn up among
        // the notices of the next action.
        dispatch();
        notices->seen.clear();
    }
    Recorder* notices = nullptr;
};

TEST_F(BarsTest, ClicksBesideTheThumbMoveATenthOfTheRangeAndStayInside) {
    auto* s = new Slider(root, vector2(10, 10), 200);
    settle();
    EXPECT_FLOAT_EQ(200, s->getSize().x);
    EXPECT_FLOAT_EQ(12, s->getSize().y);
    click(150, 15);
    EXPECT_FLOAT_EQ(10, s->getValue());
    click(150, 15);
    EXPECT_FLOAT_EQ(20, s->getValue());
    // At value 20 the 10 wide thumb starts 20% along the 190 unit track, at 38, so x 11 (1 inside
    // the bar) lies to its left.
    click(11, 15);  // left of the thumb
    EXPECT_FLOAT_EQ(10, s->getValue());
    click(11, 15);
    click(11, 15);
    EXPECT_FLOAT_EQ(0, s->getValue());
    // Ten clicks already reach 100; the extra five check that the value stays at the maximum.
    for (int i = 0; i < 15; ++i) click(209, 15);
    EXPECT_FLOAT_EQ(100, s->getValue());
    click(300, 15);  // outside the bar: nothing
    EXPECT_FLOAT_EQ(100, s->getValue());
    // The root is wider than the range: the event's numbers are 0.
    ASSERT_FALSE(notices->seen.empty());
    EXPECT_EQ(EVENT_SLIDER_MOVED, notices->seen[0].type);
    EXPECT_EQ(s, notices->seen[0].source);
    EXPECT_EQ(root, notices->seen[0].destination);
    EXPECT_FLOAT_EQ(0, notices->seen[0].offset);
}

TEST_F(BarsTest, ValuesAreClampedAndTheMaximumReclampsThem) {
    auto* s = new Slider(root, vector2(0, 0), 100);
    s->setValue(150);
    EXPECT_FLOAT_EQ(100, s->getValue());
    s->setValue(-5);
    EXPECT_FLOAT_EQ(0, s->getValue());
    s->setValue(80);
    // Lowering the maximum pulls the stored 80 down to 50 at once, without another setValue().
    s->setMax(50);
    EXPECT_FLOAT_EQ(50, s->getValue());
    s->setValue(std::nanf(""));
    EXPECT_FLOAT_EQ(0, s->getValue());
    // With an empty range, value / maximum would be 0 / 0, so the thumb position is checked for
    // NaN below.
    s->setMax(0);
    EXPECT_FLOAT_EQ(0, s->getValue());
    EXPECT_FALSE(std::isnan(s->getThumb().left));
}

TEST_F(BarsTest, TheThumbCanBeDraggedAndAWheelPressActsLikeAClick) {
    auto* s = new Slider(root, vector2(0, 0), 110);  // track 0..100
    mouse(EVENT_MOUSE_DOWN, 5, 5);                    // on the thumb
    // The track is 110 minus the 10 wide thumb, so 25 pixels of movement equal 25 units of value.
    mouse(EVENT_MOUSE_MOVE, 30, 5, 0, 25, 0);
    dispatch();
    EXPECT_TRUE(s->isDragging());
    EXPECT_FLOAT_EQ(25, s->getValue());
    EXPECT_FLOAT_EQ(25, s->getThumb().left);
    mouse(EVENT_MOUSE_UP, 300, 300);  // a release anywhere ends the drag
    // This move carries a delta of 30, which would change the value if the release outside the bar
    // had been missed.
    mouse(EVENT_MOUSE_MOVE, 60, 5, 0, 30, 0);
    dispatch();
    EXPECT_FALSE(s->isDragging());
    EXPECT_FLOAT_EQ(25, s->getValue());

    // The thumb covers 25 to 35, so a press at 100 is beyond it and adds 10, just as a click there
    // would.
    mouse(EVENT_MOUSE_DOWN, 100, 5, MOUSE_WHEEL_DOWN);
    dispatch();
    EXPECT_FLOAT_EQ(35, s->getValue());
}

TEST_F(BarsTest, TheThumbShowsTheParentsShareOfTheContent) {
    auto* holder = new Window(root, vector2(0, 0), vector2(100, 100));
    auto* bar = new ScrollBar(holder, 1, 100);
    bar->setMax(100);  // all shown: the thumb fills the space between arrows
    EXPECT_FLOAT_EQ(100 - 24, bar->getThumb().bottom - bar->getThumb().top);
    bar->setMax(200);
    // The arrows take 12 each and leave 76; the parent shows 100 of 200, and half of 76 is 38.
    EXPECT_FLOAT_EQ(38, bar->getThumb().bottom - bar->getThumb().top);
    // The plain share would be 76 * 100 / 100000, or 0.076, so the minimum thumb length of 10
    // applies.
    bar->setMax(100000);
    EXPECT_FLOAT_EQ(10, bar->getThumb().bottom - bar->getThumb().top);
    EXPECT_FLOAT_EQ(12, bar->getThumb().right - bar->getThumb().left);
    // Arrow buttons at both ends.
    EXPECT_FLOAT_EQ(0, bar->getFirstButton()->getPosition().y);
    EXPECT_FLOAT_EQ(88, bar->getSecondButton()->getPosition().y);
    // Attaching puts the bar at the parent's right side (100 - 12 = 88) and shortens it by its own
    // thickness, which also shifts the second arrow to 88 - 12 = 76.
    bar->attachToParent();
    EXPECT_FLOAT_EQ(88, bar->getPosition().x);
    EXPECT_FLOAT_EQ(88, bar->getSize().y);
    EXPECT_FLOAT_EQ(76, bar->getSecondButton()->getPosition().y);
}

TEST_F(BarsTest, ArrowButtonsStepTheValue) {
    auto* holder = new Window(root, vector2(0, 0), vector2(100, 100));
    auto* bar = new ScrollBar(holder, 1, 100);
    // With a range of 500 an arrow still steps by 10, not by a tenth of the range.
    bar->setMax(500);
    settle();
    click(5, 95);  // the second arrow
    EXPECT_FLOAT_EQ(10, bar->getValue());
    click(5, 95);
    click(5, 5);
    EXPECT_FLOAT_EQ(10, bar->getValue());
    // ratio = (500 - 100) / 500: 10 units of value scroll 8 pixels.
    ASSERT_EQ(3u, notices->seen.size());
    EXPECT_EQ(EVENT_SCROLLBAR_MOVED, notices->seen[0].type);
    EXPECT_FLOAT_EQ(8, notices->seen[0].offset);
    EXPECT_FLOAT_EQ(8, notices->seen[0].delta);
    // The third click takes the value from 20 back to 10, so the offset drops from 16 to 8.
    EXPECT_FLOAT_EQ(-8, notices->seen[2].delta);
}

class ScrolledTest : public BarsTest {
protected:
    void SetUp() override {
        BarsTest::SetUp();
        // The vertical bar takes 12 of the 100 pixels, which leaves a view 88 wide, the width
        // given to the child.
        sw = new ScrolledWindow(root, vector2(0, 0), vector2(100, 100));
        child = new Window(sw, vector2(0, 0), vector2(88, 20));
    }
    ScrolledWindow* sw = nullptr;
    Window* child = nullptr;
};

TEST_F(ScrolledTest, TheBarMovesTheChildrenButNotItself) {
    EXPECT_FLOAT_EQ(88, sw->getViewSize().x);
    ScrollBar* bar = sw->getVerticalScrollBar();
    EXPECT_FLOAT_EQ(88, bar->getPosition().x);
    EXPECT_EQ(nullptr, sw->getHorizontalScrollBar());
    sw->setContentSize(vector2(88, 300));
    dispatch();
    bar->setValue(150);  // ratio 200/300: 100 pixels
    dispatch();
    EXPECT_FLOAT_EQ(-100, sw->getScrollOffset().y);
    EXPECT_FLOAT_EQ(-100, child->getPosition().y);
    EXPECT_FLOAT_EQ(0, bar->getPosition().y);
    // Offsets run from 0 down to view minus content, 100 - 300 = -200, and the bar follows to 200
    // / (200 / 300) = 300, its maximum.
    sw->scrollTo(vector2(0, -500));  // clamped to the content
    EXPECT_FLOAT_EQ(-200, sw->getScrollOffset().y);
    EXPECT_FLOAT_EQ(-200, child->getPosition().y);
    EXPECT_FLOAT_EQ(300, bar->getValue());  // moved without an echo
    sw->scrollTo(vector2(0, 40));
    EXPECT_FLOAT_EQ(0, child->getPosition().y);
}

TEST_F(ScrolledTest, ShortContentNeverScrolls) {
    sw->setContentSize(vector2(88, 50));
    dispatch();
    // Content of 50 fits into the 100 high view, so the scroll ratio is 0 and no bar value can
    // produce an offset.
    sw->getVerticalScrollBar()->setValue(40);
    dispatch();
    EXPECT_FLOAT_EQ(0, sw->getScrollOffset().y);
    EXPECT_FLOAT_EQ(0, child->getPosition().y);
    sw->scrollTo(vector2(0, -30));
    EXPECT_FLOAT_EQ(0, sw->getScrollOffset().y);
    // scrollTo() also writes the clamped offset back to the bar, which replaces the 40 set above.
    EXPECT_FLOAT_EQ(0, sw->getVerticalScrollBar()->getValue());
}

TEST_F(ScrolledTest, ContentIsClippedToTheViewAndNeverCoversTheBar) {
    auto* wide = new Window(sw, vector2(0, 30), vector2(100, 20));
    EXPECT_TRUE(wide->hitTest(vector2(80, 40)));
    EXPECT_FALSE(wide->hitTest(vector2(95, 40)));  // over the bar
    EXPECT_TRUE(sw->getVerticalScrollBar()->hitTest(vector2(95, 40)));
    // The window is 100 wide while the view ends at 88; lifting the clip lets it take hits in the
    // last 12 pixels too.
    wide->setUnclipped(true);
    EXPECT_TRUE(wide->hitTest(vector2(95, 40)));
}

}  // namespace
