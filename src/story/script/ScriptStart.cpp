/*
 * Brings the script engine to its starting state and places it at a label of a script file.
 * InitScriptGlobals comes first, because its fresh ScriptState would wipe the position that
 * StartScriptAt sets.
 */
#include "story/script/ScriptStart.h"

#include <algorithm>
#include <cstring>

#include "story/script/CommandArgs.h"
#include "story/script/CommandTable.h"
#include "story/script/Interpreter.h"
#include "story/script/NamedConstants.h"
#include "story/script/ScriptAccess.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptState.h"
#include "story/script/ScriptTables.h"
#include "story/script/ScriptTick.h"
#include "story/script/SystemCommands.h"
#include "story/script/VarCommands.h"
#include "story/script/WaitState.h"

void InitScriptGlobals() {
    // The interpreter starts afresh; the global variables and read marks loaded before stay.
    g_ScriptState = ScriptState{};
    // The constants live in g_ScriptKeptTables, which the fresh ScriptState does not touch, so
    // they are emptied by hand before DeclareNamedConstants fills them again.
    g_pConsts.FreeAll();
    ResetCommandArgs();
    ResetCommandTable();
    ResetSystemCommands();
    RegisterVariableCommands();
    RegisterSystemCommands();
    // These variables belong to the root context inside g_ScriptState, so they can only be added
    // after that record was replaced.
    ScriptList& vars = g_ScriptRoot.m_pVars;
    vars.AddString("reg", "");
    vars.AddInt("dbg", 0);
    vars.AddString("bgm", "");
    DeclareNamedConstants();
    ResetScriptStack();
}

void StartScriptAt(std::string_view file, std::string_view label) {
    script_access::SetFile(file);
    script_access::Load(file, label);
    StepBackAfterLoad();
    // g_szLabel is a reference to an array, so sizeof gives the size of the whole field; a longer
    // label is cut to leave room for the NUL.
    size_t n = std::min(label.size(), sizeof g_szLabel - 1);
    std::memcpy(g_szLabel, label.data(), n);
    g_szLabel[n] = '\0';
    g_szSubPos[0] = '\0';
}
