/*
 * Carries out what the choices and the backlog ask of the cursor, voice, window and frame loop,
 * giving a replaceable hook the first chance at each request. A hook that is set replaces the
 * default action completely. The menu lock differs: its state is stored before the hook is asked,
 * so CbMenuLocked gives the same answer with or without one. The default of CbStopVoiceOnClick
 * goes through CbStopVoice, so a hook on the voice stop sees those calls as well.
 */
#include "story/present/choice/ChoiceBacklogHooks.h"

#include "central/Central.h"
#include "platform/Msg.h"
#include "platform/ScreenPresenter.h"
#include "platform/Window.h"
#include "savedata/Settings.h"
#include "story/present/backlog/BacklogView.h"
#include "story/present/choice/ChoiceBacklogState.h"
#include "story/present/window/MsgHooks.h"
#include "story/present/input/MsgInput.h"
#include "story/present/input/MsgInputSeams.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptTick.h"
#include "story/script/WaitState.h"

namespace {

ChoiceBacklogHooks s_hooks;
// A reference into the shared record, so ResetChoiceBacklogState clears the lock too, without
// touching the menu item.
bool& s_menuLocked = g_ChoiceBacklogState.m_bMenuLocked;

constexpr int kMenuBackToTitle = 112;

}  // namespace

ChoiceBacklogHooks& GetChoiceBacklogHooks() { return s_hooks; }

void ResetChoiceBacklogHooks() {
    s_hooks = ChoiceBacklogHooks{};
}

void CbGlideCursorTo(int x, int y) {
    if (s_hooks.glideCursorTo) return s_hooks.glideCursorTo(x, y);
    if (ICentral* central = Central())
        if (platform::ScreenPresenter* screen = central->Screen()) screen->GlideCursorTo({x, y});
}

void CbStopVoice() {
    if (s_hooks.stopVoice) return s_hooks.stopVoice();
    SeamStoryInput().StopVoice();
}

void CbStopVoiceOnClick() {
    if (s_hooks.stopVoiceOnClick) return s_hooks.stopVoiceOnClick();
    if (g_bVoiceStopOnClick == 1) CbStopVoice();  // MsgStopVoiceOnClick through our voice stop
}

void CbRebuildLayers(int hide) {
    if (s_hooks.rebuildLayers) return s_hooks.rebuildLayers(hide);
    MsgRebuildLayers(hide);
}

void CbPostWheel(uint32_t wParam) {
    if (s_hooks.postWheel) return s_hooks.postWheel(wParam);
    if (ICentral* central = Central(); central && central->Window())
        central->Window()->PostMessage(platform::WM_MOUSEWHEEL, wParam, 0);
}

void CbSetMenuLock(bool locked) {
    s_menuLocked = locked;
    if (s_hooks.setMenuLock) return s_hooks.setMenuLock(locked);
    if (ICentral* central = Central()) {
        central->BacklogMenuLock() = locked ? 1 : 0;
        if (platform::CWindow* w = central->Window()) {
            w->EnableMenuItem(kMenuBackToTitle, !locked);
            // A changed item of a menu bar shows only once the bar is drawn again.
            w->DrawMenuBar();
        }
    }
}

bool CbMenuLocked() { return s_menuLocked; }

void CbRightClick() {
    if (s_hooks.rightClick) return s_hooks.rightClick();
    // Leaving skip mode uses up the click. With the backlog open as well, a second right click is
    // needed to close it.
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
