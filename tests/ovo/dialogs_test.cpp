// Dialogs: moving, resizing, title buttons and the answers of the
// ready-made message, confirm and colour dialogs.
#include "ovo/Button.h"
#include "ovo/Dialog.h"
#include "ovo/Edit.h"
#include "ovo/EventDispatcher.h"
#include "ovo/Slider.h"
#include "ovo/support/OvoTest.h"

using namespace ovo;
using ovotest::Recorder;
using ulk::vector2;

namespace {

// Drives dialogs with mouse and key events and checks their geometry, their place among the root's
// children and the notices they send. The ready-made dialogs take no parent argument; they ask the
// installed layer source, which hands back testLayer, so SetUp must point it at root before one is
// created. Each fixture records closing, confirming and colour events, and the tests rely on an
// answer arriving before the closing notice. ColorDialogTest adds an open colour dialog whose
// fields, sliders and preview have to stay in step.
Window* testLayer = nullptr;
// The dialog code gets this as a plain function with no context argument, hence the file-level
// pointer.
Window* layerSource() { return testLayer; }

class DialogTest : public ovotest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        testLayer = root;
        setDialogLayerSource(layerSource);
        notices = new Recorder(nullptr, {EVENT_DIALOG_CLOSED, EVENT_CONFIRMED, EVENT_COLOR_CHOSEN});
        // Delivers the events left over from setup, so that tests start with an empty queue.
        dispatch();
    }
    void TearDown() override {
        delete notices;
        // The source is a global setting that outlives the fixture, so it is reset before the base
        // teardown, while root has not yet been taken down.
        setDialogLayerSource(nullptr);
        testLayer = nullptr;
        AppTest::TearDown();
    }
    // A dialog at (100, 100), 200 x 150, in the 640 x 480 root.
    Dialog* make(int flags) { return new Dialog(root, vector2(100, 100), vector2(200, 150), L"title", 9, flags); }
    // Press, move and release are queued together and handled in order by one dispatch(). The move
    // carries both the new position and the delta.
    void drag(float x, float y, float dx, float dy) {
        mouse(EVENT_MOUSE_DOWN, x, y);
        mouse(EVENT_MOUSE_MOVE, x + dx, y + dy, 0, dx, dy);
        mouse(EVENT_MOUSE_UP, x + dx, y + dy);
        dispatch();
    }
    Recorder* notices = nullptr;
};

TEST_F(DialogTest, TheTitleBarMovesAMovableDialogOnly) {
    Dialog* d = make(Dialog::MOVABLE);
    drag(150, 110, 30, 20);
    EXPECT_FLOAT_EQ(130, d->getPosition().x);
    EXPECT_FLOAT_EQ(120, d->getPosition().y);
    Dialog* fixed = make(0);
    // The first dialog now begins at y 120, so this press at y 110 can only meet the fixed one.
    drag(150, 110, 30, 20);
    EXPECT_FLOAT_EQ(100, fixed->getPosition().x);
    EXPECT_FALSE(fixed->isDragging());
}

TEST_F(DialogTest, AnyPressBringsItToFrontButOnlyALeftPressDrags) {
    Dialog* d = make(Dialog::MOVABLE);
    Window* other = new Window(root, vector2(0, 0), vector2(10, 10));
    // The last child is the front one; the newer window holds that place until the press raises
    // the dialog.
    ASSERT_EQ(other, root->getChildren().back());
    mouse(EVENT_MOUSE_DOWN, 150, 110, MOUSE_RIGHT);
    mouse(EVENT_MOUSE_MOVE, 180, 130, 0, 30, 20);
    dispatch();
    EXPECT_EQ(d, root->getChildren().back());
    EXPECT_FALSE(d->isDragging());
    EXPECT_FLOAT_EQ(100, d->getPosition().x);
    // Raised: its widgets and then itself hear presses before anyone else.
    auto first = app->getDispatcher()->getSubscribers(EVENT_MOUSE_DOWN);
    // This dialog has no title buttons, so nothing of its own stands ahead of it in the list.
    EXPECT_EQ(static_cast<EventClient*>(d), first.front());
}

