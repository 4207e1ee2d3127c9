// Text metrics, placement and line breaking, rectangles, ranges, tick
// windows and text conversion.
#include <SDL.h>

#include <clocale>
#include <memory>

#include "fixtures/ScopedLocale.h"
#include "ovo/Draw.h"
#include "ovo/Error.h"
#include "ovo/Font.h"
#include "ovo/Rect.h"
#include "ovo/Timer.h"
#include "ovo/text.h"
#include "ovo/support/OvoTest.h"

using namespace ovo;

namespace {

// Checks text measurement, pen placement, line breaking, rectangles, ranges, text conversion and
// tick windows by direct calls, with no application or window. The text tests share a fixture that
// opens a 12-unit font for each test, so an ASCII letter is 6 units wide, the Japanese characters
// used are 12, and a line is 12 high; the expected numbers follow from these. The other tests set
// up what they need themselves, such as a UTF-8 locale or the SDL timer.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override { font.reset(new Font(ovotest::fontPath(), 12)); }
    std::unique_ptr<Font> font;
};

TEST_F(FontTest, AsciiIsHalfWidthAndEverythingElseFullWidth) {
    EXPECT_FLOAT_EQ(12, font->getTextWidth(L"ab"));
    EXPECT_FLOAT_EQ(24, font->getTextWidth(L"日本"));
    // The widest line decides the width, 4 * 6 = 24, and the newline makes the height 2 * 12.
    EXPECT_FLOAT_EQ(24, font->getTextWidth(L"ab\ncdef"));
    EXPECT_FLOAT_EQ(24, font->getTextHeight(L"ab\ncdef"));
    // An empty text has no width but still takes one line of height.
    EXPECT_FLOAT_EQ(12, font->getTextHeight(L""));
    EXPECT_FLOAT_EQ(0, font->getTextWidth(L""));
    // Only the first count characters.
    EXPECT_FLOAT_EQ(12, font->getTextWidth(L"ab\ncdef", 4));
    EXPECT_FLOAT_EQ(12, font->getTextHeight(L"ab\ncdef", 2));
    Font odd(ovotest::fontPath(), 13);
    // Half of 13 is cut to whole units, giving 6 and not 6.5.
    EXPECT_FLOAT_EQ(6, odd.getTextWidth(L"a"));
}

TEST_F(FontTest, AMissingFileThrowsInitializeError) {
    try {
        Font missing("no/such/file.ttf", 12);
        FAIL() << "opened a missing file";
    } catch (const InitializeError& e) {
        EXPECT_STREQ("Font::Font()", e.what());
    }
}

TEST_F(FontTest, AlignmentPlacesThePen) {
    // Rect takes right, left, top, bottom, so this one is 100 wide and 20 high. Centring "abc"
    // gives x = (100 - 18) / 2 = 41.
    const Rect rect(100, 0, 0, 20);
    struct Case {
        int align;
        float x, y;
    } cases[] = {
        {1, 0, 12},                        // left, top: first baseline
        {2, 100 - 18, 12},                 // right: 3 letters of 6
        {3, 41, 12},                       // centre
        {15, 41, (20 - 12) * 0.5f + 12 - 1},  // centre both ways
        {8, 0, 20 - 12},                   // bottom
    };
    for (const Case& c : cases) {
        const ulk::vector2 pen = textOrigin(*font, L"abc", rect, c.align);
        EXPECT_FLOAT_EQ(c.x, pen.x) << c.align;
        EXPECT_FLOAT_EQ(c.y, pen.y) << c.align;
    }
}

