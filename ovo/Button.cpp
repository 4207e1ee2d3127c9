/*
 * Turns mouse presses and releases into button events for the parent, keeping the state between
 * them. Button is PRESSED only while the mouse is held on it and acts through press() and click().
 * ToggleButton replaces that handling: its state persists between clicks, and a separate flag
 * remembers that a press has begun.
 */
#include "ovo/Button.h"

#include <GL/glew.h>

#include "ovo/Draw.h"
#include "ovo/Font.h"

namespace ovo {

Button::Button(Window* parent, const ulk::vector2& position, const ulk::vector2& size, const std::wstring& text,
               int id)
    : Window(parent, position, size, text, id), state_(RELEASED) {
    subscribe(EVENT_MOUSE_UP);
    subscribe(EVENT_MOUSE_DOWN);
    subscribe(EVENT_MOUSE_MOVE);
    // Both sides must be zero for this to apply; a size with one zero side is kept as given.
    if (size.x == 0 && size.y == 0 && getFont()) {
        Font* font = getFont();
        setSize(ulk::vector2(font->getTextWidth(text) + 2, static_cast<float>(font->getSize()) + 2));
    }
}

void Button::press() {
    setState(PRESSED);
    postEvent(new Event(EVENT_BUTTON_PRESSED, this, getParent()));
}

void Button::click() {
    setState(RELEASED);
    postEvent(new Event(EVENT_BUTTON_CLICKED, this, getParent()));
}

int32_t Button::getState() const { return state_; }
void Button::setState(int32_t state) { state_ = state; }

bool Button::handleEvent(Event* event) {
    if (!isVisible()) return false;
    auto* mouse = dynamic_cast<MouseEvent*>(event);
    if (!mouse) return false;
    const bool inside = hitTest(mouse->position);
    switch (event->type) {
    case EVENT_MOUSE_DOWN:
        // Equality with MOUSE_LEFT works because a press or release event carries just the button
        // that changed.
        if (!event->isHandled() && getState() == RELEASED && mouse->buttons == MOUSE_LEFT && inside) {
            press();
            return true;
        }
        return false;
    case EVENT_MOUSE_UP:
        if (!event->isHandled() && getState() == PRESSED && mouse->buttons == MOUSE_LEFT && inside) {
            click();
            return true;
        }
        return false;
    case EVENT_MOUSE_MOVE:
        // Once the state is back at RELEASED, a later release of the mouse inside fails the
        // PRESSED test and posts no click.
        if (getState() == PRESSED && !inside) setState(RELEASED);
        return false;
    default:
        return false;
    }
}

void Button::draw() {
    const Rect local = getLocalRect();
    if (getState() == RELEASED) {
        // Passes the address of the first component, so the four floats of the colour must lie
        // next to each other in memory.
        glColor4fv(&getBackgroundColor().x);
        drawRect(local);
    } else if (getState() == PRESSED) {
        glColor4f(1, 1, 1, 0.5f);
        drawRect(local);
    }
    glColor4fv(&getForegroundColor().x);
    drawText(getText(), local, ALIGN_HCENTER | ALIGN_VCENTER);
    glColor4fv(&getBorderColor().x);
    drawRectFrame(local);
    glColor4f(1, 1, 1, 1);
}

ToggleButton::ToggleButton(Window* parent, const ulk::vector2& position, const ulk::vector2& size,
                           const std::wstring& text, int id)
    : Button(parent, position, size, text, id), armed_(false) {}

// Keeps the new state after the mouse is released, so PRESSED here means switched on. A direct
// call has the same effect as a completed click, events included.
void ToggleButton::toggle() {
    if (getState() == PRESSED) {
        setState(RELEASED);
        postEvent(new Event(EVENT_BUTTON_CLICKED, this, getParent()));
    } else {
        setState(PRESSED);
        postEvent(new Event(EVENT_BUTTON_PRESSED, this, getParent()));
    }
}

bool ToggleButton::handleEvent(Event* event) {
    if (!isVisible()) return false;
    auto* mouse = dynamic_cast<MouseEvent*>(event);
    if (!mouse) return false;
    const bool inside = hitTest(mouse->position);
    // Counts only handling by panels, so the button still reacts to an event that another kind of
    // window has handled.
    const bool unhandled = event->panelHandledCount == 0;
    switch (event->type) {
    case EVENT_MOUSE_DOWN:
        if (unhandled && mouse->buttons == MOUSE_LEFT && inside) {
            // The press only arms the button. The switch waits for the release, so the user can
            // still back out by moving away.
            armed_ = true;
            return true;
        }
        return false;
    case EVENT_MOUSE_UP:
        // The flag is required so that a press begun elsewhere and released over the button does
        // not switch it.
        if (unhandled && mouse->buttons == MOUSE_LEFT && armed_ && inside) {
            armed_ = false;
            toggle();
            return true;
        }
        return false;
    case EVENT_MOUSE_MOVE:
        if (armed_ && !inside) armed_ = false;
        return false;
    default:
        return false;
    }
}

}  // namespace ovo
