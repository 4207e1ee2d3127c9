/*
 * Lays out and draws text in immediate-mode OpenGL, along with lines, frames and quads, with y
 * growing downwards. breakLine decides where a line ends; layoutText and drawText both step
 * through the text with it under the same stop rules, so a change to one loop must be made in the
 * other. textOrigin gives the first pen position. drawText moves the modelview matrix and loads a
 * saved copy back at the end.
 */
#include "ovo/Draw.h"

#include <FTGL/ftgl.h>

#include "ovo/Font.h"

namespace ovo {

namespace {

// Reused by every call so that drawing text allocates only when a line is
// longer than any before (main thread only).
std::wstring lineBuffer;

// The substitute is built from the text width and font size alone, so none of the given edges
// carry over to it.
Rect effectiveRect(const Font& font, const std::wstring& text, const Rect& rect) {
    if (rect.right - rect.left == 0) {
        return Rect(font.getTextWidth(text), 0, static_cast<float>(font.getSize()), 0);
    }
    return rect;
}

}  // namespace

// Wraps between characters, not words. A newline or 0 is left out of the line but stepped over:
// for L"ab\ncd" from 0 it returns 2 and sets *next to 3. When the width runs out both are the same
// index, equal to start if even the first character is too wide, so a loop must stop there.
size_t breakLine(const Font& font, const std::wstring& text, size_t start, float maxWidth, size_t* next) {
    size_t i = start;
    float lineWidth = 0;
    while (i < text.size()) {
        const wchar_t c = text[i];
        if (c == L'\n' || c == 0) {
            *next = i + 1;
            return i;
        }
        const float w = font.getCharWidth(c);
        if (lineWidth + w > maxWidth) break;
        lineWidth += w;
        ++i;
    }
    *next = i;
    return i;
}

std::vector<std::wstring> layoutText(const Font& font, const std::wstring& text, const Rect& rect) {
    std::vector<std::wstring> lines;
    if (text.empty()) return lines;
    const Rect r = effectiveRect(font, text, rect);
    const float size = static_cast<float>(font.getSize());
    size_t i = 0;
    float drawnHeight = 0;
    for (;;) {
        const size_t lineStart = i;
        const size_t lineEnd = breakLine(font, text, i, r.right - r.left, &i);
        lines.push_back(text.substr(lineStart, lineEnd - lineStart));
        if (i >= text.size() || i == lineStart) break;
        // The height is checked after a line is added, so the first is always kept and the last
        // may overhang: with size 10 and height 25 the sums 10 and 20 pass and 30 stops, giving
        // three lines.
        drawnHeight += size;
        if (!(drawnHeight <= r.bottom - r.top)) break;
    }
    return lines;
}

ulk::vector2 textOrigin(const Font& font, const std::wstring& text, const Rect& rect, int align) {
    const Rect r = effectiveRect(font, text, rect);
    const float size = static_cast<float>(font.getSize());
    float x = r.left;
    float y = r.top + size;
    // Measured over the whole text, so wrapped lines all start at the one x worked out here.
    const float width = font.getTextWidth(text);
    const float height = font.getTextHeight(text);
    const int vertical = align & 12;
    const int horizontal = align & 3;
    // y already holds the first baseline, so centring adds half the spare height: top 0, bottom
    // 40, size 12 and height 12 give 14 + 12 - 1 = 25.
    if (vertical == ALIGN_VCENTER) {
        y = (r.bottom - r.top - height) * 0.5f + y - 1;
    } else if (vertical == ALIGN_BOTTOM) {
        y = r.bottom - height;
    }
    if (horizontal == ALIGN_HCENTER) {
        x = r.left + (r.right - r.left - width) * 0.5f;
    } else if (horizontal == ALIGN_RIGHT) {
        x = r.right - width;
    }
    return ulk::vector2(x, y);
}

void drawText(Font* font, const std::wstring& text, const Rect& rect, int align) {
    if (!font || !font->getFont() || text.empty()) return;
    const SavedGLMatrix saved = saveGLMatrix(GL_MODELVIEW);
    const Rect r = effectiveRect(*font, text, rect);
    const ulk::vector2 pen = textOrigin(*font, text, rect, align);
    const float size = static_cast<float>(font->getSize());
    const float maxWidth = r.right - r.left;
    const float maxHeight = r.bottom - r.top;

    glEnable(GL_TEXTURE_2D);
    // These act on the current matrix mode, so modelview must be selected on entry. The flip sets
    // glyphs, whose y grows upwards, upright and makes the negative step in the loop move down the
    // screen.
    glTranslatef(pen.x, pen.y, 0);
    glScalef(1, -1, 1);

    size_t i = 0;
    float drawnHeight = 0;
    for (;;) {
        const size_t lineStart = i;
        const size_t lineEnd = breakLine(*font, text, i, maxWidth, &i);
        lineBuffer.assign(text, lineStart, lineEnd - lineStart);
        glPushMatrix();
        font->getFont()->Render(lineBuffer.c_str());
        glPopMatrix();
        lineBuffer.clear();

        if (i >= text.size()) break;
        // A character wider than the rectangle never fits: every further
        // line would be empty, so stop here.
        if (i == lineStart) break;
        drawnHeight += size;
        if (!(drawnHeight <= maxHeight)) break;
        glTranslatef(0, -size, 0);
    }

    // Texturing ends up off and unbound, so a caller drawing a textured quad next must set both
    // again.
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
    restoreGLMatrix(saved);
}

void drawLine(const ulk::vector2& a, const ulk::vector2& b) {
    glBegin(GL_LINES);
    glVertex2f(a.x, a.y);
    glVertex2f(b.x, b.y);
    glEnd();
}

void drawRectFrame(const Rect& rect) {
    glBegin(GL_LINE_LOOP);
    glVertex2f(rect.left, rect.top);
    glVertex2f(rect.right, rect.top);
    glVertex2f(rect.right, rect.bottom);
    glVertex2f(rect.left, rect.bottom);
    glEnd();
}

void drawRect(const Rect& rect) {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex2f(rect.left, rect.bottom);
    glTexCoord2f(1, 1);
    glVertex2f(rect.right, rect.bottom);
    glTexCoord2f(1, 0);
    glVertex2f(rect.right, rect.top);
    glTexCoord2f(0, 0);
    glVertex2f(rect.left, rect.top);
    glEnd();
}

void setColorAlpha(const ulk::vector4& color, float factor) {
    const GLfloat c[4] = {color.x, color.y, color.z, color.w * factor};
    glColor4fv(c);
}

SavedGLMatrix saveGLMatrix(GLenum mode) {
    SavedGLMatrix saved;
    saved.mode = mode;
    GLenum query = GL_MODELVIEW_MATRIX;
    if (mode == GL_PROJECTION) query = GL_PROJECTION_MATRIX;
    if (mode == GL_TEXTURE) query = GL_TEXTURE_MATRIX;
    glGetFloatv(query, saved.matrix);
    return saved;
}

void restoreGLMatrix(const SavedGLMatrix& saved) {
    GLint current = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &current);
    glMatrixMode(saved.mode);
    glLoadMatrixf(saved.matrix);
    glMatrixMode(static_cast<GLenum>(current));
}

}  // namespace ovo
