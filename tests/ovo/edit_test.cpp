// The one-line edit driven by toolkit key and mouse events.
#include <SDL.h>

#include "ovo/Edit.h"
#include "ovo/support/OvoTest.h"

using namespace ovo;
using ovotest::Recorder;
using ulk::vector2;

namespace {

// Checks a one-line edit by posting key and mouse events and comparing the text, the caret and the
// notices that come out. The fixture puts an edit at (10, 10), 100 by 16 units, under the root
// window, and a recorder collects the text-changed and text-entered events. Posted events act only
// at a dispatch, so the helpers post and dispatch in one step. Some tests call handleEvent
// directly instead, because they need its return value.
class EditTest : public ovotest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The click positions further down count on this size: at 12, a letter is 6 units wide.
        ASSERT_TRUE(app->addFont(ovotest::fontPath(), 12));
        edit = new Edit(root, vector2(10, 10), vector2(100, 16), L"", 7);
        notices = new Recorder(nullptr, {EVENT_TEXT_CHANGED, EVENT_TEXT_ENTERED});
        dispatch();
        // Drops notices left over from the set-up, so seen[0] is the first event a test causes.
        notices->seen.clear();
    }
    void TearDown() override {
        delete notices;
        AppTest::TearDown();
    }
    // Presses one key with its Unicode value and dispatches.
    void type(int sym, uint16_t unicode = 0) {
        key(EVENT_KEY_DOWN, sym, unicode);
        dispatch();
    }
    void typeText(const char* text) {
        // Each character gets its own dispatch, so every inserted letter gives its own notice.
        for (const char* p = text; *p; ++p) type(*p, static_cast<uint16_t>(*p));
    }
    std::vector<std::wstring> texts() const {
        std::vector<std::wstring> result;
        for (auto& s : notices->seen) result.push_back(s.text);
        return result;
    }

    Edit* edit = nullptr;
    Recorder* notices = nullptr;
};

TEST_F(EditTest, TypingInsertsAtTheCaretAndReportsTheWholeText) {
    click(20, 15);
    ASSERT_TRUE(edit->isActive());
    typeText("ab");
    EXPECT_EQ(L"ab", edit->getText());
    EXPECT_EQ(2, edit->getCaret());
    type(SDLK_LEFT);
    typeText("X");
    EXPECT_EQ(L"aXb", edit->getText());
    EXPECT_EQ(2, edit->getCaret());
    // Three insertions give three notices; moving the caret from 2 to 1 gives none.
    EXPECT_EQ((std::vector<std::wstring>{L"a", L"ab", L"aXb"}), texts());
    EXPECT_EQ(edit, notices->seen[0].source);
    EXPECT_EQ(root, notices->seen[0].destination);
}

TEST_F(EditTest, BackspaceAndDeleteAtTheEndsChangeNothing) {
    edit->setText(L"abc");
    edit->activate();
    edit->setCaret(0);
    type(SDLK_BACKSPACE);
    edit->setCaret(3);
    type(SDLK_DELETE);
    EXPECT_EQ(L"abc", edit->getText());
    EXPECT_TRUE(notices->seen.empty());
    // The caret is still at 3, so this removes the 'c' that Delete could not reach.
    type(SDLK_BACKSPACE);
    EXPECT_EQ(L"ab", edit->getText());
    edit->setCaret(0);
    type(SDLK_DELETE);
    EXPECT_EQ(L"b", edit->getText());
    EXPECT_EQ((std::vector<std::wstring>{L"ab", L"b"}), texts());
}

