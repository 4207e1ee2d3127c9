/*
 * Opens an FTGL texture font and measures text from the nominal size alone, without asking FTGL
 * for glyph widths.
 */
#include "ovo/Font.h"

#include <FTGL/ftgl.h>

#include <algorithm>

#include "ovo/Error.h"

namespace ovo {

Font::Font(const std::string& file, int size) : font_(nullptr), size_(size) {
    FTFont* font = new FTTextureFont(file.c_str());
    if (font->Error()) {
        // The destructor does not run when a constructor throws, so the font is deleted here.
        delete font;
        throw InitializeError("Font::Font()");
    }
    // A negative size would become a huge unsigned value, hence the floor of 0.
    font->FaceSize(static_cast<unsigned>(std::max(size, 0)), 72);
    font_ = font;
}

Font::~Font() { delete font_; }

float Font::getTextWidth(const std::wstring& text, size_t count) const {
    const size_t n = std::min(count, text.size());
    float widest = 0;
    float line = 0;
    for (size_t i = 0; i < n; ++i) {
        if (text[i] == L'\n') {
            line = 0;
            continue;
        }
        line += getCharWidth(text[i]);
        widest = std::max(widest, line);
    }
    return widest;
}

float Font::getTextHeight(const std::wstring& text, size_t count) const {
    const size_t n = std::min(count, text.size());
    // Empty text still counts as one line; "ab\ncd" at size 12 gives 24.
    const size_t lines = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + static_cast<long>(n), L'\n'));
    return static_cast<float>(lines) * static_cast<float>(size_);
}

}  // namespace ovo
