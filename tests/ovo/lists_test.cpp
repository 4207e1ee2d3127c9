// Lists and combos driven by toolkit mouse events.
#include <SDL.h>

#include "ovo/Button.h"
#include "ovo/Combo.h"
#include "ovo/List.h"
#include "ovo/ScrollBar.h"
#include "ovo/support/OvoTest.h"

using namespace ovo;
using ovotest::Recorder;
using ulk::vector2;

namespace {

// Drives a list and a combo with posted mouse presses and checks the selection, the layout and the
// notices sent. The list fixture holds three rows of 12 units in a 100 by 60 list at (10, 10),
// with a recorder for the list and combo codes. The combo fixture builds on it and adds a combo at
// (200, 10), whose own list hangs below the field from y = 26. Presses take effect at a dispatch,
// and so does the deletion of removed rows, which makes the place of each dispatch part of what is
// tested.
const std::vector<int> kListCodes = {EVENT_ITEM_SELECTED, EVENT_ITEM_DESELECTED, EVENT_ITEM_ACTIVATED,
                                     EVENT_COMBO_CHANGED};

class ListTest : public ovotest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        list = new List(root, vector2(10, 10), vector2(100, 60), 128);
        for (const wchar_t* t : {L"zero", L"one", L"two"}) list->addItem(new ListItem(t));
        notices = new Recorder(nullptr, kListCodes);
        dispatch();
        // Indexes into seen in the tests count from here, after the set-up events have been
        // delivered.
        notices->seen.clear();
    }
    void TearDown() override {
        delete notices;
        AppTest::TearDown();
    }
    // A left press on row i (12-unit rows from y = 10).
    void pressRow(int i) {
        // Aims at the middle of the row: for i = 2, y = 10 + 24 + 6 = 40. No release is posted, as
        // the press alone selects.
        mouse(EVENT_MOUSE_DOWN, 20, 10 + 12.0f * static_cast<float>(i) + 6);
        dispatch();
    }
    List* list = nullptr;
    Recorder* notices = nullptr;
};

TEST_F(ListTest, PressingARowDeselectsTheOldOneAndSelectsTheNew) {
    pressRow(0);
    pressRow(2);
    // The old row is reported before the new one, so a receiver never hears of two selected rows
    // at once.
    ASSERT_EQ((std::vector<int>{EVENT_ITEM_SELECTED, EVENT_ITEM_DESELECTED, EVENT_ITEM_SELECTED}), notices->types());
    EXPECT_EQ(0, notices->seen[1].index);
    EXPECT_EQ(list->getItem(0), notices->seen[1].item);
    EXPECT_EQ(2, notices->seen[2].index);
    EXPECT_EQ(list, notices->seen[2].source);
    EXPECT_EQ(root, notices->seen[2].destination);
    EXPECT_EQ(1u, list->getSelectedCount());
    EXPECT_EQ(2u, list->getSelectedIndex(0));
    EXPECT_EQ(list->getItem(2), list->getSelectedItem(0));
    // Only one row is selected, so asking for a second gives null as the item and the row count,
    // 3, as the index.
    EXPECT_EQ(nullptr, list->getSelectedItem(1));
    EXPECT_EQ(3u, list->getSelectedIndex(1));
}

TEST_F(ListTest, ASecondPressWithin300MsActivatesInsteadOfToggling) {
    pressRow(1);
    pressRow(1);
    // The second press sends no deselection, and the row stays selected.
    EXPECT_EQ((std::vector<int>{EVENT_ITEM_SELECTED, EVENT_ITEM_ACTIVATED}), notices->types());
    EXPECT_EQ(1, notices->seen[1].index);
    EXPECT_TRUE(list->getItem(1)->isSelected());
    // A third quick press starts a new pair.
    pressRow(1);
    EXPECT_EQ(EVENT_ITEM_SELECTED, notices->seen.back().type);
    notices->seen.clear();
    // Waits past the 300 ms limit, so the next press counts as a single one. On a row already
    // selected, that means a deselection followed by a new selection.
    SDL_Delay(320);
    pressRow(1);
    EXPECT_EQ((std::vector<int>{EVENT_ITEM_DESELECTED, EVENT_ITEM_SELECTED}), notices->types());
}

