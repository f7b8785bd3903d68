#pragma once
#include <cstdint>
#include <functional>

// What the choices and the backlog need from the central object, the input layer and sound.
// Each hook left empty has the stated default, which reaches the running program through
// the installed central object when there is one and does nothing otherwise, so tests set only
// what they watch.
struct ChoiceBacklogHooks {
    // Glides the mouse cursor to a point of the picture (CAppBase::GlideCursorTo).
    std::function<void(int x, int y)> glideCursorTo;
    // Stops the voice channel (a loaded voice first marked ended); default: the story input
    // seam's StopVoice.
    std::function<void()> stopVoice;
    // MsgStopVoiceOnClick; default: stopVoice when the voice-stops-on-click setting is 1.
    std::function<void()> stopVoiceOnClick;
    // The scene layers rebuilt without (1) or with (0) the windows; default MsgRebuildLayers.
    std::function<void(int hide)> rebuildLayers;
    // Posts WM_MOUSEWHEEL with this wParam to the main window.
    std::function<void(uint32_t wParam)> postWheel;
    // CIxaBase::m_bBacklogMenuLock and menu item 112 (greyed while locked).
    std::function<void(bool locked)> setMenuLock;
    // The right click (MsgOnRButtonClick); default: skip mode ends, or else an open backlog closes.
    std::function<void()> rightClick;
    // WaitFrames(n) of the script tick.
    std::function<void(int frames)> waitFrames;
};

ChoiceBacklogHooks& GetChoiceBacklogHooks();
void ResetChoiceBacklogHooks();

// The hooks with their defaults applied.
void CbGlideCursorTo(int x, int y);
void CbStopVoice();
void CbStopVoiceOnClick();
void CbRebuildLayers(int hide);
void CbPostWheel(uint32_t wParam);
void CbSetMenuLock(bool locked);
void CbRightClick();
void CbWaitFrames(int frames);
// The menu lock as last set through CbSetMenuLock.
bool CbMenuLocked();
