/*
 * Gives the sprite commands and the effect queue short access to the central object. The words are
 * returned as references, so callers both read and assign them in place. The services for pumping,
 * keys and presenting also work without a central object.
 */
#include "story/present/sprite/CmdCentral.h"

#include "central/AppSeams.h"
#include "central/Central.h"
#include "platform/Clock.h"
#include "platform/KeyManager.h"
#include "platform/Services.h"
#include "story/script/ScriptTables.h"

// A reference needs an object behind it, so these accessors use RequireCentral, unlike the
// null-checked Central below.
int& CentralSaveEnabled() { return RequireCentral().SaveEnabled(); }
int& CentralLoadEnabled() { return RequireCentral().LoadEnabled(); }
int& CentralReadTextColour() { return RequireCentral().ReadTextColour(); }
int& CentralScreenPassKind() { return RequireCentral().ScreenPassKind(); }
int& CentralScreenPassState() { return RequireCentral().ScreenPassState(); }
int& CentralRightClickValue() { return RequireCentral().RightClickValue(); }
int& CentralBreakStep() { return RequireCentral().BreakStep(); }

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
    if (ICentral* central = Central()) return central->PumpMessage() != 0;
    // The sleep keeps a blocking loop from spinning at full speed.
    platform::Clock().SleepMs(1);
    return true;
}

bool CentralCtrlHeld() {
    ICentral* central = Central();
    platform::CKeyManager* keys = central ? central->KeyManager() : nullptr;
    return keys && keys->IsKeyDown(0x80) != 0;
}

void CentralUpdateAndPresent() {
    // Updating comes first, so the present shows this frame's changes.
    SeamStoryScreen().UpdateDisplay();
    CentralPresent();
}

void CentralPresent() {
    if (ICentral* central = Central()) central->PresentScaled();
}
