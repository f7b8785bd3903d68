/*
 * Finds which system button of the current message window lies under the cursor and runs its
 * action when the click completes. MsgWindowButtonHit draws the pressed look, then passes the
 * button's action string to RunButtonAction, which calls the save, load and quick-load functions
 * here or opens a mode screen through the seams. ScriptSetResultInt stands apart and stores an
 * integer for the script.
 */
#include <memory>
#include <string>

#include "central/AppSeams.h"
#include "graphics/VirtualScreen.h"
#include "savedata/Settings.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/input/MsgInput.h"
#include "story/present/input/MsgInputSeams.h"
#include "story/present/window/MsgWindowDraw.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptNode.h"
#include "story/script/ScriptTables.h"
#include "story/script/WaitState.h"

namespace {

// The "float" numbers of the screens the system buttons open.
constexpr int kFloatQuickSave = 7;
constexpr int kFloatConfig = 9;
constexpr int kFloatStigma = 10;
constexpr int kQuickSlot = 100;

// Runs the action of a released button; true when a load replaced the story's state.
bool RunButtonAction(const std::string& action) {
    IStoryInputSeams& seams = SeamStoryInput();
    if (action == "savemenu") {
        MsgSysSaveMenu();
    } else if (action == "loadmenu") {
        if (MsgSysLoadMenu()) return true;
    } else if (action == "calllog") {
        seams.PostWheel(kWheelUpNotch);
    } else if (action == "startskip") {
        // While skipping is forbidden the click is still consumed but changes nothing.
        if (g_nSkipState != SKIP_FORBIDDEN) ToggleSkip();
    } else if (action == "quicksave") {
        SeamModes().RunFloat(kFloatQuickSave, 0);
    } else if (action == "quickload") {
        if (MsgQuickLoad()) return true;
    } else if (action == "automode") {
        g_bAutoMode = g_bAutoMode == 1 ? 0 : 1;
    } else if (action == "config") {
        SeamModes().RunFloat(kFloatConfig, 0);
    } else if (action == "stigma") {
        SeamModes().RunFloat(kFloatStigma, 0);
    }
    return false;
}

}  // namespace

int MsgWindowButtonHit(int act, int pressOnly) {
    MessageWindow* w = MsgCurrentWindow();
    if (!w) return 0;
    int cx = 0, cy = 0;
    if (!MsgCursor(cx, cy)) return 0;
    for (WindowButton* b = w->m_pButtons.get(); b; b = b->m_pNextButton.get()) {
        const GrpImage& img = b->m_BtnImage;
        // The picture's height is split into three cells, so 3 names none of them; such a button
        // takes no hit and the search goes on.
        if (img.currentCell == 3) continue;
        const int bx = w->m_nX + img.x, by = w->m_nY + img.y, cellH = img.height / 3;
        // Both edges are inclusive: with bx 100 and a width of 40 the button covers 100 to 139.
        if (cx < bx || cx > bx + img.width - 1 || cy < by || cy > by + cellH - 1) continue;
        if (act == 0) return 1;
        DrawWindowPart(img, bx, by, 2, 2, g_pvsScreen, g_pvsScene);
        MsgPublish(bx, by, img.width, cellH);
        b->m_nPress = 2;
        if (pressOnly) return 1;
        // The action may open screens that replace the windows: nothing of the button is
        // touched after it runs.
        const std::string action(b->Action());
        b->m_nPress = 0;
        RunButtonAction(action);
        return 1;
    }
    return 0;
}

void MsgSysSaveMenu() {
    const int result = SeamModes().RunSaveMode();
    if (result == 1 && g_WaitState == PND_SLCT) SeamStoryInput().PlaceCursorOnFirstChoice();
}

int MsgSysLoadMenu() {
    const int result = SeamModes().RunLoadMode();
    // Tested whatever the result, unlike after saving, and only once the mode has returned,
    // because a load may have changed the wait.
    if (g_WaitState == PND_SLCT) SeamStoryInput().PlaceCursorOnFirstChoice();
    return result == 1 ? 1 : 0;
}

int MsgQuickLoad() {
    IStoryInputSeams& seams = SeamStoryInput();
    if (!seams.LoadEnabled()) return 0;
    const int result = seams.LoadSlot(kQuickSlot, 1);
    if (result == 1) {
        seams.SetSaveModeResult(101);
        return 1;
    }
    // Another non-zero result also reports a load, but leaves the save mode result unset.
    return result != 0 ? 1 : 0;
}

void ScriptSetResultInt(int32_t value) {
    // The register is the first node of the variable list; with an empty list the value is
    // dropped.
    ScriptNode* reg = g_ScriptRoot.m_pVars.Head();
    if (!reg) return;
    // Another type's children and value are replaced by a four-byte integer buffer before SetInt
    // writes.
    if (reg->m_cType != ST_INT) {
        reg->m_pChild.reset();
        reg->m_pValue = std::make_unique<char[]>(4);  // zero-filled
        reg->m_nValueSize = 4;
        reg->m_cType = ST_INT;
    }
    reg->SetInt(value);
}
