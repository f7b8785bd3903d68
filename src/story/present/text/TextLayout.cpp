/*
 * Lays story text out on a TextGrid in cells of up to two bytes, breaking lines by Japanese
 * punctuation rules. WalkText moves the grid cursor over a text for both drawing and measuring:
 * TextDrawString runs it on the window itself, LayoutTextLine on a copy. After each cell
 * GridAdvance moves on, then BreakAfterCell looks at the text that follows and decides whether
 * GridNewLine comes next. The typewriter calls these helpers in the same order, so changing them
 * alters typed and measured text together.
 */
#include "story/present/text/TextLayout.h"

#include <algorithm>

#include "graphics/CDrawRect.h"
#include "graphics/VirtualScreen.h"
#include "platform/Sjis.h"
#include "savedata/Settings.h"
#include "story/present/window/MsgPlate.h"
#include "story/present/window/MsgWindowDraw.h"
#include "story/present/text/TextState.h"
#include "story/present/window/MsgTexts.h"
#include "story/script/ScriptTables.h"

namespace {
unsigned char At(std::string_view s, size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0; }
bool IsEscape(unsigned char c) { return c == '\\' || c == '@'; }
bool IsLetter(unsigned char c, char lower) { return c == static_cast<unsigned char>(lower) || c + 32 == static_cast<unsigned char>(lower); }
}  // namespace

uint32_t CellCode(std::string_view text, size_t at) { return static_cast<uint32_t>(At(text, at)) << 8 | At(text, at + 1); }

// In this range odd codes open and even ones close: 0x8175 (「) is odd, its partner 0x8176 (」)
// even.
bool IsOpeningBracket(uint32_t c) { return c >= 0x8165 && c <= 0x817B && (c & 1); }

bool IsClosingPunct(uint32_t c) {
    return (c >= 0x8101 && c <= 0x814F) || (c >= 0x8150 && c <= 0x817A && !(c & 1));
}

bool IsCondHanging(uint32_t c) {
    switch (c) {
        case 0x8158: case 0x815B: case 0x8163: case 0x82E5: case 0x82C1: case 0x82EC:
        case 0x838E: case 0x8395: case 0x8396: case 0x8362:
            return true;
        default:
            break;
    }
    // Small kana alternate with their full-size forms, so parity picks them out: 0x829F (ぁ) hangs,
    // 0x82A0 (あ) does not.
    if (c >= 0x829F && c <= 0x82A7) return c & 1;
    if (c >= 0x82E1 && c <= 0x82E3) return c & 1;
    if (c >= 0x8340 && c <= 0x8348) return !(c & 1);
    if (c >= 0x8383 && c <= 0x8387) return c & 1;
    return false;
}

int QuoteDelta(uint32_t c) {
    if (c == 0x8175 || c == 0x8177 || c == 0x8169) return 1;
    if (c == 0x8176 || c == 0x8178 || c == 0x816A) return -1;
    return 0;
}

int ColumnStep(const TextGrid& g) { return g_nFontWidth + g.m_nColumnGap; }
int LineStep(const TextGrid& g) { return g_nFontHeight + g.m_nLineGap; }

void GridNewLine(TextGrid& g, bool wrap) {
    g.m_nCursorX = g.m_nOriginX;
    g.m_nCurColumn = 0;
    g.m_nCursorY = static_cast<int16_t>(g.m_nCursorY + LineStep(g));
    g.m_nCurLine = static_cast<int8_t>(g.m_nCurLine + 1);
    if (wrap && g.m_nCurLine >= g.m_nLines) {
        g.m_nCursorY = g.m_nOriginY;
        g.m_nCurLine = 0;
    }
}

void GridAdvance(TextGrid& g) {
    g.m_nCurColumn = static_cast<int8_t>(g.m_nCurColumn + 1);
    g.m_nCursorX = static_cast<int16_t>(g.m_nCursorX + ColumnStep(g));
}

// Expects m_nCurColumn already advanced: it equals m_nColumns when the row is full and is one more
// after a hanging cell. With 20 columns, 。 after a full row is let through at 20, and the next
// check sees 21.
bool BreakAfterCell(const TextGrid& g, std::string_view rest) {
    const int col = g.m_nCurColumn, count = g.m_nColumns;
    const uint32_t next = CellCode(rest, 0), next2 = CellCode(rest, 2);
    if (col < count) return col == count - 1 && IsOpeningBracket(next);
    // The coming \n breaks the line itself; breaking here too would leave an empty row.
    if (At(rest, 0) == '\\' && IsLetter(At(rest, 1), 'n')) return false;
    if (At(rest, 0) == 0) return false;
    if (At(rest, 0) == '@' && col == count) return false;
    if (IsClosingPunct(next) && col == count) return false;
    // Before a lower-case \n the cell hangs whatever the column. Otherwise it hangs only from a
    // full row and without closing punctuation behind it, which would need a second hanging cell:
    // っ。 moves to the next row as a pair.
    if (IsCondHanging(next) && ((At(rest, 2) == '\\' && At(rest, 3) == 'n') || (!IsClosingPunct(next2) && col == count)))
        return false;
    return true;
}

std::string_view VoiceIdAt(std::string_view rest, bool forDraw) {
    size_t n = 0;
    while (n < 16 && n < rest.size()) {
        const unsigned char c = At(rest, n);
        if (c == 0 || platform::IsStoryLead(c) || IsEscape(c)) break;
        if (forDraw && (c == '\r' || c == '\n' || c == '[')) break;
        ++n;
    }
    return rest.substr(0, n);
}

