/*
 * Each action here first looks for a replacement in s_hooks and, if one is set, calls it and does
 * nothing more. Otherwise it acts on the running program: the screen, the window, the story input
 * or the script state. Where the screen, central object or window is absent, the default skips
 * that part.
 */
#include "story/present/ChoiceBacklogHooks.h"

#include "app/AppBase.h"
#include "app/IxaBase.h"
#include "platform/Msg.h"
#include "platform/ScreenPresenter.h"
#include "platform/Window.h"
#include "savedata/Settings.h"
#include "story/present/BacklogView.h"
#include "story/present/MsgHooks.h"
#include "story/present/MsgInput.h"
#include "story/present/MsgInputSeams.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptTick.h"
#include "story/script/WaitState.h"

namespace {

ChoiceBacklogHooks s_hooks;
bool s_menuLocked = false;

constexpr int kMenuBackToTitle = 112;

}  // namespace

ChoiceBacklogHooks& GetChoiceBacklogHooks() { return s_hooks; }

void ResetChoiceBacklogHooks() {
    s_hooks = ChoiceBacklogHooks{};
    s_menuLocked = false;
}

void CbGlideCursorTo(int x, int y) {
    if (s_hooks.glideCursorTo) return s_hooks.glideCursorTo(x, y);
    if (platform::ScreenPresenter* screen = g_App.Screen()) screen->GlideCursorTo({x, y});
}

void CbStopVoice() {
    if (s_hooks.stopVoice) return s_hooks.stopVoice();
    SeamStoryInput().StopVoice();
}

void CbStopVoiceOnClick() {
    if (s_hooks.stopVoiceOnClick) return s_hooks.stopVoiceOnClick();
    // Going through CbStopVoice lets a stopVoice hook take effect here even when stopVoiceOnClick
    // is not set.
    if (g_bVoiceStopOnClick == 1) CbStopVoice();  // MsgStopVoiceOnClick through our voice stop
}

void CbRebuildLayers(int hide) {
    if (s_hooks.rebuildLayers) return s_hooks.rebuildLayers(hide);
    MsgRebuildLayers(hide);
}

void CbPostWheel(uint32_t wParam) {
    if (s_hooks.postWheel) return s_hooks.postWheel(wParam);
    if (CIxaBase* ixa = Ixa(); ixa && ixa->m_hWnd) ixa->m_hWnd->PostMessage(platform::WM_MOUSEWHEEL, wParam, 0);
}

void CbSetMenuLock(bool locked) {
    // Stored ahead of the hook, so CbMenuLocked gives the right answer whether a hook, the window
    // or nothing handles the lock.
    s_menuLocked = locked;
    if (s_hooks.setMenuLock) return s_hooks.setMenuLock(locked);
    if (CIxaBase* ixa = Ixa()) {
        ixa->m_bBacklogMenuLock = locked ? 1 : 0;
        if (ixa->m_hWnd) {
            // The menu item is enabled exactly when the lock is off, and the bar is redrawn after
            // the change.
            ixa->m_hWnd->EnableMenuItem(kMenuBackToTitle, !locked);
            ixa->m_hWnd->DrawMenuBar();
        }
    }
}

bool CbMenuLocked() { return s_menuLocked; }

void CbRightClick() {
    if (s_hooks.rightClick) return s_hooks.rightClick();
    // A click during skipping only ends the skipping; the backlog is left by a further click.
    if (g_nSkipState == SKIP_MODE) {
        g_nSkipState = SKIP_NORMAL;
        return;
    }
    if (g_WaitState == PND_BACKLOG) BacklogLeave();
}

void CbWaitFrames(int frames) {
    if (s_hooks.waitFrames) return s_hooks.waitFrames(frames);
    WaitFrames(frames);
}
