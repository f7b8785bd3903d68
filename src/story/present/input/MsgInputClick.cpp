#include <cstring>

#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/window/MsgState.h"
#include "story/present/input/MsgInput.h"
#include "story/present/input/MsgInputSeams.h"
#include "story/present/input/MsgInputTexts.h"
#include "story/present/window/MsgWindowDraw.h"
#include "story/present/text/TextState.h"
#include "story/present/button/ButtonCommands.h"
#include "story/script/MessageBuffer.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptTables.h"
#include "story/script/ScriptTick.h"
#include "story/script/WaitState.h"

namespace {

// These two waits need the player's decision, so clicks must get through to them even while
// skipping.
bool SelectionOrButtons() { return g_WaitState == PND_SLCT || g_WaitState == PND_BUTTON; }

// The click of a page wait: the window starts an empty page and typing goes on. The emptied
// window is shown at once, as the page end while skipping shows it: what the script does next
// (a sound, a wait) may take a while before anything else is drawn.
void EndPageByClick(MessageWindow& w) {
    w.m_nCursorX = w.m_nOriginX;
    w.m_nCursorY = w.m_nOriginY;
    w.m_nCurColumn = 0;
    w.m_nCurLine = 0;
    if (w.m_nState == WND_SHOWN) RedrawMessageWindow(w, kScreenScene, 1);
    PageClear();
    g_ScriptRoot.m_pTextPos = g_pMessageBuffer;
    g_ScriptRoot.m_pTextStart = g_pMessageBuffer;
    g_bFrameDue = 0;
    std::memset(g_szSpeaker, 0, sizeof g_szSpeaker);
    EndWait();
}

// A click wait with no window to click in: the script is told, and the wait ends so that the
// story does not stand still.
void NoWindowForWait(const char* text) {
    MsgDebugBox(text);
    EndWait();
}

}  // namespace

void MsgOnLButtonDown() {
    g_MsgState.m_bPressPending = true;
    g_MsgState.m_nPressWaitState = g_WaitState;
    g_MsgState.m_nPressClickWaitSerial = g_MsgState.m_nClickWaitSerial;
    if (IsSkipping() && !SelectionOrButtons()) return;
    MessageWindow* w = MsgCurrentWindow();
    switch (g_WaitState) {
        case PND_PPROMPT:
            if (!w) return MsgDebugBox(kMsgFPromptNoWindow);
            if (w->m_nState != WND_CLOSED) MsgWindowButtonHit(1, 1);
            break;
        case PND_FPROMPT:
            if (!w) return MsgDebugBox(kMsgFPromptNoWindow);
            if (w->m_nState == WND_SHOWN) MsgWindowButtonHit(1, 1);
            break;
        case PND_SLCT:
            if (!w) return MsgDebugBox(kMsgSlctNoWindow);
            if (w->m_nState == WND_SHOWN) MsgWindowButtonHit(1, 1);
            break;
        case PND_BUTTON:
            MsgScriptButtonClick(1);
            break;
        case PND_BACKLOG:
            SeamStoryInput().BacklogButtonClick(1);
            break;
        default:
            break;
    }
}