namespace {

// The walk shared by drawing and measuring.
enum class Walk { kDraw, kMeasure };

template <typename CellFn>
void WalkText(TextGrid& g, std::string_view text, Walk mode, bool* laidOut, CellFn&& drawCell) {
    const bool measure = mode == Walk::kMeasure;
    bool lastWasBreak = false;
    auto newLine = [&] {
        GridNewLine(g, !measure);
        lastWasBreak = true;
        if (laidOut) *laidOut = true;
    };
    auto cell = [&](size_t& i, size_t len) {
        // Drawing precedes the advance because the cursor still marks this cell's place. i moves
        // before BreakAfterCell, which needs the text after the cell, and lastWasBreak is cleared
        // before newLine may set it again.
        drawCell(g, text.substr(i, len));
        i += len;
        GridAdvance(g);
        lastWasBreak = false;
        if (laidOut) *laidOut = true;
        if (BreakAfterCell(g, text.substr(i))) newLine();
    };
    auto finish = [&] {
        if (!measure) return;
        g.m_nCurColumn = 0;
        g.m_nCursorX = g.m_nOriginX;
        // A break at the very end opened a row with nothing on it, so the row number steps back:
        // one row of text and \n gives 0, not 1.
        if (g.m_nCurLine < g.m_nLines && lastWasBreak) g.m_nCurLine = static_cast<int8_t>(g.m_nCurLine - 1);
        if (g.m_nCurLine >= g.m_nLines) {
            g.m_nCursorY = g.m_nOriginY;
            g.m_nCurLine = 0;
        }
    };
    size_t i = 0;
    while (i < text.size() && text[i] != '\0') {
        const unsigned char c = At(text, i);
        if (measure && c == '[') {
            // The speaker tag takes the first row.
            const size_t close = text.find(']', i);
            i = close == std::string_view::npos ? text.size() : close + 1;
            g.m_nCurColumn = 0;
            g.m_nCurLine = 1;
            g.m_nCursorX = g.m_nOriginX;
            g.m_nCursorY = static_cast<int16_t>(g.m_nCursorY + LineStep(g));
            continue;
        }
        if (IsEscape(c)) {
            const unsigned char e = At(text, i + 1);
            if (IsLetter(e, 'n')) {
                i += 2;
                newLine();
            } else if (IsLetter(e, 'c')) {
                std::string_view id = VoiceIdAt(text.substr(i + 2), true);
                if (measure) SetBacklogVoiceName(id);
                i += 2 + id.size();
            } else if (IsLetter(e, 'f')) {
                // Measuring ends at \f, so later text does not count; drawing steps over the code
                // and goes on.
                if (measure) break;
                i += 2;
            } else if (IsLetter(e, 'i') || IsLetter(e, 'p')) {
                i += 2;
            } else if (e >= '0' && e <= '9') {
                cell(i, 2);
            } else {
                ++i;  // the escape character is dropped
            }
            continue;
        }
        cell(i, At(text, i + 1) != 0 ? 2 : 1);  // two bytes a cell, one at the very end
    }
    finish();
}

}  // namespace

void TextDrawString(MessageWindow& window, std::string_view text) {
    // g is the window's own grid, not a copy: TextDrawGlyph reads the cursor that the walk moves
    // through g.
    TextGrid& g = window;
    WalkText(g, text, Walk::kDraw, nullptr, [&](const TextGrid&, std::string_view c) { TextDrawGlyph(window, c); });
}

TextGrid LayoutTextLine(const TextGrid& window, std::string_view text, bool* laidOut) {
    TextGrid g = window;
    if (laidOut) *laidOut = false;
    WalkText(g, text, Walk::kMeasure, laidOut, [](const TextGrid&, std::string_view) {});
    return g;
}

void DrawSpeakerName(MessageWindow& w, std::string_view name, CDrawRect* dirty, int resetY, int plate) {
    name = name.substr(0, name.find('\0'));
    w.m_nCurColumn = 0;
    w.m_nCurLine = 0;
    w.m_nCursorX = w.m_nOriginX;
    if (resetY == 1) w.m_nCursorY = w.m_nOriginY;
    if (w.m_nState == WND_HIDDEN) {
        w.m_nState = WND_SHOWN;
        RedrawMessageWindow(w, kScreenScene, 1);
    }
    const int colStep = ColumnStep(w);
    if (plate) {
        // The plate shows only under a name; it is drawn afresh under each one.
        if (g_nTextMode != 2) DrawNamePlate(w, g_pvsScreen, g_pvsScene);
        int x = w.m_nX + kPlateOffsetX + colStep;
        // Centres the outlined glyph on the plate: with a plate 40 high, font height 24 and
        // outline 2, y is 64 + 20 - 13 = 71 below the window's top.
        const int y = w.m_nY + 64 + MsgPlateHeight() / 2 - (OutlineWidth() + g_nFontHeight) / 2;
        for (size_t i = 0; i < name.size();) {
            size_t n = SjisCharLen(name.substr(i));
            TextDrawGlyphAt(x, y, name.substr(i, n));
            x += colStep;
            i += n;
        }
        // A name on the plate uses no text row. The typewriter moves one line down after this
        // call, so stepping up here puts its text on the origin row when resetY is 1.
        w.m_nCursorY = static_cast<int16_t>(w.m_nCursorY - LineStep(w));
        w.m_nCurLine = -1;
        if (dirty) {
            const int px = w.m_nX + kPlateOffsetX, py = w.m_nY + kPlateOffsetY;
            dirty->AddRect(px, py, px, py, MsgPlateWidth(), MsgPlateHeight());
        }
        return;
    }
    std::string inline_name = std::string(kNameOpen) + std::string(name) + kNameClose;
    TextDrawString(w, inline_name);
    if (dirty) {
        const int x = w.m_nX + w.m_nOriginX, y = w.m_nY + w.m_nOriginY;
        dirty->AddRect(x, y, x, y, w.m_nColumns * colStep, LineStep(w));
    }
}
