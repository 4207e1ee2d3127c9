// Slider and ScrollBar: one set of operations over BarModel.
#include <GL/glew.h>

#include "ovo/Button.h"
#include "ovo/Draw.h"
#include "ovo/ScrollBar.h"
#include "ovo/Slider.h"

namespace ovo {

namespace {

// With a maximum of 100, a press beside the thumb moves the value by 10.
const float kPageFraction = 0.1f;

// A press on the bar: drag the thumb or jump a tenth of the range towards
// the press. Returns whether it was taken.
bool pressBar(Window* bar, BarModel& model, MouseEvent* mouse, void (*setValue)(Window*, float)) {
    // The thumb and the local rectangle are in the bar's own coordinates, so the global mouse
    // position is converted before either test.
    const ulk::vector2 local = bar->globalToLocal(mouse->position);
    if (!bar->getLocalRect().contains(local)) return false;
    // A press on the thumb leaves the value alone and only starts a drag; later moves change the
    // value.
    if (model.thumb.contains(local)) {
        model.dragging = true;
        return true;
    }
    const float farEdge = model.orientation == BarModel::VERTICAL ? model.thumb.bottom : model.thumb.right;
    // The thumb was ruled out above, so a press that is not past its far edge counts as lying
    // before it. The setter clamps, so a jump near either end stops at 0 or the maximum.
    if (model.along(local) > farEdge) {
        setValue(bar, model.value + model.maximum * kPageFraction);
    } else {
        setValue(bar, model.value - model.maximum * kPageFraction);
    }
    return true;
}

// The shared part of handleEvent; -1 when the event is not one of these.
int handleBarEvent(Window* bar, BarModel& model, Event* event, void (*setValue)(Window*, float)) {
    auto* mouse = dynamic_cast<MouseEvent*>(event);
    if (!mouse) return -1;
    switch (event->type) {
    case EVENT_MOUSE_DOWN:
        if (event->isHandled()) return 0;
        return pressBar(bar, model, mouse, setValue) ? 1 : 0;
    case EVENT_MOUSE_UP:
        // The drag ends wherever the release happens, since the pointer may have left the bar by
        // then.
        model.dragging = false;
        return 0;
    case EVENT_MOUSE_MOVE:
        if (model.dragging) {
            const float track = model.trackEnd - model.trackStart;
            // Motion in pixels is scaled to units of value: with a track of 110 and a maximum of
            // 100, moving 11 pixels adds 10. A bar too short for its thumb has no positive track,
            // and the test keeps it from dividing by zero or moving backwards.
            if (track > 0) setValue(bar, model.value + model.maximum * model.along(mouse->motion) / track);
        }
        return 0;
    default:
        return -1;
    }
}

void drawBar(const Window* bar, const BarModel& model) {
    glColor4f(1, 1, 1, 0.5f);
    drawRect(model.thumb);
    glColor4fv(&bar->getBorderColor().x);
    drawRectFrame(bar->getLocalRect());
    // The colour is OpenGL state that outlasts this call, so it is set back to opaque white for
    // whatever is drawn next.
    glColor4f(1, 1, 1, 1);
}

// Reports the offset and its change in pixels, not in units of value. With a maximum of 400 and a
// parent extent of 200 the ratio is 0.5, so going from 100 to 160 reports an offset of 80 and a
// change of 30.
void postScroll(Window* bar, const BarModel& model, int code, float previous) {
    const float r = model.ratio(bar);
    bar->postEvent(new ScrollEvent(code, bar, bar->getParent(), r * model.value, r * (model.value - previous)));
}

// The inverse of the scaling in postScroll(): at a ratio of 0.5, 50 pixels become value 100.
float valueFromPixels(const Window* bar, const BarModel& model, float pixels) {
    const float r = model.ratio(bar);
    // No room to scroll: the offset can only be 0.
    return r > 0 ? model.clampValue(pixels / r) : 0.0f;
}

}  // namespace

// ---- Slider

Slider::Slider(Window* parent, const ulk::vector2& position, float length)
    : Window(parent, position, ulk::vector2(0, 0)) {
    subscribe(EVENT_MOUSE_DOWN);
    subscribe(EVENT_MOUSE_UP);
    subscribe(EVENT_MOUSE_MOVE);
    setMax(100);
    setValue(0);
    bar_.layout(this, false);
    // The length comes last because setLength() also sets the size, which was zero until now, and
    // places the thumb again.
    setLength(length);
}

// Lies along the parent's bottom edge, one thickness short of the right side, which leaves the
// corner free for a vertical bar.
void Slider::attachToParent() {
    Window* parent = getParent();
    if (!parent) return;
    const ulk::vector2 p = parent->getSize();
    const float t = bar_.thickness;
    setPosition(ulk::vector2(0, p.y - t));
    setSize(ulk::vector2(p.x - t, t));
    bar_.layout(this, false);
}

float Slider::getValue() const { return bar_.value; }
float Slider::getThickness() const { return bar_.thickness; }
float Slider::getStep() const { return bar_.step; }
float Slider::getMax() const { return bar_.maximum; }

void Slider::setLength(float length) {
    setSize(bar_.make(length, bar_.thickness));
    bar_.layout(this, false);
}

void Slider::setThickness(float thickness) { bar_.thickness = thickness; }

// Unlike setValue() this posts no event, so content that has already scrolled can bring the bar
// into line without being told to scroll again.
void Slider::setScrollPosition(float pixels) {
    bar_.value = valueFromPixels(this, bar_, pixels);
    bar_.layout(this, false);
}

void Slider::setValue(float value) {
    const float previous = bar_.value;
    // The event reports the change that was really made: setting 150 with a maximum of 100 and an
    // old value of 90 counts as a move of 10.
    bar_.value = bar_.clampValue(value);
    bar_.layout(this, false);
    postScroll(this, bar_, EVENT_SLIDER_MOVED, previous);
}

void Slider::setStep(float step) { bar_.step = step; }

// Goes through 0 because the ratio depends on the maximum. The first event takes back the old
// offset at the old ratio and the second applies the new one, so a receiver that adds up the
// changes ends at the right place. The old value is clamped if the new maximum is smaller.
void Slider::setMax(float maximum) {
    const float remembered = bar_.value;
    setValue(0);
    bar_.maximum = maximum;
    setValue(remembered);
}

bool Slider::handleEvent(Event* event) {
    if (!isVisible()) return false;
    // The lambda captures nothing, so it converts to the plain function pointer that the helper
    // takes.
    const int result = handleBarEvent(this, bar_, event, [](Window* w, float v) { static_cast<Slider*>(w)->setValue(v); });
    return result == 1;
}

void Slider::draw() { drawBar(this, bar_); }

// ---- ScrollBar

ScrollBar::ScrollBar(Window* parent, int flags, float length)
    : Window(parent, ulk::vector2(0, 0), ulk::vector2(0, 0)), first_(nullptr), second_(nullptr) {
    // Only the lowest bit of the flags is looked at here.
    bar_.orientation = (flags & 1) ? BarModel::VERTICAL : BarModel::HORIZONTAL;
    subscribe(EVENT_MOUSE_DOWN);
    subscribe(EVENT_MOUSE_UP);
    subscribe(EVENT_MOUSE_MOVE);
    subscribe(EVENT_BUTTON_CLICKED);
    setMax(100);
    setValue(0);
    const ulk::vector2 square(bar_.thickness, bar_.thickness);
    // Both buttons must exist before setLength(), which places them through placeButtons() without
    // a null test.
    first_ = new Button(this, ulk::vector2(0, 0), square, L"");
    second_ = new Button(this, ulk::vector2(0, 0), square, L"");
    setLength(length);
}

void ScrollBar::placeButtons() {
    const float length = bar_.along(getSize());
    first_->setPosition(ulk::vector2(0, 0));
    second_->setPosition(bar_.make(length - bar_.thickness, 0));
}

// A vertical bar takes the right edge and a horizontal one the bottom edge. Each stops one
// thickness short, so the two can share a parent without overlapping in the corner.
void ScrollBar::attachToParent() {
    Window* parent = getParent();
    if (!parent) return;
    const ulk::vector2 p = parent->getSize();
    const float t = bar_.thickness;
    if (bar_.orientation == BarModel::VERTICAL) {
        setPosition(ulk::vector2(p.x - t, 0));
        setSize(ulk::vector2(t, p.y - t));
    } else {
        setPosition(ulk::vector2(0, p.y - t));
        setSize(ulk::vector2(p.x - t, t));
    }
    // The second button's place depends on the size just set.
    placeButtons();
    bar_.layout(this, true);
}

float ScrollBar::getValue() const { return bar_.value; }
float ScrollBar::getThickness() const { return bar_.thickness; }
float ScrollBar::getStep() const { return bar_.step; }
float ScrollBar::getMax() const { return bar_.maximum; }

void ScrollBar::setLength(float length) {
    setSize(bar_.make(length, bar_.thickness));
    placeButtons();
    bar_.layout(this, true);
}

void ScrollBar::setThickness(float thickness) { bar_.thickness = thickness; }

void ScrollBar::setScrollPosition(float pixels) {
    bar_.value = valueFromPixels(this, bar_, pixels);
    bar_.layout(this, true);
}

void ScrollBar::setValue(float value) {
    const float previous = bar_.value;
    bar_.value = bar_.clampValue(value);
    bar_.layout(this, true);
    postScroll(this, bar_, EVENT_SCROLLBAR_MOVED, previous);
}

void ScrollBar::setStep(float step) { bar_.step = step; }

void ScrollBar::setMax(float maximum) {
    const float remembered = bar_.value;
    setValue(0);
    bar_.maximum = maximum;
    setValue(remembered);
}

bool ScrollBar::handleEvent(Event* event) {
    if (!isVisible()) return false;
    if (event->type == EVENT_BUTTON_CLICKED) {
        // The arrow buttons are told apart by the source pointer; clicks from other buttons are
        // left alone.
        if (event->source == first_) {
            setValue(bar_.value - bar_.step);
            return true;
        }
        if (event->source == second_) {
            setValue(bar_.value + bar_.step);
            return true;
        }
        return false;
    }
    const int result =
        handleBarEvent(this, bar_, event, [](Window* w, float v) { static_cast<ScrollBar*>(w)->setValue(v); });
    return result == 1;
}

void ScrollBar::draw() { drawBar(this, bar_); }

}  // namespace ovo
