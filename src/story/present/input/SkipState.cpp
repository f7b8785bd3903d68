/*
 * Ends the script's waits when the player skips, and switches skip mode on and off. Both the skip
 * key and ToggleSkip set g_nSkipState first and then call MsgSkipAdvance, which ends or moves on
 * the current wait and may take the skip state back. What happens depends on g_WaitState and on
 * whether the current window is hidden.
 */
#include <cstring>

#include "savedata/Settings.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/input/MsgInput.h"
#include "story/present/input/MsgInputSeams.h"
#include "story/present/text/TextState.h"
#include "story/script/ScriptModes.h"
#include "story/script/WaitState.h"

namespace {

// The page-end effect of a page wait ended by skipping.
constexpr int kEffectPageEndSkip = 2;

bool AnyWindowHidden() {
    for (auto& w : g_apMsgWindow)
        if (w && w->m_nState == WND_HIDDEN) return true;
    return false;
}

}  // namespace

void MsgStopVoiceOnClick() {
    if (g_bVoiceStopOnClick == 1) SeamStoryInput().StopVoice();
}

void MsgSkipAdvance() {
    IStoryInputSeams& seams = SeamStoryInput();
    seams.StopVoice();
    // Handled before g_WaitState is examined, so the switches below see the state that EndWait
    // leaves.
    if (seams.SeSlot0Waiting()) {
        EndWait();
        seams.StopSeSlot0();
    }
    MessageWindow* w = MsgCurrentWindow();
    const bool hidden = w && w->m_nState == WND_HIDDEN;
    switch (g_WaitState) {
        case PND_PAUSE:
        case PND_PPROMPT:
        case PND_FPROMPT:
            if (hidden) {
                // A hidden window cancels the skip instead of advancing text the player cannot
                // see.
                g_nSkipState = SKIP_NORMAL;
                return;
            }
            break;
        default:
            // Other waits, a choice among them, keep waiting; for them just the voice and a
            // waited-for sound effect were stopped.
            return;
    }
    switch (g_WaitState) {
        case PND_PAUSE:
            EndWait();
            break;
        case PND_PPROMPT:
            if (w && w->m_nState == WND_SHOWN) MsgErasePromptIcon();
            MsgEndParagraphWait();
            break;
        case PND_FPROMPT:
            seams.EffectSet(kEffectPageEndSkip, 0);
            std::memset(g_szSpeaker, 0, sizeof g_szSpeaker);
            break;
        default:
            break;
    }
}

void ToggleSkip() {
    if (g_nSkipState == SKIP_MODE) {
        g_nSkipState = SKIP_NORMAL;
        return;
    }
    // Skipping forbidden by the script: the skip button and key do nothing.
    if (g_nSkipState == SKIP_FORBIDDEN) return;
    if (g_WaitState == PND_SLCT || g_WaitState == PND_BACKLOG) return;
    // This looks at every window, while MsgSkipAdvance checks the current one alone.
    if ((g_WaitState == PND_PPROMPT || g_WaitState == PND_FPROMPT) && AnyWindowHidden()) return;
    g_nSkipState = SKIP_MODE;
    MsgSkipAdvance();
}
