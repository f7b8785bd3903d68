/*
 * Holds the default behaviour of the story input's seams and the switch between the defaults and
 * an installed implementation. Callers fetch the current object through SeamStoryInput, so a
 * replacement takes effect from the next fetch. The defaults forward to the sprite slots, the
 * sound manager and the central object, and those that need sound or the central object do
 * nothing, or answer false, while it is absent.
 */
#include "story/present/input/MsgInputSeams.h"

#include <mutex>

#include "central/Central.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/DrawSprite.h"
#include "graphics/engine/GrpImage.h"
#include "graphics/engine/SpriteSlots.h"
#include "platform/ScreenPresenter.h"
#include "platform/Window.h"
#include "sound/SoundGlobals.h"
#include "sound/SoundManager.h"
#include "sound/movie/AviPlayer.h"

namespace {
IStoryInputSeams s_defaults;
IStoryInputSeams* s_installed = nullptr;
}  // namespace

IStoryInputSeams& SeamStoryInput() { return s_installed ? *s_installed : s_defaults; }
// The pointer is kept without ownership, so the installed object must outlive its use here or be
// replaced with null first.
void SetStoryInputSeams(IStoryInputSeams* seams) { s_installed = seams; }

int IStoryInputSeams::SpriteCount() { return static_cast<int>(g_apSprite.size()); }

// Null means either a slot outside the table or a slot that holds no image.
GrpImage* IStoryInputSeams::Sprite(int slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= g_apSprite.size()) return nullptr;
    return g_apSprite[static_cast<size_t>(slot)].get();
}

void IStoryInputSeams::DrawSprite(GrpImage& image, VirtualScreen* destination) {
    ::DrawSprite(image, image.x, image.y, destination, image.currentCell, image.cellRowsMinus1, 255, 0, 0);
}

COLORREF IStoryInputSeams::BackgroundFill() { return g_crBackFill; }

void IStoryInputSeams::StopVoice() {
    if (g_bSoundReady) g_SoundManager.Stop(SOUND_CH_VOICE);
}

// The leading :: reaches the global function; without it the method would call itself without end.
void IStoryInputSeams::StopAvi() { ::StopAvi(); }

void IStoryInputSeams::StopSeSlot0() {
    if (g_bSoundReady) g_SoundManager.Stop(SOUND_CH_SE0);
}

void IStoryInputSeams::PostWheel(platform::WPARAM wheel) {
    // The wheel message is queued rather than handled here, so its effect comes when the window's
    // messages are next pumped.
    if (ICentral* central = Central())
        if (platform::CWindow* w = central->Window()) w->PostMessage(platform::WM_MOUSEWHEEL, wheel, 0);
}

void IStoryInputSeams::MoveCursor(int x, int y) {
    if (ICentral* central = Central())
        if (platform::ScreenPresenter* screen = central->Screen()) screen->SetCursorVirtualXY(x, y);
}

void IStoryInputSeams::PresentWhole() {
    // In the scaled mode the rectangle is collected and presented at once; in the other modes
    // it is copied to the window straight away.
    ICentral* central = Central();
    if (!central) return;
    // Held across both calls, so other holders of this lock cannot come between collecting the
    // rectangle and presenting it.
    std::lock_guard lock(VS_PresentLock());
    central->UpdateRect(0, 0, 1280, 720, 0, 0);
    central->PresentScaled();
}

bool IStoryInputSeams::LoadEnabled() {
    ICentral* central = Central();
    return central && central->LoadEnabled() != 0;
}
