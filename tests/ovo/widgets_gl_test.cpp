// What labels and buttons put on the screen.
#include "ovo/Button.h"
#include "ovo/Combo.h"
#include "ovo/Dialog.h"
#include "ovo/Edit.h"
#include "ovo/EventDispatcher.h"
#include "ovo/Label.h"
#include "ovo/List.h"
#include "ovo/ScrollBar.h"
#include "ovo/Slider.h"
#include "ovo/ToolTip.h"
#include "ovo/support/GLView.h"

using namespace ovo;
using ulk::vector2;

namespace {

// Draws widgets into a 256 by 256 window, one GUI unit per pixel, and checks which areas are lit
// and in what colour. Each test builds its widgets under the root view or as dialogs, renders, and
// reads the pixels over a black background. A count above a small number shows that something was
// drawn, and a zero around it shows that nothing spilled over; the limits are loose because the
// exact glyph pixels depend on the font.
class WidgetsDrawTest : public ovotest::GLViewTest {};

TEST_F(WidgetsDrawTest, ALabelShowsItsTextTopLeftInItsColour) {
    auto* label = new Label(view, vector2(20, 100), vector2(200, 30), L"ラベル label");
    label->setForegroundColor(ulk::vector4(0, 1, 0, 1));
    render();
    // The text takes 3 * 12 + 6 * 6 = 72 units, so it ends at x = 92, on one line from y = 100 to
    // 112.
    EXPECT_GT(litPixels(20, 100, 120, 114), 30);
    EXPECT_EQ(0, litPixels(0, 0, 256, 99));
    EXPECT_EQ(0, litPixels(0, 116, 256, 256));
    // Green only.
    unsigned char c[4];
    int red = 0;
    // Adds up the red along one pixel row through the text; a sum of zero means that no pixel on
    // it has any.
    for (float x = 20; x < 120; x += 1) {
        pixelAt(x, 107, c);
        red += c[0];
    }
    EXPECT_EQ(0, red);
}

TEST_F(WidgetsDrawTest, AButtonFillsWithItsBackgroundOrHalfWhiteWhenPressed) {
    // With no text, the pixel at (60, 60) shows the fill alone.
    auto* b = new Button(view, vector2(50, 50), vector2(100, 40), L"", 1);
    b->setBackgroundColor(ulk::vector4(0, 0, 1, 1));
    render();
    unsigned char c[4];
    pixelAt(60, 60, c);
    EXPECT_GT(c[2], 200);
    EXPECT_LT(c[0], 20);
    b->setState(Button::PRESSED);
    render();
    pixelAt(60, 60, c);
    EXPECT_NEAR(128, c[0], 3);  // white at half alpha over black
    // Blue is also at half, so the pressed fill replaces the blue background; white laid over it
    // would leave blue at full.
    EXPECT_NEAR(128, c[2], 3);
    // The frame in the border colour (white) at the edge.
    pixelAt(50, 70, c);
    EXPECT_GT(c[0], 200);
}

TEST_F(WidgetsDrawTest, AButtonCentresItsText) {
    new Button(view, vector2(0, 100), vector2(256, 40), L"OK", 1);
    render();
    // "OK" is 12 units wide, centred on x = 128.
    EXPECT_GT(litPixels(120, 110, 136, 130), 10);
    // The areas beside the text start 2 units inside the button, so its frame is not counted.
    EXPECT_EQ(0, litPixels(2, 102, 110, 138));
    EXPECT_EQ(0, litPixels(146, 102, 254, 138));
}

TEST_F(WidgetsDrawTest, AnActiveEditDrawsItsCaretAfterTheText) {
    auto* edit = new Edit(view, vector2(20, 20), vector2(200, 16), L"abc");
    // Fill and frame match the black background, so only the text and the caret can light pixels.
    edit->setBackgroundColor(ulk::vector4(0, 0, 0, 1));
    edit->setBorderColor(ulk::vector4(0, 0, 0, 1));
    edit->setForegroundColor(ulk::vector4(0, 1, 0, 1));
    render();
    // The text ends at 20 + 3 * 6 = 38; the edit is not active yet, so no caret is drawn either.
    EXPECT_EQ(0, litPixels(40, 21, 220, 35));  // past the text: nothing
    edit->activate();
    edit->setCaret(3);
    render();
    // The caret is a vertical line at x = 18 units, the full height.
    EXPECT_GT(litPixels(37, 21, 40, 35), 10);
    EXPECT_EQ(0, litPixels(41, 21, 220, 35));
}

TEST_F(WidgetsDrawTest, EveryWidgetDrawsWithoutAGLError) {
    auto* dialog = new Dialog(view, vector2(5, 5), vector2(240, 240), L"dialog", 1,
                              Dialog::MOVABLE | Dialog::CLOSE_BUTTON | Dialog::MAXIMIZE_BUTTON);
    new Slider(dialog, vector2(5, 30), 100);
    auto* bar = new ScrollBar(dialog, 1, 80);
    bar->setPosition(vector2(200, 30));
    auto* list = new List(dialog, vector2(5, 50), vector2(100, 60));
    // Eight rows need 8 * 12 = 96 units in a list 60 high, so some lie outside it and clipping is
    // exercised too.
    for (int i = 0; i < 8; ++i) list->addItem(new ListItem(L"row"));
    list->toggleSelection(1);
    auto* combo = new Combo(dialog, vector2(5, 120), vector2(100, 16));
    combo->addItem(new ListItem(L"one"));
    // Opened directly, without a click, so that the hanging list is drawn as well.
    combo->getList()->setVisible(true);
    auto* tip = new ToolTip(L"tip", dialog);
    tip->setVisible(true);
    new ToggleButton(dialog, vector2(120, 120), vector2(40, 16), L"on");
    auto* m = new MessageDialog(L"message", L"text", vector2(20, 20), vector2(200, 100));
    (void)m;
    new ConfirmDialog(L"confirm", L"sure?", 2, vector2(10, 10), vector2(240, 160));
    new ColorDialog(vector2(0, 0), L"color", vector2(240, 140));
    // Delivers the events that building the widgets has queued before anything is drawn.
    app->getDispatcher()->dispatch();
    render();
    // OpenGL keeps an error until it is read, so one check at the end covers all the drawing
    // above.
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    // They did draw something.
    EXPECT_GT(litPixels(0, 0, 256, 256), 100);
}

}  // namespace
