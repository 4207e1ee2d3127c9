/*
 * Builds movable, resizable dialogs out of a panel, title bar buttons and child controls, and
 * answers their events. A press in Dialog::handleEvent() records a drag or a set of edges, each
 * move applies its motion to the position or size, and the release clears both. The derived
 * dialogs handle their own controls first and pass the rest to Dialog. Their answer is posted
 * before close(), which posts the closing notice and then asks for the window to be closed.
 */
#include "ovo/Dialog.h"

#include <GL/glew.h>

#include <cstdio>

#include "ovo/Button.h"
#include "ovo/Draw.h"
#include "ovo/Edit.h"
#include "ovo/Label.h"
#include "ovo/Slider.h"
#include "ovo/View.h"
#include "ulk/text.h"

namespace ovo {

namespace {

const float kTitleHeight = 24;
const float kEdgeWidth = 5;
const ulk::vector2 kTitleButtonSize(16, 16);
const ulk::vector2 kAnswerButtonSize(50, 20);

// While this is null, dialogs are placed directly under the root view.
Window* (*dialogLayerSource)() = nullptr;

}  // namespace

void setDialogLayerSource(Window* (*source)()) { dialogLayerSource = source; }

// The source is asked on each call, so the layer may change between dialogs. A source that returns
// null also falls back to the root view.
Window* getDialogLayer() {
    Window* layer = dialogLayerSource ? dialogLayerSource() : nullptr;
    return layer ? layer : getRootView();
}

// ---- Dialog

Dialog::Dialog(Window* parent, const ulk::vector2& position, const ulk::vector2& size, const std::wstring& title,
               int id, int flags)
    : Panel(parent ? parent : getRootView(), position, size, title, id),
      closeButton_(nullptr),
      maximizeButton_(nullptr),
      minimizeButton_(nullptr),
      movable_((flags & MOVABLE) != 0),
      dragging_(false),
      resizable_((flags & RESIZABLE) != 0),
      resizeEdges_(0) {
    subscribe(EVENT_MOUSE_DOWN);
    subscribe(EVENT_MOUSE_UP);
    subscribe(EVENT_MOUSE_MOVE);
    subscribe(EVENT_BUTTON_CLICKED);
    // Asks for the actual parent, because the parameter may be null and the root view used in its
    // place.
    const Window* owner = getParent();
    const ulk::vector2 room = owner ? owner->getSize() : ulk::vector2(0, 0);
    widthRange_ = Range(120, room.x);
    heightRange_ = Range(25, room.y);
    // The buttons are placed from right to left and x moves only when one is made, so no gaps
    // appear. A 240 wide dialog with close and minimize buttons has them at 220 and 200.
    float x = size.x - 20;
    if (flags & CLOSE_BUTTON) {
        closeButton_ = new Button(this, ulk::vector2(x, 4), kTitleButtonSize, L"");
        x -= 20;
    }
    if (flags & MAXIMIZE_BUTTON) {
        maximizeButton_ = new Button(this, ulk::vector2(x, 4), kTitleButtonSize, L"");
        x -= 20;
    }
    if (flags & MINIMIZE_BUTTON) minimizeButton_ = new Button(this, ulk::vector2(x, 4), kTitleButtonSize, L"");
}

void Dialog::setWidthRange(const Range& range) { widthRange_ = range; }
void Dialog::setHeightRange(const Range& range) { heightRange_ = range; }
void Dialog::onCloseButton() { close(); }

void Dialog::maximize() {
    // The maxima start out as the parent's size at construction, so by default this fills the
    // parent as it was then.
    setSize(ulk::vector2(widthRange_.maximum, heightRange_.maximum));
    setPosition(ulk::vector2(0, 0));
}

void Dialog::minimize() { setSize(ulk::vector2(widthRange_.minimum, heightRange_.minimum)); }

void Dialog::close() {
    // Posted first, while getParent() still names the receiver; a window that has asked to be
    // closed is detached from its tree.
    postEvent(new Event(EVENT_DIALOG_CLOSED, this, getParent()));
    Window::close();
}

ulk::vector2 Dialog::getClientOffset() const { return clientOffset_; }
ulk::vector2 Dialog::getClientSize() const { return clientSize_; }

void Dialog::setSize(const ulk::vector2& size) {
    // The old width must be read before Panel::setSize() replaces it. Going from 240 to 300 moves
    // each title button 60 to the right, which keeps its distance from the right edge.
    const float oldWidth = getSize().x;
    Panel::setSize(size);
    const ulk::vector2 shift(size.x - oldWidth, 0);
    for (Button* b : {closeButton_, maximizeButton_, minimizeButton_}) {
        if (b) b->moveBy(shift);
    }
}

bool Dialog::handleEvent(Event* event) {
    // The null test on the source matters because buttons that were not requested are null too and
    // would compare equal to it.
    if (event->type == EVENT_BUTTON_CLICKED && event->source) {
        if (event->source == closeButton_) {
            onCloseButton();
            return true;
        }
        if (event->source == maximizeButton_) {
            maximize();
            return true;
        }
        if (event->source == minimizeButton_) {
            minimize();
            return true;
        }
    }
    if (!isVisible() || event->panelHandledCount != 0) return false;
    auto* mouse = dynamic_cast<MouseEvent*>(event);
    if (!mouse) return false;
    const ulk::vector2& p = mouse->position;
    const ulk::vector2 g = getGlobalPosition();
    const ulk::vector2 s = getSize();
    switch (event->type) {
    case EVENT_MOUSE_DOWN: {
        if (!hitTest(p)) return false;
        // A press with any mouse button raises the dialog, but only the left one goes on to drag
        // or resize.
        bringToFront();
        if (mouse->buttons != MOUSE_LEFT) return true;
        if (Rect(g.x + s.x, g.x, g.y, g.y + kTitleHeight).contains(p)) {
            // A press already handled, such as one taken by a title button, does not start a drag.
            if (movable_ && !event->isHandled()) dragging_ = true;
            return true;
        }
        // Left and right exclude each other, while the bottom edge is tested separately, so a
        // press in a lower corner sets two bits and resizes both ways. The title strip has
        // returned by now, so edges count only below it.
        if (Rect(g.x + kEdgeWidth, g.x, g.y, g.y + s.y).contains(p)) {
            resizeEdges_ |= EDGE_LEFT;
        } else if (Rect(g.x + s.x, g.x + s.x - kEdgeWidth, g.y, g.y + s.y).contains(p)) {
            resizeEdges_ |= EDGE_RIGHT;
        }
        if (Rect(g.x + s.x, g.x, g.y + s.y - kEdgeWidth, g.y + s.y).contains(p)) resizeEdges_ |= EDGE_BOTTOM;
        return true;
    }
    case EVENT_MOUSE_UP:
        // Cleared before the hit test, because the mouse may be released outside the dialog.
        dragging_ = false;
        resizeEdges_ = 0;
        return hitTest(p);
    case EVENT_MOUSE_MOVE: {
        const ulk::vector2& d = mouse->motion;
        if (dragging_) setPosition(getPosition() + d);
        if (resizeEdges_ == 0) return false;
        ulk::vector2 position = getPosition();
        ulk::vector2 size = s;
        if (resizeEdges_ & EDGE_LEFT) size.x -= d.x;
        if (resizeEdges_ & EDGE_RIGHT) size.x += d.x;
        if (resizeEdges_ & EDGE_BOTTOM) size.y += d.y;
        // The size is limited before the position is worked out from it. Dragging the left edge of
        // a 200 wide dialog right by 100 asks for 100; with a minimum of 120 the width becomes 120
        // and the position moves by 80, not 100.
        size.x = clampToRange(size.x, widthRange_);
        size.y = clampToRange(size.y, heightRange_);
        // The left edge moves and the right side stays put, also when the
        // width runs into its limits.
        if (resizeEdges_ & EDGE_LEFT) position.x += s.x - size.x;
        setSize(size);
        setPosition(position);
        return hitTest(p);
    }
    default:
        return false;
    }
}

void Dialog::draw() {
    const Rect local = getLocalRect();
    glColor4fv(&getBackgroundColor().x);
    drawRect(local);
    glColor4fv(&getBorderColor().x);
    drawRectFrame(local);
    drawLine(ulk::vector2(0, kTitleHeight), ulk::vector2(getSize().x, kTitleHeight));
    drawText(getText(), Rect(getSize().x + 4, 4, 0, kTitleHeight), 13);
    glColor4f(1, 1, 1, 1);
}

// ---- MessageDialog

MessageDialog::MessageDialog(const std::wstring& title, const std::wstring& message, const ulk::vector2& position,
                             const ulk::vector2& size)
    : Dialog(getDialogLayer(), position, size, title, 0, MOVABLE | CLOSE_BUTTON), ok_(nullptr) {
    // With a 50 by 20 button these offsets leave a margin of 5 at the right and bottom.
    ok_ = new Button(this, ulk::vector2(size.x - 55, size.y - 25), kAnswerButtonSize, L"OK");
    new Label(this, ulk::vector2(5, 30), ulk::vector2(size.x - 10, size.y - 35), message);
}

bool MessageDialog::handleEvent(Event* event) {
    if (event->type == EVENT_BUTTON_CLICKED && event->source == ok_ && event->destination == this) {
        close();
        return true;
    }
    return Dialog::handleEvent(event);
}

// ---- ConfirmDialog

ConfirmDialog::ConfirmDialog(const std::wstring& title, const std::wstring& message, int id,
                             const ulk::vector2& position, const ulk::vector2& size)
    : Dialog(getDialogLayer(), position, size, title, id, MOVABLE | CLOSE_BUTTON), ok_(nullptr), cancel_(nullptr) {
    // The buttons have fixed places whatever size is passed, so the dialog needs a height of more
    // than 155 to show them whole.
    ok_ = new Button(this, ulk::vector2(60, 135), kAnswerButtonSize, L"OK");
    cancel_ = new Button(this, ulk::vector2(140, 135), kAnswerButtonSize, L"Cancel");
    new Label(this, ulk::vector2(5, 30), ulk::vector2(230, 100), message);
}

bool ConfirmDialog::handleEvent(Event* event) {
    if (event->type == EVENT_BUTTON_CLICKED && event->source && (event->source == ok_ || event->source == cancel_)) {
        // The flag is true for OK and false for Cancel. The title bar's close button takes the
        // path through Dialog instead, so the parent then gets only the closing notice and no
        // answer.
        postEvent(new DialogEvent(EVENT_CONFIRMED, this, getParent(), event->source == ok_));
        close();
        return true;
    }
    return Dialog::handleEvent(event);
}

// ---- ColorDialog

ColorDialog::ColorDialog(const ulk::vector2& position, const std::wstring& title, const ulk::vector2& size)
    : Dialog(getDialogLayer(), position, size, title, 173, MOVABLE | CLOSE_BUTTON),
      sliders_{nullptr, nullptr, nullptr},
      edits_{nullptr, nullptr, nullptr},
      preview_(nullptr),
      ok_(nullptr),
      cancel_(nullptr) {
    subscribe(EVENT_SLIDER_MOVED);
    subscribe(EVENT_TEXT_ENTERED);
    const wchar_t* names[3] = {L"red", L"green", L"blue"};
    for (int i = 0; i < 3; ++i) {
        const float y = 40.0f + 20.0f * static_cast<float>(i);
        new Label(this, ulk::vector2(5, y), ulk::vector2(50, 20), names[i]);
        sliders_[i] = new Slider(this, ulk::vector2(40, y), 120);
        // A maximum of 1 lets the slider values serve directly as colour components.
        sliders_[i]->setMax(1.0f);
        edits_[i] = new Edit(this, ulk::vector2(165, y), ulk::vector2(35, 14));
    }
    preview_ = new Panel(this, ulk::vector2(205, 50), ulk::vector2(30, 30));
    ok_ = new Button(this, ulk::vector2(60, 115), kAnswerButtonSize, L"OK");
    cancel_ = new Button(this, ulk::vector2(140, 115), kAnswerButtonSize, L"Cancel");
}

// The sliders hold the colour; the edits and the preview only show it. Alpha is always 1.
ulk::vector4 ColorDialog::getColor() const {
    return ulk::vector4(sliders_[0]->getValue(), sliders_[1]->getValue(), sliders_[2]->getValue(), 1);
}

void ColorDialog::showValue(int component) {
    edits_[component]->setText(ulk::toWideString(ulk::format("%.3f", sliders_[component]->getValue())));
}

void ColorDialog::setColor(const ulk::vector4& color) {
    const float values[3] = {color.x, color.y, color.z};
    for (int i = 0; i < 3; ++i) {
        sliders_[i]->setValue(values[i]);
        // Reads back from the slider, so the edit shows the clamped value: setting 2 displays
        // 1.000.
        showValue(i);
    }
    preview_->setBackgroundColor(color);
}

bool ColorDialog::handleEvent(Event* event) {
    if (event->type == EVENT_BUTTON_CLICKED && event->source && (event->source == ok_ || event->source == cancel_)) {
        postEvent(new DialogEvent(EVENT_COLOR_CHOSEN, this, getParent(), event->source == ok_, getColor()));
        close();
        return true;
    }
    for (int i = 0; i < 3; ++i) {
        if (event->type == EVENT_SLIDER_MOVED && event->source == sliders_[i]) {
            // Only reads the sliders. Calling setColor() here would set them again, and each set
            // posts another slider event, which would never end.
            showValue(i);
            preview_->setBackgroundColor(getColor());
            return true;
        }
        if (event->type == EVENT_TEXT_ENTERED && event->source == edits_[i]) {
            ulk::vector4 color = getColor();
            float value = 0;
            const std::string text = ulk::toNarrowString(edits_[i]->getText());
            // Text that does not start with a number leaves the colour as it was, and setColor()
            // then writes the old value back over it. The other two components come from the
            // sliders, so they are not rounded to three decimals.
            if (std::sscanf(text.c_str(), "%f", &value) == 1) {
                float* components[3] = {&color.x, &color.y, &color.z};
                *components[i] = value;
            }
            setColor(color);
            return true;
        }
    }
    return Dialog::handleEvent(event);
}

}  // namespace ovo
