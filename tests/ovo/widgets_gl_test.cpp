// What labels and buttons put on the screen.
#include "ovo/Button.h"
#include "ovo/EventDispatcher.h"
#include "ovo/Label.h"
#include "ovo/support/GLView.h"

using namespace ovo;
using ulk::vector2;

namespace {

class WidgetsDrawTest : public ovotest::GLViewTest {};

TEST_F(WidgetsDrawTest, ALabelShowsItsTextTopLeftInItsColour) {
    auto* label = new Label(view, vector2(20, 100), vector2(200, 30), L"ラベル label");
    label->setForegroundColor(ulk::vector4(0, 1, 0, 1));
    render();
    EXPECT_GT(litPixels(20, 100, 120, 114), 30);
    EXPECT_EQ(0, litPixels(0, 0, 256, 99));
    EXPECT_EQ(0, litPixels(0, 116, 256, 256));
    // Green only.
    unsigned char c[4];
    int red = 0;
    for (float x = 20; x < 120; x += 1) {
        pixelAt(x, 107, c);
        red += c[0];
    }
    EXPECT_EQ(0, red);
}

TEST_F(WidgetsDrawTest, AButtonFillsWithItsBackgroundOrHalfWhiteWhenPressed) {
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
    EXPECT_EQ(0, litPixels(2, 102, 110, 138));
    EXPECT_EQ(0, litPixels(146, 102, 254, 138));
}

}  // namespace
