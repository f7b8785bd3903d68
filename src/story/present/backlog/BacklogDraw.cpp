/*
 * Draws the backlog page that starts at g_pBacklogPage. BacklogDrawPage tints the scene onto the
 * screen, draws the frame, lays the records up to the page end into the backlog window's text
 * grid, adds the buttons and then publishes the window's area. It borrows the global text colours
 * for the entries, and it records the lit entry in g_nBacklogHover, which the mouse handling
 * compares with the cursor to decide on a redraw.
 */
#include <algorithm>

#include "graphics/VirtualScreen.h"
#include "graphics/engine/EngineBlit.h"
#include "graphics/engine/ScreenRect.h"
#include "story/present/backlog/BacklogRecord.h"
#include "story/present/backlog/BacklogView.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/window/MsgWindowDraw.h"
#include "story/present/text/TextLayout.h"
#include "story/present/text/TextState.h"

namespace {

// Entry colours (0x00BBGGRR): cyan for plain entries, light green for voiced ones, yellow for
// the voiced one under the cursor.
constexpr COLORREF kEntryColour = 0xFFFF00;
constexpr COLORREF kVoicedColour = 0x80FF80;
constexpr COLORREF kVoicedLitColour = 0x00FFFF;

std::span<uint8_t> Pixels(VirtualScreen* vs) {
    if (!vs || !vs->pixels) return {};
    return {vs->pixels, kScreenBytes};
}

// The tinted copy of the scene layer under the backlog.
void TintFromScene(const MessageWindow& w) {
    if (w.m_rcTint[2] <= 0 || w.m_rcTint[3] <= 0) return;
    const double k = w.m_nTintLevel / 100.0;
    int offset[3];
    // The offsets only darken: a colour part of 255 changes nothing, while 55 at tint level 50
    // gives -(200 * 0.5) = -100.
    for (int i = 0; i < 3; ++i) offset[i] = -static_cast<int>((255 - w.m_crColor[i]) * k);
    const int x = w.m_nX + w.m_rcTint[0], y = w.m_nY + w.m_rcTint[1];
    // The right and bottom edges belong to the rectangle, hence the minus one: x 10 with width 5
    // covers 10 to 14.
    ScreenRectLTRB rect{x, y, x + w.m_rcTint[2] - 1, y + w.m_rcTint[3] - 1};
    if (Pixels(g_pvsScreen).empty() || Pixels(g_pvsScene).empty()) return;
    OffsetRectColours(rect, Pixels(g_pvsScreen), Pixels(g_pvsScene), offset[0], offset[1], offset[2]);
}

void DrawFrame(const MessageWindow& w) {
    if (!w.HasFrame()) return;
    const int x = w.m_nX + w.m_Frame.x, y = w.m_nY + w.m_Frame.y;
    MsgSceneSeam().DrawSprite(w.m_Frame, 0, 1, x, y, g_pvsScreen, 255, nullptr);
}

bool StrictlyInside(const BacklogRecord& r, int x, int y) {
    return x > r.left && x < r.right && y > r.top && y < r.bottom;
}

void DrawEntry(MessageWindow& w, std::string_view text) {
    if (!text.empty() && text[0] == '[') {
        // The speaker's name stands inline on a line of its own.
        size_t i = 1;
        while (i < text.size() && text[i] != ']') i += SjisCharLen(text.substr(i));
        // For "[AB]C" i stops at 3, the name is "AB" and "C" remains. Without a closing bracket
        // the whole rest is the name and the remaining text is empty.
        DrawSpeakerName(w, text.substr(1, std::min(i, text.size()) - 1), nullptr, 0, 0);
        w.m_nCurColumn = 0;
        w.m_nCurLine = 1;
        w.m_nCursorX = w.m_nOriginX;
        w.m_nCursorY = static_cast<int16_t>(w.m_nCursorY + LineStep(w));
        text = text.substr(std::min(i + 1, text.size()));
    }
    TextDrawString(w, text);
}

}  // namespace

void BacklogDrawPage() {
    if (!g_apBacklogWindow) MsgCreateBacklogWindow();
    MessageWindow& w = *g_apBacklogWindow;
    TintFromScene(w);
    DrawFrame(w);
    w.m_nState = WND_SHOWN;
    w.m_nCursorX = w.m_nOriginX;
    w.m_nCursorY = w.m_nOriginY;
    w.m_nCurColumn = 0;
    w.m_nCurLine = 0;

    int cx = 0, cy = 0;
    bool cursor = false;
    cursor = MsgInputSeam().MousePos(cx, cy);
    const COLORREF savedFill = g_crTextFill, savedOutline = g_crTextOutline;
    g_nBacklogHover = -1;
    int index = 0;
    for (ScriptNode* node = g_pBacklogPage; node; node = node->m_pNext, ++index) {
        const BacklogRecord r = BacklogRecordOf(node);
        const std::string_view text = BacklogText(node);
        const bool last = IsPageEnd(node);
        g_crTextOutline = savedOutline & 0xFF000000u;  // the width kept, in black
        g_crTextFill = kEntryColour;
        if (!r.Voice().empty()) {
            if (cursor && StrictlyInside(r, cx, cy)) {
                g_crTextFill = kVoicedLitColour;
                g_nBacklogHover = index;
            } else {
                g_crTextFill = kVoicedColour;
            }
        }
        DrawEntry(w, text);
        // Outside mode 2 entries stand two line breaks apart, matching the two lines
        // AddBacklogEntry adds when it measures an entry.
        if (!last && r.textMode != 2) {
            GridNewLine(w);
            GridNewLine(w);
        }
        if (text.empty()) GridNewLine(w);
        // An entry that leaves the grid in mid-line gets a line break before the next one, unless
        // its text ends with the code i.
        if (!last && w.m_nCurColumn != 0 && !EndsWithCode(text, 'i')) GridNewLine(w);
        // The list may go on after the page end, with records that belong to the next page.
        if (last) break;
    }
    // The message windows draw with the same two globals, so the entry colours must not stay
    // behind.
    g_crTextFill = savedFill;
    g_crTextOutline = savedOutline;

    for (const auto& b : g_apBacklogButton) {
        if (b.m_BtnImage.Name().empty()) continue;
        // A full redraw knows only the plain and the hover cell; a button still marked as pressed
        // (2) is drawn with cell 0.
        const int cell = b.m_BtnImage.currentCell == 1 ? 1 : 0;
        DrawWindowPart(b.m_BtnImage, w.m_nX + b.m_BtnImage.x, w.m_nY + b.m_BtnImage.y, cell, 2, g_pvsScreen, g_pvsScene);
    }
    MsgPublish(w.m_nX, w.m_nY, w.m_nWidth, w.m_nHeight);
}
