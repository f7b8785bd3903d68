/*
 * Turns the cursor's position and clicks into a highlight and a final choice. ChoiceHover lights
 * the choice under the cursor, and MsgChoiceClick takes the lit one: it logs the text, ends the
 * wait, stores the index as the result and clears the window for the next page. The cursor can
 * also be placed on the first choice.
 */
#include <string>

#include "savedata/Settings.h"
#include "story/present/backlog/BacklogEntries.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/choice/Choices.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgWindowDraw.h"
#include "story/present/text/TextState.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptTables.h"
#include "story/script/VarCommands.h"
#include "story/script/WaitState.h"

namespace {

constexpr int kEffectPageEndRedraw = 2;

bool Cursor(int& x, int& y) { return MsgInputSeam().MousePos(x, y); }

bool Inside(const int r[4], int x, int y) { return x >= r[0] && x <= r[2] && y >= r[1] && y <= r[3]; }

// The choice under the cursor, or -1.
int ChoiceUnderCursor(const MessageWindow& w) {
    int x = 0, y = 0;
    if (!Cursor(x, y)) return -1;
    for (int i = 0; i < g_nChoiceCount && i < kChoiceSlots; ++i) {
        int r[4];
        ChoiceScreenRect(w, i, r);
        if (Inside(r, x, y)) return i;
    }
    return -1;
}

}  // namespace

int MsgChoiceClick(MessageWindow& w) {
    const int chosen = g_nChoiceHighlight;
    // The 1 means that no valid choice is lit. A click beside the lit choice and a choice taken
    // both return 0.
    if (chosen < 0 || chosen >= kChoiceSlots || chosen >= g_nChoiceCount) return 1;
    int x = 0, y = 0, r[4];
    ChoiceScreenRect(w, chosen, r);
    // Being lit is not enough, since the cursor may have moved on: the click must fall inside the
    // lit rectangle.
    if (!Cursor(x, y) || !Inside(r, x, y)) return 0;

    // The taken choice is logged as the page of its own.
    PageClear();
    PageAppend(g_aChoice[static_cast<size_t>(chosen)].Text());
    if (g_nTextMode == 2) PageAppend("\\f");
    AddBacklogEntry(PageText());
    PageClear();

    EndWait();
    g_bTextContinues = 0;
    SetRegInt(chosen);
    // With a count of 0 the highlight 0 names no choice, so a second click fails the range test at
    // the top.
    g_nChoiceCount = 0;
    g_nChoiceHighlight = 0;

    w.m_nCursorX = w.m_nOriginX;
    w.m_nCursorY = w.m_nOriginY;
    w.m_nCurColumn = 0;
    w.m_nCurLine = 0;
    RedrawMessageWindow(w, kScreenScene, 1);

    MsgEffectsSeam().EffectSet(kEffectPageEndRedraw, 0);
    SetSpeaker("");
    if (g_nSkipState != SKIP_FORBIDDEN) {
        if (g_bVoiceStopOnClick == 1) MsgSoundSeam().StopVoice();  // MsgStopVoiceOnClick
        // Skipping by SKIP_CTRL goes on past the choice; other skipping ends.
        if (g_nSkipState != SKIP_CTRL) g_nSkipState = SKIP_NORMAL;
    }
    return 0;
}

void PlaceCursorOnFirstChoice() {
    const MessageWindow* w = MsgCurrentWindow();
    if (!w) return;
    const Choice& c = g_aChoice[0];
    // Aims just inside the lower left corner: with a top of 50 and a height of 24, y is 69, while
    // the last row is 73.
    MsgFrameSeam().GlideCursorTo(w->m_nX + c.m_nX + 4, w->m_nY + c.m_nY + c.m_nHeight - 5);
}

void PlaceCursorIfSelecting() {
    if (g_WaitState == PND_SLCT) PlaceCursorOnFirstChoice();
}

int ChoiceOnClick() {
    MessageWindow* w = MsgCurrentWindow();
    if (!w) return 1;
    return MsgChoiceClick(*w);
}

void ChoiceHover() {
    if (g_WaitState != PND_SLCT) return;
    MessageWindow* w = MsgCurrentWindow();
    if (!w || w->m_nState == WND_HIDDEN) return;
    const int under = ChoiceUnderCursor(*w);
    // Nothing is repainted while the cursor stays on the same choice. Moving off all of them
    // passes -1 and greys the lit one.
    if (under == g_nChoiceHighlight) return;
    if (under == -1 && g_nChoiceHighlight == -1) return;
    MsgSetChoiceHighlight(*w, g_nChoiceHighlight, under, nullptr);
}
