#pragma once
#include <cstdint>

// The story-screen words of the central object in one record: the central object's members of
// these names are references into g_CentralFlags, and the story code that writes the scene and
// window words reaches them here. A plain value: it copies, so a save slot can be read into a
// staging copy and assigned whole.
struct CentralFlags {
    int m_bModeRunning = 0;
    int m_bBacklogMenuLock = 0;
    int m_bWindowsHidden = 0;  // the player hid the windows (right click)
    int m_bSaveEnabled = 0;
    int m_bLoadEnabled = 0;
    int m_bBreakStep = 0;
    int m_bInStep = 0;
    uint32_t m_dwLastRedraw = 0;
    int m_nScreenPassKind = 0;
    int m_bReadTextColour = 1;
    int m_nRightClickValue = -1;
    int m_bMsgBoxOpen = 0;
    int m_bMode01 = 0;
    int32_t m_bSceneChanged = 0;     // set by a transition; a seamless sprite change then waits
    int32_t m_nTransitionPhase = 0;  // 1 faded to black, 2 to white
};

extern CentralFlags g_CentralFlags;

// A fresh record (tests, shutdown).
void ResetCentralFlags();
