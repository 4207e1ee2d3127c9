#pragma once
#include <string>

#include "tools/resgen/Image.h"

namespace resgen {

// Renders an ASCII line with the TrueType font at `fontPath` into a coverage
// mask of exactly `pixelSize` em height per glyph, `spacing` extra pixels
// between letters and `pad` empty pixels around the ink. Throws
// std::runtime_error when the font cannot be opened.
Mask renderText(const std::string& fontPath, const std::string& text, int pixelSize, int spacing, int pad);

}  // namespace resgen
