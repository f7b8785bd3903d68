/*
 * Connects the message windows to the subsystems around them through a set of installable
 * interfaces. Each accessor returns the installed implementation or, when its pointer is null, a
 * static default object from here, so callers need no null check. The defaults defined here reach
 * the interpreter, the central object, the story input or the window layer's own drawer. Those
 * that need the central object do nothing while none is installed.
 */
#include "story/present/window/MsgSeams.h"

#include "central/Central.h"
#include "graphics/UpdateRectHook.h"
#include "platform/MessageBox.h"
#include "platform/Msg.h"
#include "platform/ScreenPresenter.h"
#include "platform/Services.h"
#include "platform/Window.h"
#include "story/present/input/MsgInputSeams.h"
#include "story/present/window/MsgTexts.h"
#include "story/present/window/MsgWindowDraw.h"
#include "story/script/MessageBuffer.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptTick.h"

namespace {

constexpr int kMenuBackToTitle = 112;

IMsgLine s_line;
IMsgFrame s_frame;
IMsgInput s_input;
IMsgEffects s_effects;
IMsgChoices s_choices;
IMsgBacklog s_backlog;
IMsgSound s_sound;
IMsgScene s_scene;
MsgSeams s_seams;

template <typename T>
T& Or(T* installed, T& fallback) {
    // The choice is made on each call, so a newly installed set takes effect at the next use, but
    // a reference kept from before still points to the old implementation.
    return installed ? *installed : fallback;
}

}  // namespace

char* IMsgLine::MessageBuffer() { return g_pMessageBuffer; }
// The leading :: is needed; without it the method would call itself without end.
void IMsgLine::WaitFrames(int frames) { ::WaitFrames(frames); }

void IMsgFrame::GlideCursorTo(int x, int y) {
    if (ICentral* central = Central())
        if (platform::ScreenPresenter* screen = central->Screen()) screen->GlideCursorTo({x, y});
}

void IMsgFrame::PostWheel(uint32_t wParam) {
    if (ICentral* central = Central(); central && central->Window())
        central->Window()->PostMessage(platform::WM_MOUSEWHEEL, wParam, 0);
}

void IMsgFrame::SetMenuLock(bool locked) {
    if (ICentral* central = Central()) {
        // The lock and the menu item are opposites: locking stores 1 and disables the item. The
        // lock is stored even when there is no window to show it.
        central->BacklogMenuLock() = locked ? 1 : 0;
        if (platform::CWindow* w = central->Window()) {
            w->EnableMenuItem(kMenuBackToTitle, !locked);
            w->DrawMenuBar();
        }
    }
}

// Sets the state outright rather than flipping it, so repeated calls have the same result.
void IMsgInput::ToggleSkip() { g_nSkipState = SKIP_NORMAL; }

void IMsgSound::StopVoice() { SeamStoryInput().StopVoice(); }

void IMsgScene::DrawSprite(const GrpImage& image, int cell, int cellRows, int x, int y, VirtualScreen* dst, int alpha,
                           const int* clip) {
    MsgDrawPicture(image, cell, cellRows, x, y, dst, alpha, clip);
}

const MsgSeams& GetMsgSeams() { return s_seams; }
// Only the pointers are copied, so the installed objects must outlive their use here or be removed
// with ResetMsgSeams.
void SetMsgSeams(const MsgSeams& seams) { s_seams = seams; }
void ResetMsgSeams() { s_seams = MsgSeams{}; }

IMsgLine& MsgLineSeam() { return Or(s_seams.line, s_line); }
IMsgFrame& MsgFrameSeam() { return Or(s_seams.frame, s_frame); }
IMsgInput& MsgInputSeam() { return Or(s_seams.input, s_input); }
IMsgEffects& MsgEffectsSeam() { return Or(s_seams.effects, s_effects); }
IMsgChoices& MsgChoicesSeam() { return Or(s_seams.choices, s_choices); }
IMsgBacklog& MsgBacklogSeam() { return Or(s_seams.backlog, s_backlog); }
IMsgSound& MsgSoundSeam() { return Or(s_seams.sound, s_sound); }
IMsgScene& MsgSceneSeam() { return Or(s_seams.scene, s_scene); }

char* MsgMessageBuffer() { return MsgLineSeam().MessageBuffer(); }

void MsgDebugBox(std::string_view textSjis) {
    if (auto* box = platform::GetServices().messageBox) box->Show(kCapDebugMsg, textSjis, platform::MB_OK);
}

void MsgPublish(int x, int y, int w, int h) {
    // Empty or negative sizes are dropped here, so callers may pass a computed rectangle
    // unchecked.
    if (w > 0 && h > 0) PublishUpdateRect(x, y, w, h, x, y);
}

void MsgPublishAll() { PublishUpdateRect(0, 0, 1280, 720, 0, 0); }
