// The draw pass of the root view in a real GL window: order, clipping,
// hiding, GUI scaling and text through the texture font.
#include "ovo/Draw.h"
#include "ovo/EventDispatcher.h"
#include "ovo/Font.h"
#include "ovo/Panel.h"
#include "ovo/support/GLView.h"

using namespace ovo;
using ulk::vector2;
using ulk::vector4;
using ovotest::kViewPixels;

namespace {

// A panel filled with one opaque colour and no visible frame.
Panel* solid(Window* parent, vector2 position, vector2 size, vector4 color) {
    auto* p = new Panel(parent, position, size);
    p->setBackgroundColor(color);
    p->setBorderColor(color);
    return p;
}

const vector4 kRed(1, 0, 0, 1);
const vector4 kGreen(0, 1, 0, 1);
const vector4 kBlue(0, 0, 1, 1);

class ViewTest : public ovotest::GLViewTest {
protected:
    // The dominant channel of the pixel under a GUI point: 0 red, 1 green,
    // 2 blue, -1 black.
    int channelAt(float x, float y) {
        unsigned char c[4];
        pixelAt(x, y, c);
        if (c[0] > 200 && c[1] < 50 && c[2] < 50) return 0;
        if (c[1] > 200 && c[0] < 50 && c[2] < 50) return 1;
        if (c[2] > 200 && c[0] < 50 && c[1] < 50) return 2;
        if (c[0] < 20 && c[1] < 20 && c[2] < 20) return -1;
        return 9;
    }
};

TEST_F(ViewTest, SiblingsDrawInListOrderUnlessTheirKeysDiffer) {
    Panel* a = solid(view, vector2(20, 20), vector2(100, 100), kRed);
    Panel* b = solid(view, vector2(60, 60), vector2(100, 100), kGreen);
    render();
    EXPECT_EQ(1, channelAt(80, 80));  // b drawn last
    EXPECT_EQ(0, channelAt(30, 30));
    EXPECT_EQ(-1, channelAt(200, 30));

    view->raiseChild(a);
    render();
    EXPECT_EQ(0, channelAt(80, 80));

    // A deeper window with a higher key draws after every 1.0 window.
    Panel* c = solid(b, vector2(0, 0), vector2(40, 40), kBlue);
    c->setDrawOrder(2.0f);
    view->raiseChild(b);  // b above a again ...
    render();
    EXPECT_EQ(2, channelAt(80, 80));  // ... and c above both
    (void)c;
}

TEST_F(ViewTest, ChildrenAreClippedToTheirParentUnlessUnclipped) {
    Panel* parent = solid(view, vector2(50, 50), vector2(100, 100), kRed);
    Panel* child = solid(parent, vector2(50, 20), vector2(100, 20), kGreen);
    render();
    EXPECT_EQ(1, channelAt(120, 80));
    EXPECT_EQ(-1, channelAt(170, 80));  // outside the parent
    child->setUnclipped(true);
    render();
    EXPECT_EQ(1, channelAt(170, 80));
}

TEST_F(ViewTest, HiddenAndClosedWindowsAreNotDrawn) {
    Panel* parent = solid(view, vector2(0, 0), vector2(100, 100), kRed);
    Panel* child = solid(parent, vector2(10, 10), vector2(20, 20), kGreen);
    parent->setVisible(false);
    child->setVisible(true);
    render();
    EXPECT_EQ(-1, channelAt(20, 20));
    parent->setVisible(true);
    child->close();  // still alive until dispatched, but no longer drawn
    render();
    EXPECT_EQ(0, channelAt(20, 20));
    app->getDispatcher()->dispatch();
}

TEST_F(ViewTest, TextIsDrawnOnlyWhereItsRectangleIs) {
    struct Text : Window {
        Text(Window* p) : Window(p, vector2(40, 40), vector2(120, 40), L"Hello 日本") {}
        void draw() override {
            glColor4f(1, 1, 1, 1);
            drawText(getText(), getLocalRect(), 1);
        }
    };
    new Text(view);
    render();
    // Two lines' worth of box; the text sits on the first 12-unit line.
    EXPECT_GT(litPixels(40, 40, 160, 54), 20);
    EXPECT_EQ(0, litPixels(0, 0, 256, 38));
    EXPECT_EQ(0, litPixels(0, 60, 256, 256));
    EXPECT_EQ(0, litPixels(110, 40, 256, 256));  // 5 + 1 + 2 CJK wide = 60 units
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(ViewTest, WindowWithoutFontDrawsNoText) {
    struct Text : Window {
        Text(Window* p) : Window(p, vector2(0, 0), vector2(120, 40), L"Hello") { setFont(nullptr); }
        void draw() override {
            glColor4f(1, 1, 1, 1);
            drawText(getText(), getLocalRect(), 1);
        }
    };
    new Text(view);
    render();
    EXPECT_EQ(0, litPixels(0, 0, 256, 256));
}

class ScaledViewTest : public ViewTest {
protected:
    float guiSize() const override { return 128; }
};

TEST_F(ScaledViewTest, GuiUnitsAreScaledToThePixels) {
    EXPECT_FLOAT_EQ(128, view->getSize().x);
    EXPECT_FLOAT_EQ(50, view->toGui(vector2(100, 100)).x);
    EXPECT_FLOAT_EQ(200, view->toScreen(vector2(100, 100)).y);
    // Mouse events convert window pixels to GUI units.
    MouseEvent m(EVENT_MOUSE_DOWN, nullptr, nullptr, vector2(100, 60), vector2(4, -2), MOUSE_LEFT);
    EXPECT_FLOAT_EQ(50, m.position.x);
    EXPECT_FLOAT_EQ(30, m.position.y);
    EXPECT_FLOAT_EQ(-1, m.motion.y);

    solid(view, vector2(0, 0), vector2(64, 64), kRed);
    render();
    unsigned char c[4];
    glReadPixels(120, kViewPixels - 1 - 120, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, c);  // pixel (120, 120)
    EXPECT_GT(c[0], 200);
    glReadPixels(135, kViewPixels - 1 - 135, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, c);
    EXPECT_LT(c[0], 20);
}

}  // namespace
