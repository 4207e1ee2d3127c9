/*
 * Renders each byte of a string as a FreeType glyph, keeps copies while tracking the bounds of all
 * ink, then draws the copies into one coverage mask sized from those bounds.
 */
#include "tools/resgen/Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace resgen {

namespace {
// The face goes first, because FT_Done_FreeType also destroys the library's faces and the reverse
// order would free it twice.
struct Library {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    ~Library() {
        if (face) FT_Done_Face(face);
        if (lib) FT_Done_FreeType(lib);
    }
};
}  // namespace

Mask renderText(const std::string& fontPath, const std::string& text, int pixelSize, int spacing, int pad) {
    Library ft;
    if (FT_Init_FreeType(&ft.lib) != 0) throw std::runtime_error("freetype: cannot start");
    if (FT_New_Face(ft.lib, fontPath.c_str(), 0, &ft.face) != 0)
        throw std::runtime_error("cannot open font: " + fontPath);
    FT_Set_Pixel_Sizes(ft.face, 0, FT_UInt(pixelSize));

    // Two passes: measure the ink, then draw it.
    struct Glyph {
        int x, y, w, h;
        std::vector<unsigned char> bits;
    };
    std::vector<Glyph> glyphs;
    int penX = 0;
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (unsigned char c : text) {
        if (FT_Load_Char(ft.face, c, FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot g = ft.face->glyph;
        Glyph out;
        out.x = penX + g->bitmap_left;
        out.y = -g->bitmap_top;
        out.w = int(g->bitmap.width);
        out.h = int(g->bitmap.rows);
        // The next FT_Load_Char reuses the slot's bitmap, so the pixels are copied out here.
        out.bits.resize(size_t(out.w) * out.h);
        for (int r = 0; r < out.h; ++r)
            for (int col = 0; col < out.w; ++col)
                out.bits[size_t(r) * out.w + col] = g->bitmap.buffer[r * g->bitmap.pitch + col];
        // A space has no ink: it leaves the bounds alone but still moves the pen.
        if (out.w > 0 && out.h > 0) {
            minX = std::min(minX, out.x);
            minY = std::min(minY, out.y);
            maxX = std::max(maxX, out.x + out.w);
            maxY = std::max(maxY, out.y + out.h);
        }
        glyphs.push_back(std::move(out));
        // The advance is in 1/64 pixel, so 1290 moves the pen 20 pixels plus spacing.
        penX += int(g->advance.x >> 6) + spacing;
    }
    Mask m;
    if (minX == INT_MAX) return m;
    // Ink from x = 3 up to 43 with pad 2 gives width 44, first ink in column 2.
    m.width = maxX - minX + 2 * pad;
    m.height = maxY - minY + 2 * pad;
    m.v.assign(size_t(m.width) * m.height, 0.0f);
    for (const Glyph& g : glyphs)
        for (int r = 0; r < g.h; ++r)
            for (int col = 0; col < g.w; ++col) {
                int x = g.x - minX + pad + col, y = g.y - minY + pad + r;
                float& dst = m.v[size_t(y) * m.width + x];
                // Where glyph boxes overlap the larger coverage wins, so a later glyph's empty
                // pixels erase nothing.
                dst = std::max(dst, g.bits[size_t(r) * g.w + col] / 255.0f);
            }
    return m;
}

}  // namespace resgen
