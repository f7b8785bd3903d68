/*
 * Lays out four labelled commands once, draws them into the caller's pixels with a small built-in
 * font, and maps a point back to a command id. HitTest and Render both use the edges stored by the
 * constructor, so what is drawn and what is clickable agree. Changes of hover or enabling raise a
 * flag that tells the caller to render again.
 */
#include "platform/MenuBar.h"

#include <array>

namespace platform {

namespace {

constexpr int kScale = 2;
constexpr int kCharW = 6 * kScale;  // 5 columns and a gap

struct Glyph {
    char c;
    std::array<uint8_t, 7> rows;  // bits 4..0, left to right
};

// Holds just the letters the four labels use. Another character finds no glyph and leaves a blank
// cell, so a new label may need new entries.
constexpr Glyph kGlyphs[] = {
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}}, {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}}, {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}}, {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
};

const Glyph* FindGlyph(char c) {
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

void FillRect(std::span<uint8_t> px, int width, int pitch, Rect r, uint32_t bgra) {
    // Clipping to the bar keeps negative or oversized coordinates out of the offset arithmetic;
    // the size test below covers a buffer that is too short.
    r = Intersect(r, {0, 0, width, kMenuBarHeight});
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const size_t o = static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x) * 4;
            if (o + 4 > px.size()) return;
            // Low byte first gives B, G, R, A in memory: 0xFFD8C8B0 is stored as B0, C8, D8, FF.
            px[o] = static_cast<uint8_t>(bgra);
            px[o + 1] = static_cast<uint8_t>(bgra >> 8);
            px[o + 2] = static_cast<uint8_t>(bgra >> 16);
            px[o + 3] = static_cast<uint8_t>(bgra >> 24);
        }
}

}  // namespace

CMenuBar::CMenuBar() {
    // Two groups as on the desktop menu: the game (back to title, exit), then help (version, web site).
    const std::pair<int, const char*> items[] = {
        {IDM_BACK_TO_TITLE, "TITLE"}, {IDM_EXIT, "EXIT"}, {IDM_VERSION, "VERSION"}, {IDM_WEB_SITE, "WEB"}};
    int x = 4;
    for (const auto& [id, label] : items) {
        // Twelve pixels a letter plus 16 of padding: TITLE is 76 wide at 4, EXIT 64 at 80. The
        // group gap then puts VERSION at 160 and WEB at 260.
        const int w = static_cast<int>(std::string_view(label).size()) * kCharW + 16;
        m_items.push_back({id, label, true, x, w});
        x += w + (id == IDM_EXIT ? 16 : 0);
    }
}

int CMenuBar::HitTest(Point p) const {
    if (p.y < 0 || p.y >= kMenuBarHeight) return 0;
    // The right edge is exclusive, so x = 80 belongs to EXIT alone; the gap from 144 to 159 gives
    // 0.
    for (const Item& it : m_items)
        if (p.x >= it.x && p.x < it.x + it.w) return it.enabled ? it.id : 0;
    return 0;
}

void CMenuBar::EnableItem(int id, bool enabled) {
    for (Item& it : m_items)
        if (it.id == id && it.enabled != enabled) {
            it.enabled = enabled;
            m_changed = true;
        }
}

bool CMenuBar::IsEnabled(int id) const {
    for (const Item& it : m_items)
        if (it.id == id) return it.enabled;
    return false;
}

void CMenuBar::Render(std::span<uint8_t> px, int width, int pitch) const {
    FillRect(px, width, pitch, {0, 0, width, kMenuBarHeight}, 0xFFF0F0F0u);
    FillRect(px, width, pitch, {0, kMenuBarHeight - 1, width, kMenuBarHeight}, 0xFFA0A0A0u);
    for (const Item& it : m_items) {
        // Stops short of the bottom line drawn above, so the highlight leaves it whole. The
        // initial hover id 0 matches no item.
        if (it.id == m_hover && it.enabled) FillRect(px, width, pitch, {it.x, 1, it.x + it.w, kMenuBarHeight - 2}, 0xFFD8C8B0u);
        const uint32_t ink = it.enabled ? 0xFF000000u : 0xFFA0A0A0u;
        // Half of the 16 pixels of padding goes before the text.
        int cx = it.x + 8;
        for (char c : it.label) {
            if (const Glyph* g = FindGlyph(c))
                for (int row = 0; row < 7; ++row)
                    for (int col = 0; col < 5; ++col)
                        if (g->rows[static_cast<size_t>(row)] & (0x10 >> col))
                            FillRect(px, width, pitch,
                                     Rect::FromXYWH(cx + col * kScale, 3 + row * kScale, kScale, kScale), ink);
            cx += kCharW;
        }
    }
}

}  // namespace platform
