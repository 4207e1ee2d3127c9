/*
 * Draws the text in the foreground colour, then sets the GL colour back to white for whatever is
 * drawn next.
 */
#include "ovo/Label.h"

#include <GL/glew.h>

#include "ovo/Draw.h"

namespace ovo {

Label::Label(Window* parent, const ulk::vector2& position, const ulk::vector2& size, const std::wstring& text)
    : Window(parent, position, size, text, 0) {}

void Label::draw() {
    glColor4fv(&getForegroundColor().x);
    drawText(getText(), getLocalRect(), 1);
    glColor4f(1, 1, 1, 1);
}

}  // namespace ovo
