#pragma once
#include <string>

class FTFont;

namespace ovo {

// An FTGL texture font and its size in pixels. Owned by the application's
// font map; windows hold plain pointers.
class Font {
public:
    // Throws InitializeError("Font::Font()") when the file cannot be opened.
    Font(const std::string& file, int size);
    ~Font();

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    FTFont* getFont() const { return font_; }
    int getSize() const { return size_; }

    // Fixed metrics: a character below 128 is half the size wide (integer
    // division), any other the full size; a newline ends a line. Both look
    // at the first count characters only.
    float getTextWidth(const std::wstring& text, size_t count = std::wstring::npos) const;
    float getTextHeight(const std::wstring& text, size_t count = std::wstring::npos) const;
    // Width of one character.
    float getCharWidth(wchar_t c) const { return static_cast<float>(static_cast<unsigned>(c) < 128 ? size_ / 2 : size_); }

private:
    FTFont* font_;
    int size_;
};

}  // namespace ovo
