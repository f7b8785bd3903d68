/*
 * Gives the story commands one way to reach the central object's words, whether or not that object
 * exists. Each accessor returns a reference into it, or into s_local when Ixa() is null, so
 * callers read and write alike in both cases.
 */
#include "story/present/CmdCentral.h"

#include "app/AppBase.h"
#include "app/AppSeams.h"
#include "app/IxaBase.h"
#include "platform/Clock.h"
#include "platform/KeyManager.h"
#include "platform/Services.h"
#include "story/script/ScriptTables.h"

namespace {

struct LocalWords {
    int saveEnabled = 0;
    int loadEnabled = 0;
    int readTextColour = 1;
    int screenPassState = 0;
    int screenPassKind = 0;
    int rightClickValue = -1;
    int breakStep = 0;
};
LocalWords s_local;

}  // namespace

// The holder is chosen at each call and values are not carried between the two, so fetch the
// reference anew rather than keep it.
int& CentralSaveEnabled() { return Ixa() ? Ixa()->m_bSaveEnabled : s_local.saveEnabled; }
int& CentralLoadEnabled() { return Ixa() ? Ixa()->m_bLoadEnabled : s_local.loadEnabled; }
int& CentralReadTextColour() { return Ixa() ? Ixa()->m_bReadTextColour : s_local.readTextColour; }
int& CentralScreenPassKind() { return Ixa() ? Ixa()->m_nScreenPassKind : s_local.screenPassKind; }
int& CentralScreenPassState() { return Ixa() ? Ixa()->m_nScreenPassState : s_local.screenPassState; }
int& CentralRightClickValue() { return Ixa() ? Ixa()->m_nRightClickValue : s_local.rightClickValue; }
int& CentralBreakStep() { return Ixa() ? Ixa()->m_bBreakStep : s_local.breakStep; }

// Only the stand-alone words are reset; those of a live central object stay as they are.
void ResetCmdCentral() { s_local = LocalWords{}; }

void CentralEnableSaveLoad() {
    if (g_nTextMode != 0) return;
    CentralSaveEnabled() = 1;
    CentralLoadEnabled() = 1;
}

void CentralDisableSaveLoad() {
    if (g_nTextMode != 0) return;
    CentralSaveEnabled() = 0;
    CentralLoadEnabled() = 0;
}

bool CentralPump() {
    if (CIxaBase* ixa = Ixa()) return ixa->PumpMessage() != 0;
    // With no message loop to run, a short sleep keeps a waiting caller from spinning, and true
    // lets it go on.
    platform::Clock().SleepMs(1);
    return true;
}

bool CentralCtrlHeld() {
    CIxaBase* ixa = Ixa();
    return ixa && ixa->m_pKeyManager && ixa->m_pKeyManager->IsKeyDown(0x80) != 0;
}

void CentralUpdateAndPresent() {
    SeamStoryScreen().UpdateDisplay();
    CentralPresent();
}

void CentralPresent() { g_App.PresentScaled(); }