TEST_F(DialogTest, ABottomLeftPressResizesFromBothEdgesWithinTheLimits) {
    Dialog* d = make(Dialog::MOVABLE);
    // The dialog spans 100 to 300 across and 100 to 250 down, so the press is 2 pixels inside both
    // the left and the bottom edge.
    mouse(EVENT_MOUSE_DOWN, 102, 248);
    dispatch();
    EXPECT_EQ(Dialog::EDGE_LEFT | Dialog::EDGE_BOTTOM, d->getResizeEdges());
    mouse(EVENT_MOUSE_MOVE, 92, 268, 0, -10, 20);
    dispatch();
    EXPECT_FLOAT_EQ(210, d->getSize().x);
    EXPECT_FLOAT_EQ(170, d->getSize().y);
    EXPECT_FLOAT_EQ(90, d->getPosition().x);  // the right side stays at 300
    // Far past the minimum: 120 wide, 25 high, right side still at 300.
    mouse(EVENT_MOUSE_MOVE, 400, 0, 0, 500, -500);
    dispatch();
    EXPECT_FLOAT_EQ(120, d->getSize().x);
    EXPECT_FLOAT_EQ(25, d->getSize().y);
    EXPECT_FLOAT_EQ(180, d->getPosition().x);
    mouse(EVENT_MOUSE_UP, 0, 0);
    dispatch();
    EXPECT_EQ(0, d->getResizeEdges());
}

TEST_F(DialogTest, TheRightEdgeStopsAtTheParentsWidth) {
    Dialog* d = make(Dialog::MOVABLE);
    mouse(EVENT_MOUSE_DOWN, 298, 200);
    // The press is 2 pixels inside the right edge. 200 + 2000 is cut to the root's width of 640,
    // and the height stays as it was because only one edge was caught.
    mouse(EVENT_MOUSE_MOVE, 2000, 200, 0, 2000, 0);
    dispatch();
    EXPECT_FLOAT_EQ(640, d->getSize().x);
    EXPECT_FLOAT_EQ(150, d->getSize().y);
}

TEST_F(DialogTest, TitleButtonsSitAtTheRightAndAct) {
    Dialog* d = make(Dialog::CLOSE_BUTTON | Dialog::MAXIMIZE_BUTTON | Dialog::MINIMIZE_BUTTON);
    ASSERT_NE(nullptr, d->getCloseButton());
    EXPECT_FLOAT_EQ(180, d->getCloseButton()->getPosition().x);
    EXPECT_FLOAT_EQ(160, d->getMaximizeButton()->getPosition().x);
    EXPECT_FLOAT_EQ(140, d->getMinimizeButton()->getPosition().x);
    EXPECT_FLOAT_EQ(4, d->getCloseButton()->getPosition().y);
    // Buttons fill 20 wide slots from the right, and a missing one leaves no gap: without a close
    // button, maximize takes the slot at 180.
    Dialog* plain = make(Dialog::MAXIMIZE_BUTTON);
    EXPECT_EQ(nullptr, plain->getCloseButton());
    EXPECT_FLOAT_EQ(180, plain->getMaximizeButton()->getPosition().x);
    // It lies exactly over the first dialog and is newer, so it has to go before that dialog's
    // buttons are clicked.
    plain->close();

    click(300 - 40 + 8, 112);  // maximize
    EXPECT_FLOAT_EQ(640, d->getSize().x);
    EXPECT_FLOAT_EQ(480, d->getSize().y);
    EXPECT_FLOAT_EQ(0, d->getPosition().x);
    EXPECT_FLOAT_EQ(620, d->getCloseButton()->getPosition().x);  // followed the right edge
    // Maximized at the origin, the dialog has its minimize button at 640 - 60 = 580, and 8 more
    // lands inside it.
    click(640 - 60 + 8, 12);  // minimize
    EXPECT_FLOAT_EQ(120, d->getSize().x);
    EXPECT_FLOAT_EQ(25, d->getSize().y);
    // The helper dialog's closing was recorded too; clearing makes the count of one below refer to
    // this dialog alone.
    notices->seen.clear();
    click(120 - 20 + 8, 12);  // close
    ASSERT_EQ(1u, notices->of(EVENT_DIALOG_CLOSED).size());
    EXPECT_EQ(d, notices->seen[0].source);
    EXPECT_EQ(root, notices->seen[0].destination);
    EXPECT_TRUE(root->getChildren().empty());
}

