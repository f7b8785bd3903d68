#pragma once
#include <cstdint>

// The central object's words and services that the sprite commands and the effect queue use,
// reached through the installed central object (tests install a fake).
int& CentralSaveEnabled();      // CIxaBase::m_bSaveEnabled
int& CentralLoadEnabled();      // CIxaBase::m_bLoadEnabled
int& CentralReadTextColour();   // CIxaBase::m_bReadTextColour
int& CentralScreenPassKind();   // CIxaBase::m_nScreenPassKind
int& CentralScreenPassState();  // CIxaBase::m_nScreenPassState
int& CentralRightClickValue();  // CIxaBase::m_nRightClickValue
int& CentralBreakStep();        // CIxaBase::m_bBreakStep

// The handlers of "saveenable" and "loadenable": saving and loading allowed again, only in text
// mode 0. The disabling counterpart for the start of an effect.
void CentralEnableSaveLoad();
void CentralDisableSaveLoad();

// One pump turn of the blocking loops (the central object's pump with its pacing sleep, or a
// 1 ms sleep on the clock without one); false once the program is ending.
bool CentralPump();
// Ctrl is held (the key manager's bit 0x80); false without a key manager.
bool CentralCtrlHeld();
// The per-frame display update of the story screen, then the scaled present.
void CentralUpdateAndPresent();
// The scaled present alone.
void CentralPresent();
