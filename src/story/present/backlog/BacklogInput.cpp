/*
 * Turns mouse input on the open backlog into actions. A press only shows a button's pressed cell;
 * the click runs the action, or replays a voiced entry when no button acted; a move updates the
 * hover cells and redraws the page when another entry is lit. The paging buttons post wheel steps,
 * so they take the same path as the mouse wheel. g_WaitState tells whether the backlog is open and
 * is read again after an action, which may have closed it.
 */
#include "graphics/VirtualScreen.h"
#include "story/present/backlog/BacklogRecord.h"
#include "story/present/backlog/BacklogView.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgWindowDraw.h"
#include "story/script/ScriptModes.h"
#include "story/script/WaitState.h"

namespace {

bool Cursor(int& x, int& y) { return MsgInputSeam().MousePos(x, y); }

// The right click (MsgOnRButtonClick): skip mode ends, or else the open backlog closes.
void RightClick() {
    if (g_nSkipState == SKIP_MODE) {
        g_nSkipState = SKIP_NORMAL;
        return;
    }
    if (g_WaitState == PND_BACKLOG) BacklogLeave();
}

struct ButtonBox {
    int x, y, w, cellH;
};

ButtonBox BoxOf(const WindowButton& b) {
    const int wx = g_apBacklogWindow ? g_apBacklogWindow->m_nX : 0;
    const int wy = g_apBacklogWindow ? g_apBacklogWindow->m_nY : 0;
    // The image holds three cells one above the other, so a height of 90 gives cells of 30.
    return {wx + b.m_BtnImage.x, wy + b.m_BtnImage.y, b.m_BtnImage.width, b.m_BtnImage.height / 3};
}

// Strictly inside the button's first cell.
bool Hit(const WindowButton& b, int cx, int cy) {
    const ButtonBox box = BoxOf(b);
    // The edges do not count: a box at x 10 with width 5 is hit from 11 to 14.
    return box.x < cx && cx < box.x + box.w && box.y < cy && cy < box.y + box.cellH;
}

void DrawButton(const WindowButton& b, int cell) {
    const ButtonBox box = BoxOf(b);
    DrawWindowPart(b.m_BtnImage, box.x, box.y, cell, 2, g_pvsScreen, g_pvsScene);
    MsgPublish(box.x, box.y, box.w, box.cellH);
}

bool Named(const WindowButton& b) { return !b.m_BtnImage.Name().empty(); }

void RunAction(int index) {
    switch (index) {
        case BL_BCK:
            MsgLineSeam().WaitFrames(4);
            MsgFrameSeam().PostWheel(kWheelUp);
            break;
        case BL_FWD:
            MsgLineSeam().WaitFrames(4);
            MsgFrameSeam().PostWheel(kWheelDown);
            break;
        case BL_TOP: BacklogOnNavigate(kNavBacklogFirst); break;
        case BL_BTM: BacklogOnNavigate(kNavBacklogLast); break;
        // This shares the right click's order: during skip mode the button only ends the skipping,
        // and the backlog stays open.
        case BL_EXT: RightClick(); break;
        default: break;
    }
}

bool StrictlyInside(const BacklogRecord& r, int x, int y) {
    return x > r.left && x < r.right && y > r.top && y < r.bottom;
}

// Index within the displayed page of the voiced entry under the cursor, or -1.
int VoicedEntryUnderCursor() {
    int cx = 0, cy = 0;
    if (!Cursor(cx, cy)) return -1;
    // Records without a voice are counted too, as in BacklogDrawPage, so that the result can be
    // compared with g_nBacklogHover.
    int index = 0;
    for (ScriptNode* node = g_pBacklogPage; node; node = node->m_pNext, ++index) {
        const BacklogRecord r = BacklogRecordOf(node);
        if (!r.Voice().empty() && StrictlyInside(r, cx, cy)) return index;
        if (IsPageEnd(node)) break;
    }
    return -1;
}

}  // namespace

// Returns 1 only when a click ran an action; a press returns 0 even on a button.
int BacklogButtonClick(int pressOnly) {
    int cx = 0, cy = 0;
    const bool cursor = Cursor(cx, cy);
    int acted = 0;
    for (int i = 0; cursor && i < static_cast<int>(g_apBacklogButton.size()); ++i) {
        WindowButton& b = g_apBacklogButton[static_cast<size_t>(i)];
        if (!Named(b) || !Hit(b, cx, cy)) continue;
        b.m_BtnImage.currentCell = 2;
        DrawButton(b, 2);
        // The button keeps cell 2 after the press; the click that follows resets it.
        if (pressOnly) return 0;
        RunAction(i);
        acted = 1;
        break;
    }
    if (pressOnly) return 0;
    // Each named button is reset, not just the one clicked, because the mouse may have been
    // released away from the button that was pressed.
    for (auto& b : g_apBacklogButton) {
        if (!Named(b)) continue;
        b.m_BtnImage.currentCell = 0;
        // A button left on the picture loses its pressed look; after closing it is gone.
        if (g_WaitState == PND_BACKLOG) DrawButton(b, 0);
    }
    return acted;
}

void BacklogVoiceClick() {
    int cx = 0, cy = 0;
    if (!Cursor(cx, cy)) return;
    for (ScriptNode* node = g_pBacklogPage; node; node = node->m_pNext) {
        const BacklogRecord r = BacklogRecordOf(node);
        if (!r.Voice().empty() && StrictlyInside(r, cx, cy)) MsgSoundSeam().PlayVoice(r.Voice());
        if (IsPageEnd(node)) break;
    }
}

void BacklogHover() {
    // The redraw itself stores the new index, so an unchanged cursor position causes no further
    // redraw.
    if (VoicedEntryUnderCursor() != g_nBacklogHover) BacklogDrawPage();
}

void BacklogOnPress() {
    if (g_WaitState == PND_BACKLOG) BacklogButtonClick(1);
}

void BacklogOnClick() {
    if (g_WaitState != PND_BACKLOG) return;
    if (BacklogButtonClick(0) == 0 && g_WaitState == PND_BACKLOG) BacklogVoiceClick();
}

void BacklogOnMouseMove() {
    if (g_WaitState != PND_BACKLOG) return;
    int cx = 0, cy = 0;
    if (!Cursor(cx, cy)) return;
    for (auto& b : g_apBacklogButton) {
        // A pressed button keeps its look while the mouse moves, even when the cursor leaves it.
        if (!Named(b) || b.m_BtnImage.currentCell == 2) continue;
        const int8_t state = Hit(b, cx, cy) ? 1 : 0;
        // Only a change of cell is drawn and published, which keeps most mouse moves cheap.
        if (state == b.m_BtnImage.currentCell) continue;
        b.m_BtnImage.currentCell = state;
        DrawButton(b, state);
    }
    BacklogHover();
}