TEST_F(DialogTest, APressTakenByAPanelAboveIsIgnored) {
    Dialog* below = make(Dialog::MOVABLE);
    Dialog* above = make(Dialog::MOVABLE);
    above->bringToFront();
    dispatch();
    // Both dialogs share the same rectangle, so the press hits the two title bars. The raised one
    // hears it first and takes it, and the other must not start a drag as well.
    drag(150, 110, 10, 0);
    EXPECT_FLOAT_EQ(110, above->getPosition().x);
    EXPECT_FLOAT_EQ(100, below->getPosition().x);
}

TEST_F(DialogTest, MessageDialogClosesOnOk) {
    auto* m = new MessageDialog(L"error", L"something failed", vector2(120, 90), vector2(400, 300));
    EXPECT_EQ(root, m->getParent());
    // The button is placed from the bottom right corner: 400 - 55 = 345 and 300 - 25 = 275.
    EXPECT_FLOAT_EQ(345, m->getOkButton()->getPosition().x);
    EXPECT_FLOAT_EQ(275, m->getOkButton()->getPosition().y);
    EXPECT_NE(nullptr, m->getCloseButton());
    click(120 + 345 + 10, 90 + 275 + 10);
    EXPECT_EQ(1u, notices->of(EVENT_DIALOG_CLOSED).size());
    EXPECT_TRUE(root->getChildren().empty());
}

TEST_F(DialogTest, ConfirmAnswersBeforeItCloses) {
    auto* c = new ConfirmDialog(L"delete", L"sure?", 133, vector2(20, 50), vector2(240, 160));
    EXPECT_EQ(133, c->getId());
    click(20 + 140 + 10, 50 + 135 + 10);  // Cancel
    ASSERT_EQ((std::vector<int>{EVENT_CONFIRMED, EVENT_DIALOG_CLOSED}), notices->types());
    EXPECT_FALSE(notices->seen[0].result);
    // The dialog has been closed by now, so the pointer is only compared and not followed.
    EXPECT_EQ(c, notices->seen[0].source);
    EXPECT_EQ(root, notices->seen[0].destination);
    notices->seen.clear();
    // The pointer need not be kept: the dialog belongs to the layer, and answering closes it.
    new ConfirmDialog(L"exit", L"sure?", 186, vector2(20, 50), vector2(240, 160));
    click(20 + 60 + 10, 50 + 135 + 10);  // OK
    ASSERT_EQ(2u, notices->seen.size());
    EXPECT_TRUE(notices->seen[0].result);
}

TEST_F(DialogTest, WithoutALayerDialogsGoToTheRootView) {
    setDialogLayerSource(nullptr);
    EXPECT_EQ(nullptr, getDialogLayer());  // no root view in these tests
}

class ColorDialogTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        dialog = new ColorDialog(vector2(100, 100), L"color", vector2(240, 140));
        dispatch();
        // Drops notices from opening the dialog, so each test sees only what it causes itself.
        notices->seen.clear();
    }
    // Types into a component's field and presses Return.
    void enter(int component, const char* text) {
        // The field is emptied first because typed characters are added to its text, and activated
        // so that the keys go to it. Nothing is applied until the Return key, code 13, arrives,
        // and the keys take effect in dispatch().
        Edit* edit = dialog->getEdit(component);
        edit->setText(L"");
        edit->activate();
        for (const char* p = text; *p; ++p) key(EVENT_KEY_DOWN, *p, static_cast<uint16_t>(*p));
        key(EVENT_KEY_DOWN, 13, 13);
        dispatch();
    }
    ColorDialog* dialog = nullptr;
};

