#pragma once
#include <string>

#include "ovo/Rect.h"
#include "ulk/vector.h"

namespace zorvan {
namespace rule {

// Text with the application's default font in the current colour; nothing
// without an application or a font.
void drawDefaultText(const std::wstring& text, const ovo::Rect& rect, int align);
// One line at a point of the virtual screen.
void drawScreenText(const std::wstring& text, float x, float y);
// A quad over the whole virtual screen in the colour, then white.
void drawScreenVeil(const ulk::vector4& color);
// The typed text of a result table in the virtual screen: lighting and the
// depth test off meanwhile.
void drawResultText(const std::wstring& text, const ovo::Rect& rect);

}  // namespace rule
}  // namespace zorvan