TEST_F(EditTest, EveryKeyThatPassesIsReportedHandled) {
    edit->activate();
    const int keys[] = {SDLK_BACKSPACE, SDLK_DELETE, SDLK_LEFT, SDLK_RIGHT, SDLK_TAB, SDLK_F1, SDLK_RETURN};
    for (int k : keys) {
        KeyboardEvent e(EVENT_KEY_DOWN, nullptr, k, 0);
        EXPECT_TRUE(edit->handleEvent(&e)) << k;
    }
    KeyboardEvent up(EVENT_KEY_UP, nullptr, 'a', 'a');
    EXPECT_TRUE(edit->handleEvent(&up));
    KeyboardEvent taken(EVENT_KEY_DOWN, nullptr, 'a', 'a');
    // A nonzero count marks a key already taken by another receiver; the edit must refuse it and
    // insert nothing.
    taken.handledCount = 1;
    EXPECT_FALSE(edit->handleEvent(&taken));
    EXPECT_EQ(L"", edit->getText());
}

TEST_F(EditTest, ReturnReportsTheTextUnchanged) {
    edit->setText(L"hi");
    edit->activate();
    type(SDLK_RETURN);
    ASSERT_EQ(1u, notices->seen.size());
    EXPECT_EQ(EVENT_TEXT_ENTERED, notices->seen[0].type);
    EXPECT_EQ(L"hi", notices->seen[0].text);
}

TEST_F(EditTest, OnlyPrintableAsciiIsInserted) {
    edit->activate();
    // 0x1f and 0x7f lie just outside the accepted range of 0x20 to 0x7e. The last value has 'a' as
    // its low byte, so a check made after cutting to eight bits would wrongly insert it.
    const uint16_t rejected[] = {0x3042, 0x80, 0xe9, 0x1f, 0x7f, 0, 0x100 | 'a'};
    for (uint16_t u : rejected) type(SDLK_a, u);
    EXPECT_EQ(L"", edit->getText());
    type(SDLK_SPACE, ' ');
    type(SDLK_a, '~');
    EXPECT_EQ(L" ~", edit->getText());
}

TEST_F(EditTest, InactiveOrReadOnlyEditsIgnoreKeys) {
    typeText("a");
    EXPECT_EQ(L"", edit->getText());
    click(20, 15);
    edit->setReadOnly(true);
    EXPECT_TRUE(edit->isActive());  // a read-only edit still activates
    typeText("a");
    EXPECT_EQ(L"", edit->getText());
    KeyboardEvent up(EVENT_KEY_UP, nullptr, 'a', 'a');
    EXPECT_FALSE(edit->handleEvent(&up));
}

TEST_F(EditTest, ClicksPlaceTheCaretBeforeTheCharacterUnderThePointer) {
    edit->setText(L"abcd");  // 6 units per letter, from x = 10
    struct Case {
        float x;
        int caret;
    } cases[] = {{10, 0}, {13, 0}, {16, 0}, {17, 1}, {28.5f, 3}, {34, 3}, {35, 4}, {100, 4}};
    for (const Case& c : cases) {
        click(c.x, 15);
        EXPECT_EQ(c.caret, edit->getCaret()) << c.x;
    }
}

TEST_F(EditTest, AnyOtherPressDeactivates) {
    click(20, 15);
    ASSERT_TRUE(edit->isActive());
    click(300, 300);  // outside
    EXPECT_FALSE(edit->isActive());
    click(20, 15);
    mouse(EVENT_MOUSE_DOWN, 20, 15, MOUSE_RIGHT);
    dispatch();
    EXPECT_FALSE(edit->isActive());
    edit->activate();
    // Once hidden, the edit must not hold or regain activation from a press on its old area.
    edit->setVisible(false);
    click(20, 15);
    EXPECT_FALSE(edit->isActive());
}

TEST_F(EditTest, ShorteningTheTextPullsTheCaretBack) {
    edit->setText(L"abcdef");
    edit->setCaret(5);
    // Position 5 no longer exists in a text of length 2. setCaret keeps to the same range, 0 to
    // the length.
    edit->setText(L"ab");
    EXPECT_EQ(2, edit->getCaret());
    edit->setCaret(-3);
    EXPECT_EQ(0, edit->getCaret());
    edit->setCaret(99);
    EXPECT_EQ(2, edit->getCaret());
}

}  // namespace