TEST_F(ColorDialogTest, AFieldMovesItsSliderAndJunkRewritesTheFields) {
    EXPECT_EQ(173, dialog->getId());
    dialog->setColor(ulk::vector4(0.25f, 0, 1, 1));
    dispatch();
    enter(1, "0.5");
    EXPECT_FLOAT_EQ(0.5f, dialog->getSlider(1)->getValue());
    EXPECT_EQ(L"0.500", dialog->getEdit(1)->getText());
    EXPECT_FLOAT_EQ(0.5f, dialog->getPreview()->getBackgroundColor().y);

    // Text that is not a number leaves the slider at 0.25, and the fields are written again from
    // the sliders with three decimals.
    enter(0, "red");
    EXPECT_FLOAT_EQ(0.25f, dialog->getSlider(0)->getValue());
    EXPECT_EQ(L"0.250", dialog->getEdit(0)->getText());
    EXPECT_EQ(L"1.000", dialog->getEdit(2)->getText());
}

TEST_F(ColorDialogTest, ValuesAboveOneAreClampedEverywhere) {
    dialog->setColor(ulk::vector4(2, 0.5f, -1, 1));
    EXPECT_FLOAT_EQ(1, dialog->getSlider(0)->getValue());
    EXPECT_EQ(L"1.000", dialog->getEdit(0)->getText());
    EXPECT_EQ(L"0.000", dialog->getEdit(2)->getText());
    // setColor() hands the preview the raw colour, while sliders and fields already hold clamped
    // values, so 2 is visible here until the next dispatch().
    EXPECT_FLOAT_EQ(2, dialog->getPreview()->getBackgroundColor().x);
    dispatch();  // the sliders' events bring the preview in line
    EXPECT_FLOAT_EQ(1, dialog->getPreview()->getBackgroundColor().x);
    EXPECT_FLOAT_EQ(0, dialog->getPreview()->getBackgroundColor().z);
}

TEST_F(ColorDialogTest, OkAnswersWithTheColourAndCloses) {
    dialog->setColor(ulk::vector4(0.1f, 0.2f, 0.3f, 0.9f));
    dispatch();
    notices->seen.clear();
    // OK sits at (60, 115) inside the dialog, 25 above its bottom edge, and the extra 10 lands
    // within the button.
    click(100 + 60 + 10, 100 + 115 + 10);
    ASSERT_EQ((std::vector<int>{EVENT_COLOR_CHOSEN, EVENT_DIALOG_CLOSED}), notices->types());
    EXPECT_TRUE(notices->seen[0].result);
    EXPECT_FLOAT_EQ(0.2f, notices->seen[0].color.y);
    // The answer carries 1 as its fourth component although 0.9 was set.
    EXPECT_FLOAT_EQ(1, notices->seen[0].color.w);
    EXPECT_TRUE(root->getChildren().empty());
}

TEST_F(ColorDialogTest, DraggingASliderUpdatesItsFieldAndThePreview) {
    // Green slider at (140, 160), 120 long: the track is 110 units for 1.0.
    mouse(EVENT_MOUSE_DOWN, 145, 165);
    // The press at 145 is on the thumb, which rests at 140 to 150 for value 0; moving by 55 of the
    // 110 unit track gives 0.5.
    mouse(EVENT_MOUSE_MOVE, 200, 165, 0, 55, 0);
    mouse(EVENT_MOUSE_UP, 200, 165);
    dispatch();
    EXPECT_FLOAT_EQ(0.5f, dialog->getSlider(1)->getValue());
    EXPECT_EQ(L"0.500", dialog->getEdit(1)->getText());
    EXPECT_FLOAT_EQ(0.5f, dialog->getPreview()->getBackgroundColor().y);
}

}  // namespace