TEST_F(FontTest, LinesWrapAtTheWidthBreakAtNewlinesAndStopAtTheHeight) {
    using Lines = std::vector<std::wstring>;
    // 30 wide: five ASCII letters per line.
    EXPECT_EQ((Lines{L"abcde", L"fgh"}), layoutText(*font, L"abcdefgh", Rect(30, 0, 0, 100)));
    EXPECT_EQ((Lines{L"ab", L"cd"}), layoutText(*font, L"ab\ncd", Rect(30, 0, 0, 100)));
    // The three characters need 12 + 12 + 6 = 30 units, one more than there is, so the last one
    // wraps.
    EXPECT_EQ((Lines{L"日本", L"a"}), layoutText(*font, L"日本a", Rect(29, 0, 0, 100)));
    EXPECT_EQ((Lines{L"日本a"}), layoutText(*font, L"日本a", Rect(30, 0, 0, 100)));  // exactly full
    // 20 high: the second line fits (12 <= 20), a third would not.
    EXPECT_EQ((Lines{L"a", L"b"}), layoutText(*font, L"a\nb\nc", Rect(30, 0, 0, 20)));
    // Zero width: the first line only, unwrapped.
    EXPECT_EQ((Lines{L"abcdef"}), layoutText(*font, L"abcdef\nxy", Rect(0, 0, 0, 0)));
    // A character wider than the rectangle is never placed.
    EXPECT_EQ((Lines{L""}), layoutText(*font, L"日", Rect(6, 0, 0, 100)));
    // An empty text gives no lines at all, unlike the character that is too wide, which leaves one
    // empty line.
    EXPECT_TRUE(layoutText(*font, L"", Rect(30, 0, 0, 100)).empty());
}

TEST(RectTest, IntersectAndContains) {
    Rect a(10, 0, 0, 10);
    // The smaller right and bottom and the larger left and top win: 10, 8, 5 and 0.
    a.intersect(Rect(20, 5, -5, 8));
    EXPECT_FLOAT_EQ(10, a.right);
    EXPECT_FLOAT_EQ(5, a.left);
    EXPECT_FLOAT_EQ(0, a.top);
    EXPECT_FLOAT_EQ(8, a.bottom);

    Rect disjoint(10, 0, 0, 10);
    // The spans 0 to 10 and 20 to 30 do not meet. The result collapses to zero width at x = 0
    // instead of keeping left 20 and right 10, and it still contains its own edge.
    disjoint.intersect(Rect(30, 20, 0, 10));
    EXPECT_FLOAT_EQ(0, disjoint.right);
    EXPECT_FLOAT_EQ(0, disjoint.left);
    EXPECT_TRUE(disjoint.contains(ulk::vector2(0, 0)));
    EXPECT_FALSE(disjoint.contains(ulk::vector2(0.1f, 0)));

    const Rect r(10, 0, 0, 10);
    EXPECT_TRUE(r.contains(ulk::vector2(10, 10)));
    EXPECT_FALSE(r.contains(ulk::vector2(10.01f, 5)));
}

// With the range 10 to 5, the maximum first cuts 7 to 5, then the minimum raises it to 10.
TEST(RectTest, ClampToRangeAppliesTheMaximumFirst) {
    EXPECT_FLOAT_EQ(5, clampToRange(7, Range(0, 5)));
    EXPECT_FLOAT_EQ(0, clampToRange(-1, Range(0, 5)));
    EXPECT_FLOAT_EQ(3, clampToRange(3, Range(0, 5)));
    // An inverted range ends at its minimum.
    EXPECT_FLOAT_EQ(10, clampToRange(7, Range(10, 5)));
}

TEST(TextTest, ToWStringConvertsTheUserCharacterSet) {
    EXPECT_EQ(L"", toWString(""));
    EXPECT_EQ(L"abc", toWString("abc"));
    fixtures::ScopedLocale locale("C.UTF-8");
    ASSERT_TRUE(locale.ok());
    EXPECT_EQ(L"日本語", toWString("日本語"));
    // These bytes are not valid UTF-8; a failed conversion gives an empty text, not a partial one.
    EXPECT_EQ(L"", toWString("\xff\xfe"));
}

TEST(TimerTest, TimeWindowsIncludeTheirBeginOnly) {
    ASSERT_EQ(0, SDL_Init(SDL_INIT_TIMER));
    const uint32_t now = SDL_GetTicks();
    TickRange r;
    r.begin = now;
    // The wide margin, 100 seconds, keeps a slow run from leaving the window before the check.
    r.end = now + 100000;
    EXPECT_TRUE(isTimeWithin(r));
    r.begin = now + 50000;
    EXPECT_FALSE(isTimeWithin(r));
    r.begin = 0;
    r.end = 0;
    // With begin equal to end the window holds no tick, not even tick 0, because the end is
    // excluded.
    EXPECT_FALSE(isTimeWithin(r));
    SDL_Quit();
}

}  // namespace