TEST_F(ListTest, APressOnAnotherRowIsNoDoubleClick) {
    pressRow(0);
    // Both presses fall within the time limit, but a double click also needs the same row.
    pressRow(1);
    EXPECT_EQ(0u, notices->of(EVENT_ITEM_ACTIVATED).size());
}

TEST_F(ListTest, PressesBelowTheRowsAreTakenAndChangeNothing) {
    struct Below : Recorder {
        Below() : Recorder(nullptr, {EVENT_MOUSE_DOWN}) {}
    };
    Below* below = new Below();
    list->bringToFront();  // the list now hears presses before the recorder
    dispatch();
    // The rows end at y = 10 + 3 * 12 = 46 and the list at 70, so this point is inside the list
    // but on no row.
    mouse(EVENT_MOUSE_DOWN, 20, 60);
    dispatch();
    EXPECT_TRUE(notices->seen.empty());
    ASSERT_EQ(1u, below->seen.size());
    // The recorder itself answers false, so the count of 1 comes from the list, which heard the
    // press first.
    EXPECT_EQ(1, below->seen[0].handledCount);
    mouse(EVENT_MOUSE_DOWN, 200, 60);  // outside: not taken
    dispatch();
    EXPECT_EQ(0, below->seen[1].handledCount);
    delete below;
}

TEST_F(ListTest, LookupsReportTheCountForWhatIsNotThere) {
    EXPECT_EQ(nullptr, list->getItem(3));
    // This row is never added and lives on the stack, so the list must neither count it nor delete
    // it.
    ListItem foreign(L"x");
    EXPECT_EQ(3u, list->indexOf(&foreign));
    list->removeItem(&foreign);
    EXPECT_EQ(3u, list->getItemCount());
    EXPECT_EQ(3u, list->itemAt(vector2(500, 500)));
    list->toggleSelection(7);
    dispatch();
    EXPECT_TRUE(notices->seen.empty());
}

TEST_F(ListTest, RowsAreLaidOutAndTheContentSizedFromTheRowHeight) {
    EXPECT_FLOAT_EQ(12, list->getItemHeight());
    for (int i = 0; i < 7; ++i) list->addItem(new ListItem(L"more"));
    // Ten rows of 12 units plus a fixed 2 units. The same sum gives 26 for two rows and 2 for an
    // empty list.
    EXPECT_FLOAT_EQ(122, list->getContentSize().y);
    EXPECT_FLOAT_EQ(24, list->getItem(2)->getPosition().y);
    EXPECT_FLOAT_EQ(100, list->getItem(2)->getSize().x);
    EXPECT_EQ(list, list->getItem(2)->getParent());
    list->scrollTo(vector2(0, -30));
    // Scrolling moves the rows themselves: 24 - 30 = -6.
    EXPECT_FLOAT_EQ(-6, list->getItem(2)->getPosition().y);
    EXPECT_EQ(4u, list->itemAt(vector2(20, 10 + 20)));  // row 4 now at y 18..30 locally
}

TEST_F(ListTest, RemovedRowsAreClosedAndDeletedAtTheNextDispatch) {
    // Taken before the removal, because index 1 then belongs to the row that was at 2.
    ListItem* one = list->getItem(1);
    list->removeAt(1);
    EXPECT_EQ(2u, list->getItemCount());
    // The row leaves its parent at once, while its deletion waits for a dispatch; one can still be
    // read here.
    EXPECT_EQ(nullptr, one->getParent());
    EXPECT_FLOAT_EQ(12, list->getItem(1)->getPosition().y);
    EXPECT_FLOAT_EQ(26, list->getContentSize().y);
    Recorder gone(nullptr, {EVENT_WINDOW_DESTROYED});
    dispatch();
    ASSERT_EQ(1u, gone.seen.size());
    // Only the address is compared; the row must not be read any more.
    EXPECT_EQ(one, gone.seen[0].destroyed);
    list->clear();
    EXPECT_EQ(0u, list->getItemCount());
    EXPECT_FLOAT_EQ(2, list->getContentSize().y);
    dispatch();
    // One row from removeAt and the two that clear() took out.
    EXPECT_EQ(3u, gone.seen.size());
}

