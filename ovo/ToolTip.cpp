/*
 * Shows a delayed hint for its owner window, driven by events. A mouse move hides the hint and
 * cancels the pending timer; if the pointer is over the owner, the hint is repositioned and the
 * timer started again. The timer event makes it visible and records the tick count from which
 * draw() works out the opacity.
 */
#include "ovo/ToolTip.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>

#include "ovo/Draw.h"
#include "ovo/Font.h"

namespace ovo {

namespace {

const uint32_t kDelay = 300;

}  // namespace

ToolTip::ToolTip(const std::wstring& text, Window* owner)
    : Window(owner, ulk::vector2(0, 0), ulk::vector2(0, 0), text, 0), shownAt_(0) {
    timer_.owner = this;
    setVisible(false);
    // Unclipped, so the text may reach beyond the owner's rectangle.
    setUnclipped(true);
    subscribe(EVENT_MOUSE_DOWN);
    subscribe(EVENT_MOUSE_UP);
    subscribe(EVENT_MOUSE_MOVE);
    subscribe(EVENT_TIMER);
    if (Font* font = getFont()) setSize(ulk::vector2(font->getTextWidth(text) + 6, font->getTextHeight(text) + 6));
}

ToolTip::~ToolTip() { removeTimer(timer_); }

bool ToolTip::handleEvent(Event* event) {
    switch (event->type) {
    case EVENT_MOUSE_DOWN:
    case EVENT_MOUSE_UP:
        setVisible(false);
        return false;
    case EVENT_MOUSE_MOVE: {
        removeTimer(timer_);
        setVisible(false);
        auto* mouse = dynamic_cast<MouseEvent*>(event);
        Window* owner = getParent();
        if (!mouse || !owner || !owner->hitTest(mouse->position)) return false;
        // Positions count from the owner's client origin, so the global pointer position is
        // converted first.
        setPosition(owner->globalToLocal(mouse->position) + ulk::vector2(0, 15));
        startTimer(timer_, kDelay);
        return true;
    }
    case EVENT_TIMER:
        if (event->destination != this) return false;
        setVisible(true);
        shownAt_ = SDL_GetTicks();
        return true;
    default:
        return false;
    }
}

// Ticks since showing divided by 100: 50 ms gives 0.5, and from 100 ms on min() holds it at 1.
float ToolTip::getOpacity() const {
    const float t = static_cast<float>(SDL_GetTicks() - shownAt_) / 100.0f;
    return std::min(t, 1.0f);
}

void ToolTip::draw() {
    const float t = getOpacity();
    const Rect local = getLocalRect();
    setColorAlpha(getBackgroundColor(), t);
    drawRect(local);
    setColorAlpha(getForegroundColor(), t);
    drawText(getText(), Rect(getSize().x + 2, 2, 2, getSize().y + 2), 1);
    setColorAlpha(getBorderColor(), t);
    drawRectFrame(local);
    glColor4f(1, 1, 1, 1);
}

// Sorts after windows that have the default order of 1.0.
float ToolTip::getDrawOrder() const { return 2.0f; }

}  // namespace ovo
