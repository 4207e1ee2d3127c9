/*
 * Paints text and full-screen quads for the rules in a 640 x 480 virtual screen. Apart from
 * drawResultText, which sets up that screen itself, the helpers rely on the caller's matrices.
 */
#include "zorvan/rule/RuleDraw.h"

#include <GL/glew.h>

#include "ovo/App.h"
#include "ovo/Draw.h"
#include "ulk/MatrixSaver.h"
#include "zorvan/core/GameFunctions.h"

namespace zorvan {
namespace rule {

void drawDefaultText(const std::wstring& text, const ovo::Rect& rect, int align) {
    ovo::App* app = ovo::getApp();
    if (!app) return;
    if (ovo::Font* font = app->getDefaultFont()) ovo::drawText(font, text, rect, align);
}

// The rectangle is 640 wide and starts at x, so x 10 spans 10 to 650.
void drawScreenText(const std::wstring& text, float x, float y) {
    drawDefaultText(text, ovo::Rect(x + 640, x, y, y + 480), 1);
}

void drawScreenVeil(const ulk::vector4& color) {
    glColor4f(color.x, color.y, color.z, color.w);
    // One unit of overhang on each side leaves no uncovered edge.
    drawScreenQuad(ulk::vector2(0, 0), ulk::vector2(1, 1), ulk::vector2(-1, -1), ulk::vector2(641, 481));
    glColor4f(1, 1, 1, 1);
}

void drawResultText(const std::wstring& text, const ovo::Rect& rect) {
    ulk::ScreenMatrixSaver saver(640, 480);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    drawDefaultText(text, rect, 1);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace rule
}  // namespace zorvan
