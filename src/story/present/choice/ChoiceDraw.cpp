/*
 * Draws the choices of a selection into the message window and repaints single ones when the
 * highlight moves. The lit choice uses the current text colour and the others grey. MsgDrawChoices
 * draws the whole list, while MsgSetChoiceHighlight restores and publishes just the two rectangles
 * concerned. Both show a hidden window first.
 */
#include "graphics/VirtualScreen.h"
#include "graphics/engine/ScreenRect.h"
#include "story/present/choice/Choices.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/window/MsgWindowDraw.h"
#include "story/present/text/TextLayout.h"
#include "story/present/text/TextState.h"

namespace {

constexpr COLORREF kChoiceGrey = 0xC0C0C0;

bool ValidChoice(int i) { return i >= 0 && i < kChoiceSlots; }

// Draws choice i at its position with the fill colour, line counter line.
void DrawChoiceText(MessageWindow& w, int i, int line, COLORREF colour) {
    const Choice& c = g_aChoice[static_cast<size_t>(i)];
    // The fill colour is lent through the global that the text drawing shares, and is put back
    // afterwards so that later text keeps its own colour.
    const COLORREF saved = g_crTextFill;
    g_crTextFill = colour;
    w.m_nCursorX = c.m_nX;
    w.m_nCursorY = c.m_nY;
    w.m_nCurColumn = 0;
    w.m_nCurLine = static_cast<int8_t>(line);
    TextDrawString(w, c.Text());
    g_crTextFill = saved;
}

// The choice's rectangle restored from the scene layer with the frame part under it, then its
// text drawn again in the colour.
void RepaintChoice(MessageWindow& w, int i, COLORREF colour) {
    int r[4];
    ChoiceScreenRect(w, i, r);
    // The order matters: scene, frame part, then text. Without the restored ground the new text
    // would lie over the old glyphs.
    if (g_pvsScene && g_pvsScreen && g_pvsScene->pixels && g_pvsScreen->pixels)
        CopyScreenRectA({r[0], r[1], r[2], r[3]}, {g_pvsScreen->pixels, kScreenBytes}, {g_pvsScene->pixels, kScreenBytes});
    if (w.HasFrame()) {
        // Turns inclusive edges into a size: left 100 and right 299 give a width of 200.
        const int rect[4] = {r[0], r[1], r[2] - r[0] + 1, r[3] - r[1] + 1};
        RedrawMsgWindowPart(rect, g_pvsScreen);
    }
    DrawChoiceText(w, i, i + 1, colour);
}

void PublishChoice(const MessageWindow& w, int i) {
    int r[4];
    ChoiceScreenRect(w, i, r);
    MsgPublish(r[0], r[1], r[2] - r[0] + 1, r[3] - r[1] + 1);
}

void ShowHiddenWindow(MessageWindow& w, int source, int publish) {
    if (w.m_nState != WND_HIDDEN) return;
    w.m_nState = WND_SHOWN;
    RedrawMessageWindow(w, source, publish);
}

}  // namespace

void ChoiceScreenRect(const MessageWindow& w, int i, int out[4]) {
    // An index outside the table falls back to choice 0, so nothing is read out of bounds.
    const Choice& c = g_aChoice[static_cast<size_t>(ValidChoice(i) ? i : 0)];
    out[0] = w.m_nX + c.m_nX;
    out[1] = w.m_nY + c.m_nY;
    out[2] = out[0] + c.m_nWidth - 1;
    out[3] = out[1] + c.m_nHeight - 1;
}

void MsgDrawChoices(MessageWindow& w, int source, int publish) {
    ShowHiddenWindow(w, source, publish);
    int line = 0;
    const int count = g_nChoiceCount < kChoiceSlots ? g_nChoiceCount : kChoiceSlots;
    for (int i = 0; i < count; ++i) {
        ++line;
        DrawChoiceText(w, i, line, i == g_nChoiceHighlight ? g_crTextFill : kChoiceGrey);
    }
}

void MsgSetChoiceHighlight(MessageWindow& w, int old, int next, int* out) {
    if (w.m_nState == WND_HIDDEN) {
        w.m_nState = WND_SHOWN;
        RedrawMessageWindow(w, kScreenScene, 1);
    }
    // An index outside the table becomes -1, meaning none, so the stored highlight is -1 or a
    // valid slot.
    if (!ValidChoice(old)) old = -1;
    if (!ValidChoice(next)) next = -1;
    // The old choice is greyed before the new one is lit, so if both are the same it ends up lit.
    if (old != -1) {
        RepaintChoice(w, old, kChoiceGrey);
        PublishChoice(w, old);
    }
    if (next != -1) {
        RepaintChoice(w, next, g_crTextFill);
        PublishChoice(w, next);
    }
    g_nChoiceHighlight = next;
    // When the highlight is removed, out keeps its former contents.
    if (out && next != -1) ChoiceScreenRect(w, next, out);
}
