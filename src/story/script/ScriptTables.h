#pragma once
#include <cstdint>

#include "story/script/ScriptContext.h"
#include "story/script/ScriptNode.h"

// The script engine's tables, kept here in one place.
extern ScriptContext& g_ScriptRoot;
extern ScriptList& g_pGlobals;     // global variables (global.dat)
extern ScriptList& g_pConsts;      // named constants, filled once at start-up
extern ScriptList& g_pLines;       // logical lines of the loaded script: "1", "2", ...
extern ScriptList& g_pLabels;      // "::" labels: name -> line number
extern ScriptList& g_pLocalLabels;  // ":" position labels of the entered section
extern ScriptList& g_pMacros;      // macros: name -> child list of body lines
extern ScriptList& g_pReadMarks;   // "file,label,subpos" -> highest line read

// The text-display mode set by "mode"; the reader's continuation rule depends on it.
extern int32_t& g_nTextMode;
