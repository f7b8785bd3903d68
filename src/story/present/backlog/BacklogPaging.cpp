#include "story/present/backlog/BacklogEntries.h"
#include "story/present/backlog/BacklogRecord.h"
#include "story/present/backlog/BacklogView.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/choice/ChoiceBacklogState.h"
#include "story/present/choice/Choices.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgWindowDraw.h"
#include "story/present/text/Typewriter.h"
#include "story/script/StorySeams.h"
#include "story/script/WaitState.h"

namespace {

constexpr int kEffectGauge = 76;  // set by the gauge command and never stepped

bool AllowedWait() {
    return g_WaitState == PND_PPROMPT || g_WaitState == PND_FPROMPT || g_WaitState == PND_SLCT ||
           g_WaitState == PND_BACKLOG;
}

bool CurrentWindowShown() {
    const MessageWindow* w = MsgCurrentWindow();
    return w && w->m_nState == WND_SHOWN;
}

// The menu lock, kept and passed to the central object.
void SetMenuLock(bool locked) {
    g_ChoiceBacklogState.m_bMenuLocked = locked;
    MsgFrameSeam().SetMenuLock(locked);
}

// The first record of the newest page, which ends with the newest record.
ScriptNode* NewestPageStart() { return BacklogPageStartOf(g_pBacklog.Tail()); }

// A page shown while the backlog is open: drawn, two frames, the menu lock.
void ShowPage(ScriptNode* start) {
    if (start) g_pBacklogPage = start;
    BacklogDrawPage();
    MsgLineSeam().WaitFrames(2);
    SetMenuLock(true);
}

// Opens at start, or moves there when the backlog is open already.
void OpenOrMove(ScriptNode* start) {
    if (!start) return;
    if (g_WaitState == PND_BACKLOG) ShowPage(start);
    else BacklogOpen(start);
}

}  // namespace

bool BacklogMayOpen() {
    if (!CurrentWindowShown() || !AllowedWait()) return false;
    if (g_WaitState == PND_BACKLOG) return true;
    // Nothing opens over a running transition, fade or page end: its end would draw over
    // the backlog page.
    const int effect = SeamEffects().RunningEffect();
    return effect == 0 || effect == kEffectTypewriter || effect == kEffectGauge;
}

void BacklogOpen(ScriptNode* start) {
    if (!start || g_WaitState == PND_BACKLOG) return;
    g_nSavedWaitState = g_WaitState;
    g_WaitState = PND_BACKLOG;
    MsgInputSeam().RebuildLayers(1);
    for (auto& b : g_apBacklogButton)
        if (!b.m_BtnImage.Name().empty()) b.m_BtnImage.currentCell = 0;
    g_pBacklogPage = start;
    BacklogDrawPage();
    MsgLineSeam().WaitFrames(2);
    SetMenuLock(true);
}

void BacklogLeave() {
    if (g_WaitState != PND_BACKLOG) return;
    MsgInputSeam().RebuildLayers(0);
    g_WaitState = g_nSavedWaitState;
    MsgRedrawWindowText(nullptr, 0);
    MsgPublishAll();
    if (g_WaitState == PND_SLCT) PlaceCursorOnFirstChoice();
    MsgSoundSeam().StopVoice();
    g_pBacklogPage = nullptr;
    g_nBacklogHover = -1;
    SetMenuLock(false);
    g_nSavedWaitState = PND_NONE;
}

void MsgOnWheel(uint32_t delta) {
    if (!CurrentWindowShown() || !AllowedWait()) return;
    const bool up = static_cast<int16_t>(delta >> 16) >= 0;
    if (g_WaitState != PND_BACKLOG && !up) {
        // Outside the backlog a notch down advances as auto mode does.
        SeamInput().AutoAdvance();
        return;
    }
    BacklogTermGuard guard;
    guard.Apply();
    if (g_WaitState != PND_BACKLOG) {
        if (BacklogMayOpen()) OpenOrMove(NewestPageStart());
        return;
    }
    if (!g_pBacklogPage) g_pBacklogPage = NewestPageStart();
    if (!g_pBacklogPage) return;
    if (up) {
        ScriptNode* previousEnd = g_pBacklogPage->m_pPrev;
        ShowPage(previousEnd ? BacklogPageStartOf(previousEnd) : nullptr);
        return;
    }
    ScriptNode* end = BacklogPageEnd(g_pBacklogPage);
    ScriptNode* next = end ? end->m_pNext : nullptr;
    if (next && BacklogPageEnd(next)) ShowPage(next);
    else BacklogLeave();
}

void BacklogOnNavigate(uint32_t code) {
    if (code != kNavBacklogFirst && code != kNavBacklogLast) return;
    if (!BacklogMayOpen()) return;
    BacklogTermGuard guard;
    guard.Apply();
    OpenOrMove(code == kNavBacklogFirst ? g_pBacklog.Head() : NewestPageStart());
}
