/*
 * Scrolls by moving child windows. A bar movement arrives as an event, and scrollTo() clamps the
 * target, updates the bar and shifts the other children by the difference from the previous
 * offset. Offsets are the negative of the bar's position: 0 at the top and lower further down.
 * Clipping passes up the parent chain, each level narrowing the rectangle in turn.
 */
#include "ovo/ScrolledWindow.h"

#include <GL/glew.h>

#include <algorithm>

#include "ovo/Draw.h"
#include "ovo/ScrollBar.h"

namespace ovo {

namespace {

const float kBarThickness = 12;

float clampOffset(float target, float content, float size) {
    // Content of 200 in a size of 80 allows offsets from -120 to 0; content that fits stays at 0.
    const float lowest = -(content - size);
    if (lowest >= 0) return 0;
    return std::min(std::max(target, lowest), 0.0f);
}

}  // namespace

ScrolledWindow::ScrolledWindow(Window* parent, const ulk::vector2& position, const ulk::vector2& size,
                               const std::wstring& text, int id)
    : Window(parent, position, size, text, id), horizontalBar_(nullptr), verticalBar_(nullptr) {
    verticalBar_ = new ScrollBar(this, 1, 0);
    verticalBar_->setPosition(ulk::vector2(size.x - kBarThickness, 0));
    verticalBar_->setLength(size.y);
    // The base constructor cannot reach this class's override, so this call is what first fills in
    // viewSize_.
    setSize(size);
    subscribe(EVENT_SCROLLBAR_MOVED);
}

const ulk::vector2& ScrolledWindow::getScrollOffset() const { return scrollOffset_; }
const ulk::vector2& ScrolledWindow::getViewSize() const { return viewSize_; }
const ulk::vector2& ScrolledWindow::getContentSize() const { return contentSize_; }
ScrollBar* ScrolledWindow::getVerticalScrollBar() const { return verticalBar_; }
ScrollBar* ScrolledWindow::getHorizontalScrollBar() const { return horizontalBar_; }

void ScrolledWindow::setContentSize(const ulk::vector2& size) {
    contentSize_ = size;
    verticalBar_->setMax(size.y);
}

void ScrolledWindow::setSize(const ulk::vector2& size) {
    Window::setSize(size);
    viewSize_ = ulk::vector2(size.x - kBarThickness, size.y);
}

void ScrolledWindow::scrollTo(const ulk::vector2& target) {
    const ulk::vector2& size = getSize();
    const ulk::vector2 offset(clampOffset(target.x, contentSize_.x, size.x),
                              clampOffset(target.y, contentSize_.y, size.y));
    const ulk::vector2 delta = offset - scrollOffset_;
    scrollOffset_ = offset;
    // This moves the thumb without posting an event, so scrolling does not trigger itself again.
    verticalBar_->setScrollPosition(-offset.y);
    for (Window* child : getChildren()) {
        // The bar is a child too, but has to stay at the edge while the content moves.
        if (child != verticalBar_) child->moveBy(delta);
    }
}

bool ScrolledWindow::handleEvent(Event* event) {
    if (event->type == EVENT_SCROLLBAR_MOVED && event->source == verticalBar_ && isVisible()) {
        if (auto* scroll = dynamic_cast<ScrollEvent*>(event)) {
            // A bar offset of 30 becomes a target y of -30; x goes back to 0.
            scrollTo(ulk::vector2(0, -scroll->offset));
            return true;
        }
    }
    return false;
}

void ScrolledWindow::clipRect(Rect& rect, Window* child) {
    // An unclipped child also ends the walk here, so no ancestor narrows its rectangle.
    if (child && child->isUnclipped()) return;
    if (!child || child == verticalBar_ || child == this) {
        rect.intersect(getGlobalRect());
    } else {
        // Ordinary children get the view instead of the full area: a window 200 wide leaves them
        // 188.
        rect.intersect(Rect::fromPositionSize(getGlobalPosition(), viewSize_));
    }
    // Passing this window as the child lets the parent apply its own rule to it.
    if (Window* parent = getParent()) parent->clipRect(rect, this);
}

void ScrolledWindow::draw() {
    const Rect local = getLocalRect();
    glColor4fv(&getBackgroundColor().x);
    drawRect(local);
    glColor4fv(&getBorderColor().x);
    drawRectFrame(local);
    glColor4f(1, 1, 1, 1);
}

}  // namespace ovo
