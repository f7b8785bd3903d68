// "wndon" and "wndoff": the current window fades in or out while the caller waits.
#include "graphics/CBuffer.h"
#include "graphics/VirtualScreen.h"
#include "platform/Clock.h"
#include "platform/Services.h"
#include "savedata/Settings.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgCommands.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/window/MsgTexts.h"
#include "story/present/window/MsgWindowDraw.h"
#include "story/script/CommandArgs.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptTables.h"
#include "story/script/ScriptTick.h"
#include "story/script/StorySeams.h"
#include "story/script/WaitState.h"

namespace {

// Nothing is copied unless both screens exist and have pixels; 1279 and 719 are the last column
// and row of a 1280x720 screen.
void Copy(VirtualScreen* from, VirtualScreen* to) {
    if (from && to && from->pixels && to->pixels) VS_Copy(0, 0, 1279, 719, 0, 0, from, to);
}

// to := from, then over at level p (0..255).
void Blend(VirtualScreen* base, VirtualScreen* over, VirtualScreen* to, int p) {
    if (!base || !over || !to || !base->pixels || !over->pixels || !to->pixels) return;
    Copy(base, to);
    CBuffer src, dst;
    src.Attach(1280, 720, 32, over->pixels);
    dst.Attach(1280, 720, 32, to->pixels);
    // The level is applied to a fresh copy of base, so each call depends on p alone and no earlier
    // blend builds up in to.
    CBuffer::FadeBlt(src, dst, 0, 0, 1280, 720, 0, 0, p);
}

// Runs the fade: each due step draws level p of 0..255; ends at 256 or on Ctrl.
template <typename StepFn>
void FadeLoop(int duration, StepFn&& step) {
    IMsgFrame& frame = MsgFrameSeam();
    platform::IClock& clock = platform::Clock();
    const uint32_t start = clock.NowMs();
    uint32_t lastUpdate = start;
    for (;;) {
        if (!frame.PumpMessage()) return;
        if (frame.BreakStep()) return;
        const uint32_t now = clock.NowMs();
        // A step is due only once more than 32 ms have passed since the last one; until then the
        // loop sleeps 1 ms at a time and keeps pumping messages, so the program stays responsive.
        if (platform::ElapsedMs(now, lastUpdate) <= 32) {
            clock.SleepMs(1);
            continue;
        }
        lastUpdate = now;
        // The level follows the time since the start, not the number of steps, so slow frames skip
        // levels instead of stretching the fade. With duration 100, 50 ms gives 50 * 256 / 100 =
        // 128 and 100 ms gives 256, which ends it. The product is taken in 64 bits so a long wait
        // cannot overflow it.
        int64_t p = duration > 0 ? static_cast<int64_t>(platform::ElapsedMs(now, start)) * 256 / duration : 256;
        const int skip = g_nSkipState;
        if (skip == SKIP_CTRL || skip == SKIP_MODE || g_bEffectsOff) p = 256;
        // The test comes before step, so the drawn levels stay within 0 to 255 and the full level
        // is never drawn here.
        if (frame.CtrlHeld() || p > 255) return;
        step(static_cast<int>(p));
        MsgPublishAll();
        frame.PresentScaled();
    }
}

void SaveLoad(bool enabled) {
    if (g_nTextMode == 0) SeamScreen().SetSaveLoadEnabled(enabled);
}

void Compose() {
    MsgSceneSeam().ComposeScene();
}

}  // namespace

void Cmd_wndon() {
    MessageWindow* w = MsgCurrentWindow();
    if (!w) return MsgDebugBox(kMsgNoCurrentWindow);
    if (w->m_nState != WND_CLOSED) return;
    // A missing, non-integer or non-positive duration becomes 100 ms, so the window always gets a
    // fade on opening.
    const int d = g_anArgType[0] == '%' && ArgInt(0) > 0 ? ArgInt(0) : 100;
    w->m_nState = WND_SHOWN;
    Copy(g_pvsNext, g_pvsPrev);
    Compose();
    // The frame goes onto the scene layer only after composing. From here g_pvsPrev is the start
    // picture and g_pvsScene the end picture, and both must stay unchanged while the loop blends
    // them.
    DrawMessageWindowFrame(kScreenNext, *w, kScreenScene);
    g_WaitState = PND_EFFECT;
    SaveLoad(false);
    FadeLoop(d, [](int p) { Blend(g_pvsPrev, g_pvsScene, g_pvsScreen, p); });
    // The loop stops short of the full level and may stop at once on a skip, so the finished
    // picture is put on the screen here.
    Copy(g_pvsScene, g_pvsScreen);
    Compose();
    Copy(g_pvsScene, g_pvsPrev);
    EndWait();
    SaveLoad(true);
    g_bFrameDue = 0;
    MsgPublishAll();
}

void Cmd_wndoff() {
    MessageWindow* w = MsgCurrentWindow();
    if (!w) return MsgDebugBox(kMsgNoCurrentWindow);
    if (w->m_nState != WND_SHOWN) return;
    // Unlike opening, closing has no default duration: without a positive integer the window is
    // removed in a single step below.
    const int d = g_anArgType[0] == '%' ? ArgInt(0) : 0;
    w->m_nState = WND_CLOSED;
    if (d <= 0) {
        Copy(g_pvsNext, g_pvsScreen);
        MsgSceneSeam().DrawParticlesAndOverlay();
        MsgPublishAll();
        return;
    }
    // What is on the screen now, window included, becomes the start of the fade; the scene
    // composed next is its end.
    Copy(g_pvsScreen, g_pvsPrev);
    Compose();
    g_WaitState = PND_EFFECT;
    SaveLoad(false);
    FadeLoop(d, [](int p) { Blend(g_pvsPrev, g_pvsScene, g_pvsScreen, p); });
    Copy(g_pvsScene, g_pvsPrev);
    EndWait();
    SeamScreen().SetSaveLoadEnabled(true);
    g_bFrameDue = 0;
    MsgPublishAll();
}