TEST_F(ListTest, TheDefaultFontSetsTheRowHeight) {
    ASSERT_TRUE(app->addFont(ovotest::fontPath(), 16));
    // Made after the font was added, so its rows are 16 high, not 12. As a local it is destroyed
    // before TearDown releases its parent, root.
    List tall(root, vector2(0, 0), vector2(50, 50));
    EXPECT_FLOAT_EQ(16, tall.getItemHeight());
}

class ComboTest : public ListTest {
protected:
    void SetUp() override {
        // Must run first: it makes the root window and the recorder used below.
        ListTest::SetUp();
        combo = new Combo(root, vector2(200, 10), vector2(100, 16), 5);
        for (const wchar_t* t : {L"640x480", L"800x600"}) combo->addItem(new ListItem(t));
        dispatch();
        notices->seen.clear();
    }
    Combo* combo = nullptr;
};

TEST_F(ComboTest, ChoosingARowSelectsItAndClosesTheList) {
    EXPECT_FALSE(combo->getList()->isVisible());
    EXPECT_TRUE(combo->getList()->isUnclipped());
    click(210, 15);  // inside the field opens the list
    ASSERT_TRUE(combo->getList()->isVisible());
    // The field covers y from 10 to 26 and the list starts where it ends, so y = 44 is the middle
    // of row 1.
    click(210, 26 + 12 + 6);  // row 1 of the list hanging below
    EXPECT_FALSE(combo->getList()->isVisible());
    EXPECT_EQ(L"800x600", combo->getText());
    EXPECT_EQ(combo->getList()->getItem(1), combo->getSelection());
    auto changed = notices->of(EVENT_COMBO_CHANGED);
    ASSERT_EQ(1u, changed.size());
    EXPECT_EQ(combo, changed[0].source);
    EXPECT_EQ(root, changed[0].destination);
    EXPECT_EQ(1, changed[0].index);
    // The 34 went to the combo and was consumed there.
    auto selected = notices->of(EVENT_ITEM_SELECTED);
    ASSERT_EQ(1u, selected.size());
    EXPECT_EQ(combo, selected[0].destination);
    EXPECT_EQ(1, selected[0].handledCount);
}

TEST_F(ComboTest, TheDropButtonTogglesTheList) {
    // The field runs from x = 200 to 300 and the drop button sits at its right end; x = 210 would
    // hit the field instead.
    click(295, 15);
    EXPECT_TRUE(combo->getList()->isVisible());
    click(295, 15);
    EXPECT_FALSE(combo->getList()->isVisible());
}

TEST_F(ComboTest, APressOutsideAnOpenListClosesItAndIsTaken) {
    click(210, 15);
    ASSERT_TRUE(combo->getList()->isVisible());
    Recorder below(nullptr, {EVENT_MOUSE_DOWN});
    // The recorder is newer than the combo. Raising the combo lets it take the press first, so the
    // recorder sees a count of 1.
    combo->raiseEventPriority();
    dispatch();
    mouse(EVENT_MOUSE_DOWN, 500, 400);
    dispatch();
    EXPECT_FALSE(combo->getList()->isVisible());
    ASSERT_EQ(1u, below.seen.size());
    EXPECT_EQ(1, below.seen[0].handledCount);
    EXPECT_EQ(L"", combo->getText());
}

TEST_F(ComboTest, HidingTheComboLeavesTheListClosedAndClearEmptiesIt) {
    combo->setVisible(false);
    EXPECT_FALSE(combo->getDropButton()->isVisible());
    // Showing the combo again brings back its button but must not open the list.
    combo->setVisible(true);
    EXPECT_TRUE(combo->getDropButton()->isVisible());
    EXPECT_FALSE(combo->getList()->isVisible());
    combo->select(1);
    combo->select(9);  // past the end: ignored
    EXPECT_EQ(L"800x600", combo->getText());
    combo->clear();
    EXPECT_EQ(L"", combo->getText());
    EXPECT_EQ(nullptr, combo->getSelection());
    EXPECT_EQ(0u, combo->getList()->getItemCount());
}

}  // namespace
