/*
 * Fills and frames its area, and posts a resize event once the base class has been given the new
 * size.
 */
#include "ovo/Panel.h"

#include <GL/glew.h>

#include "ovo/Draw.h"

namespace ovo {

Panel::Panel(Window* parent, const ulk::vector2& position, const ulk::vector2& size, const std::wstring& text, int id)
    : Window(parent, position, size, text, id) {}

void Panel::draw() {
    const Rect local = getLocalRect();
    glColor4fv(&getBackgroundColor().x);
    drawRect(local);
    glColor4fv(&getBorderColor().x);
    drawRectFrame(local);
    glColor4f(1, 1, 1, 1);
}

void Panel::setSize(const ulk::vector2& size) {
    // Copied before the base call so the change can still be computed: growing from width 100 to
    // 120 reports 20.
    const ulk::vector2 old = getSize();
    Window::setSize(size);
    postEvent(new ResizeEvent(EVENT_PANEL_RESIZED, this, getParent(), size, size - old));
}

}  // namespace ovo
