#pragma once
#include <GL/glew.h>

#include <string>
#include <vector>

#include "ovo/Rect.h"
#include "ulk/vector.h"

namespace ovo {

class Font;

// Text alignment flags: bits 0-1 horizontal (3 centre, 2 right, else left),
// bits 2-3 vertical (12 centre, 8 bottom, else top).
enum TextAlign : int {
    ALIGN_LEFT = 0,
    ALIGN_HCENTER = 3,
    ALIGN_RIGHT = 2,
    ALIGN_TOP = 0,
    ALIGN_VCENTER = 12,
    ALIGN_BOTTOM = 8,
};

// Places a wide text in the rectangle, wrapping at its width and stopping at
// its height. A rectangle of zero width draws the first line unwrapped.
void drawText(Font* font, const std::wstring& text, const Rect& rect, int align);

// The lines drawText draws, in order.
std::vector<std::wstring> layoutText(const Font& font, const std::wstring& text, const Rect& rect);
// One line from start: returns where it ends; *next is where the following
// line begins (past a newline or 0, or at a character that did not fit).
size_t breakLine(const Font& font, const std::wstring& text, size_t start, float maxWidth, size_t* next);

// Where drawText puts its first pen position (x, first baseline).
ulk::vector2 textOrigin(const Font& font, const std::wstring& text, const Rect& rect, int align);

void drawLine(const ulk::vector2& a, const ulk::vector2& b);
// Line loop through the four corners.
void drawRectFrame(const Rect& rect);
// One textured quad, so a bound texture shows upright; a fill without one.
void drawRect(const Rect& rect);
// glColor4fv of the colour with its alpha times the factor.
void setColorAlpha(const ulk::vector4& color, float factor);

struct SavedGLMatrix {
    GLenum mode;
    GLfloat matrix[16];
};

// mode: GL_MODELVIEW, GL_PROJECTION or GL_TEXTURE.
SavedGLMatrix saveGLMatrix(GLenum mode);
// Loads the matrix into its mode and goes back to the mode that was current.
void restoreGLMatrix(const SavedGLMatrix& saved);

}  // namespace ovo