int MsgOnLButtonClick(int fromInput) {
    if (fromInput) {
        // The story runs on while the button is held: a release that finds another wait than its
        // press found (a transition ended and the next page was typed meanwhile, auto mode turned
        // the page) belongs to nothing the player has seen, and must not pass that page.
        const bool pressed = g_MsgState.m_bPressPending;
        g_MsgState.m_bPressPending = false;
        if (pressed && (g_MsgState.m_nPressWaitState != g_WaitState ||
                        g_MsgState.m_nPressClickWaitSerial != g_MsgState.m_nClickWaitSerial)) {
            // A system button the press held down goes back to its normal look with the hover.
            if (MessageWindow* w = MsgCurrentWindow())
                for (WindowButton* b = w->m_pButtons.get(); b; b = b->m_pNextButton.get()) b->m_nPress = 0;
            return 1;
        }
    }
    if (fromInput && IsSkipping() && !SelectionOrButtons()) return 0;
    if (MsgRestoreHiddenWindows(fromInput)) return 1;
    IStoryInputSeams& seams = SeamStoryInput();
    MessageWindow* w = MsgCurrentWindow();
    switch (g_WaitState) {
        case PND_SLCT:
            if (!fromInput) return 0;
            if (!w) {
                NoWindowForWait(kMsgSlctNoWindow);
                return 1;
            }
            if (w->m_nState == WND_SHOWN && MsgWindowButtonHit(1, 0)) return 1;
            seams.ChoiceClick();
            return 1;
        case PND_PPROMPT:
            if (!w) {
                NoWindowForWait(kMsgFPromptNoWindow);
                return 1;
            }
            // Only the player's own click presses a system button, never an advance of auto mode.
            if (fromInput && MsgWindowButtonHit(1, 0)) return 1;
            // A window the player hid waits for the player; a closed one does not hold the story.
            if (w->m_nState == WND_HIDDEN) return 0;
            MsgStopVoiceOnClick();
            if (w->m_nState == WND_SHOWN) MsgErasePromptIcon();
            MsgEndParagraphWait();
            return 1;
        case PND_FPROMPT:
            if (!w) {
                NoWindowForWait(kMsgFPromptNoWindow);
                return 1;
            }
            if (w->m_nState == WND_HIDDEN) return 0;
            if (w->m_nState == WND_SHOWN) {
                g_nSkipState = SKIP_NORMAL;
                if (fromInput && MsgWindowButtonHit(1, 0)) return 1;
            }
            MsgStopVoiceOnClick();
            EndPageByClick(*w);
            return 1;
        case PND_PAUSE:
            EndWait();
            return 1;
        case PND_BUTTON:
            if (!fromInput) return 0;
            if (!ScriptButtonWaitCanEnd()) {
                // Nothing could ever end this wait.
                NoWindowForWait(kMsgButtonNoButton);
                return 1;
            }
            MsgScriptButtonClick(0);
            return 1;
        case PND_TEXT:
            if (g_nSkipState == SKIP_FORBIDDEN) return 0;
            g_nSkipState = SKIP_SHOW_REST;
            return 1;
        case PND_AVI:
            seams.StopAvi();
            EndWait();
            return 1;
        case PND_BACKLOG:
            if (!seams.BacklogButtonClick(0)) seams.BacklogReplayVoiceAtCursor();
            return 1;
        default:
            return 0;
    }
}

void MsgOnRButtonClick() {
    // The first right click during skip mode only stops the skipping; hiding the windows or
    // cancelling takes another.
    if (g_nSkipState == SKIP_MODE) {
        g_nSkipState = SKIP_NORMAL;
        return;
    }
    switch (g_WaitState) {
        case PND_PPROMPT:
        case PND_FPROMPT:
        case PND_SLCT: {
            // If any window is shown, all shown ones are hidden; only when none was shown does the
            // click bring the hidden ones back. With one shown and one hidden, the result is two
            // hidden windows.
            bool hid = false, hidden = false;
            for (auto& w : g_apMsgWindow) {
                if (!w) continue;
                if (w->m_nState == WND_SHOWN) {
                    w->m_nState = WND_HIDDEN;
                    hid = true;
                } else if (w->m_nState == WND_HIDDEN) {
                    hidden = true;
                }
            }
            // The rebuild with 0 itself turns hidden windows back to shown, so their states are
            // not changed here.
            if (hid) MsgRebuildLayers(1);
            else if (hidden) MsgRebuildLayers(0);
            MsgPublishAll();
            break;
        }
        case PND_BUTTON:
            MsgScriptButtonCancel();
            break;
        case PND_BACKLOG:
            SeamStoryInput().BacklogLeave();
            break;
        default:
            break;
    }
}
