/*
 * Turns the navigation codes of the story screen into actions, chosen by what the script is
 * waiting for. Up and down move the choice highlight during a choice wait and step through the
 * script buttons during a button wait; both finish by moving the mouse cursor through
 * SeamStoryInput. The page keys become wheel notches, Home and End open the backlog, and the skip
 * key hands over to MsgSkipAdvance.
 */
#include <algorithm>
#include <vector>

#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/input/MsgInput.h"
#include "story/present/input/MsgInputSeams.h"
#include "story/present/input/MsgInputTexts.h"
#include "graphics/engine/ScriptButtons.h"
#include "story/script/ScriptModes.h"
#include "story/script/WaitState.h"

namespace {

// Without a highlight (-1) either key selects choice 0. The ends do not wrap: with 3 choices, down
// from 2 stays at 2 and up from 0 stays at 0.
void MoveChoiceHighlight(uint32_t code) {
    IStoryInputSeams& seams = SeamStoryInput();
    const int count = seams.ChoiceCount();
    if (count <= 0) return;
    const int old = seams.ChoiceHighlight();
    int next = 0;
    if (old != -1) next = code == NAV_UP ? std::max(0, old - 1) : std::min(count - 1, old + 1);
    int rect[4] = {0, 0, 0, 0};
    seams.SetChoiceHighlight(old, next, rect);
    // The rectangle is left, top, right, bottom, so this point lies 4 pixels inside the lower left
    // corner: (100, 200, 500, 240) gives (104, 236).
    seams.MoveCursor(rect[0] + 4, rect[3] - 4);
}

// The cursor to the previous or next visible script button, around at either end.
void StepScriptButton(uint32_t code) {
    std::vector<const ScriptButton*> visible;
    // Indices below count visible buttons, not slots of g_apScriptButton; the pointers are
    // borrowed for this call.
    for (const auto& b : g_apScriptButton)
        if (b->image.currentCell != ScriptButton::kButtonHidden && b->image.width > 0 && b->image.height > 0)
            visible.push_back(b.get());
    if (visible.empty()) return;
    int x = 0, y = 0;
    const bool cursor = MsgCursor(x, y);
    int under = -1;
    // Without a cursor position the search is skipped and the first visible button becomes the
    // target.
    for (size_t k = 0; cursor && k < visible.size(); ++k)
        if (visible[k]->FirstCellHolds(x, y)) {
            under = static_cast<int>(k);
            break;
        }
    const int n = static_cast<int>(visible.size());
    int target = 0;
    // Adding n before the modulo keeps the value from going negative: with 4 buttons, up from 0
    // gives (0 + 3) % 4 = 3.
    if (under != -1) target = code == NAV_UP ? (under + n - 1) % n : (under + 1) % n;
    const GrpImage& b = visible[static_cast<size_t>(target)]->image;
    // The cursor lands in the middle of the picture's top third, 15 pixels down for a height of
    // 90.
    SeamStoryInput().MoveCursor(b.x + b.width / 2, b.y + b.height / 3 / 2);
}

}  // namespace

void MsgOnNavigate(uint32_t code) {
    switch (code) {
        case NAV_RCLICK:
            MsgOnRButtonClick();
            break;
        case NAV_UP:
        case NAV_DOWN: {
            const MessageWindow* w = MsgCurrentWindow();
            if (!w) return MsgDebugBox(kMsgSlctNoWindow);
            if (w->m_nState == WND_HIDDEN) return;
            if (g_WaitState == PND_SLCT) MoveChoiceHighlight(code);
            else if (g_WaitState == PND_BUTTON) StepScriptButton(code);
            break;
        }
        case NAV_SKIPKEY:
            if (g_nSkipState == SKIP_FORBIDDEN) return;
            // Set before the advance, because MsgSkipAdvance puts the state back to SKIP_NORMAL
            // when the window is hidden.
            g_nSkipState = SKIP_CTRL;
            MsgSkipAdvance();
            break;
        case NAV_PAGEUP:
            SeamStoryInput().PostWheel(kWheelUpNotch);
            break;
        case NAV_PAGEDOWN:
            SeamStoryInput().PostWheel(kWheelDownNotch);
            break;
        case NAV_HOME:
        case NAV_END: {
            const uint32_t s = g_WaitState;
            if (s != PND_PPROMPT && s != PND_FPROMPT && s != PND_SLCT && s != PND_BACKLOG) return;
            const MessageWindow* w = MsgCurrentWindow();
            if (!w || w->m_nState != WND_SHOWN) return;
            SeamStoryInput().BacklogOpenPage(code == NAV_END);
            break;
        }
        default:
            break;
    }
}
