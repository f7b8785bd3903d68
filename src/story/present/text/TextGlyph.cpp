// Outlined glyph cells on the composed screen.
#include <algorithm>
#include <cstring>

#include "graphics/CAntiFont.h"
#include "graphics/VirtualScreen.h"
#include "platform/Sjis.h"
#include "savedata/Settings.h"
#include "story/present/text/TextLayout.h"
#include "story/present/text/TextState.h"

namespace {

constexpr uint32_t kDashCode = 0x815C;  // "―"

// A COLORREF holds red in its lowest byte, so 0x102030 is stored as 0x30, 0x20, 0x10: red, green,
// blue.
void SetColour(VirtualScreen* vs, COLORREF c) {
    vs->textColour[0] = static_cast<uint8_t>(c & 0xFF);
    vs->textColour[1] = static_cast<uint8_t>(c >> 8 & 0xFF);
    vs->textColour[2] = static_cast<uint8_t>(c >> 16 & 0xFF);
}

// Plain text output without anti-aliasing: the screen font's monochrome glyph in the text
// colour, alpha 0, its cell top at y.
void TextOutMono(VirtualScreen* vs, int x, int y, std::string_view cell) {
    if (!vs->font) return;
    // One glyph shared by all calls and overwritten for each character, so two threads must not
    // draw through here at once.
    static platform::MonoGlyph glyph;
    int penX = x;
    for (size_t i = 0; i < cell.size();) {
        const bool dbl = platform::IsStoryLead(static_cast<unsigned char>(cell[i])) && i + 1 < cell.size();
        const uint32_t c = dbl ? (uint32_t{static_cast<unsigned char>(cell[i])} << 8 | static_cast<unsigned char>(cell[i + 1]))
                               : static_cast<unsigned char>(cell[i]);
        i += dbl ? 2 : 1;
        // A character that fails to render leaves the pen where it is.
        if (!vs->font->RenderMono(c, glyph)) continue;
        // Turns the cell top into the glyph's first row through the baseline: y 100, ascent 20 and
        // glyph.top 18 give 102.
        const int top = y + vs->textMetrics.ascent - glyph.top;
        const int left = penX + glyph.left;
        for (int r = 0; r < glyph.rows; ++r) {
            const int py = top + r;
            if (py < 0 || py >= VirtualScreen::kHeight) continue;
            for (int col = 0; col < glyph.width; ++col) {
                const int px = left + col;
                // Clipped pixel by pixel, so a glyph partly off the screen still shows its visible
                // part.
                if (px < 0 || px >= VirtualScreen::kWidth || !glyph.bits[static_cast<size_t>(r) * glyph.width + col]) continue;
                uint8_t* d = vs->pixels + (static_cast<size_t>(py) * VirtualScreen::kWidth + px) * 4;
                // The screen stores blue first, hence the reversed indices.
                d[0] = vs->textColour[2];
                d[1] = vs->textColour[1];
                d[2] = vs->textColour[0];
                d[3] = 0;
            }
        }
        penX += glyph.advance;
    }
}

void DrawOnce(VirtualScreen* vs, int x, int y, std::string_view cell) {
    if (g_bAntiAlias) VS_DrawGlyph(vs, cell, x, y);
    else TextOutMono(vs, x, y, cell);
}

}  // namespace

void TextDrawGlyphAt(int x, int y, std::string_view cell) {
    VirtualScreen* vs = g_pvsScreen;
    if (!vs || !vs->pixels || cell.empty()) return;
    const int width = OutlineWidth();
    if (width > 0) {
        SetColour(vs, g_crTextOutline & 0xFFFFFF);
        const bool dash = CellCode(cell, 0) == kDashCode;  // "―" keeps its left end clean
        for (int i = 1; i <= width; ++i) {
            const int offsets[8][2] = {{i, i}, {-i, i}, {i, -i}, {-i, -i}, {0, i}, {-i, 0}, {i, 0}, {0, -i}};
            for (const auto& o : offsets) {
                if (dash && o[0] < 0) continue;
                DrawOnce(vs, x + o[0], y + o[1], cell);
            }
        }
    }
    SetColour(vs, g_crTextFill);
    DrawOnce(vs, x, y, cell);
}

void TextDrawGlyph(const MessageWindow& w, std::string_view cell) {
    const int x = w.m_nX + w.m_nCursorX, y = w.m_nY + w.m_nCursorY;
    TextDrawGlyphAt(x, y, cell);
    // "―" spans its whole column step, the gap between columns included, so that "――" is one
    // line: the bar is drawn once more, shifted by the gap and one pixel further, over the soft
    // first column of the next cell's bar.
    if (CellCode(cell, 0) == kDashCode) TextDrawGlyphAt(x + std::max<int>(w.m_nColumnGap, 0) + 1, y, cell);
}
