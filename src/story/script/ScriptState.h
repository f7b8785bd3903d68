#pragma once
#include <cstdint>
#include <string>

#include "story/script/Interpreter.h"
#include "story/script/ScriptContext.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptNode.h"
#include "story/script/ScriptTick.h"
#include "story/script/SystemCommands.h"
#include "story/script/WaitState.h"

// The interpreter's state: where the script stands, what it waits for, the loaded script file
// and the words of the frame tick. The globals of these names are references into
// g_ScriptState; a fresh record is the state of a program that has loaded nothing yet.
// The record moves (the lists keep their nodes, so pointers into them stay valid) but does not
// copy: a staging record is filled on its own and moved in whole.
struct ScriptState {
    // Position: call and loop stack, script variables, file, line, text pointers, macro calls.
    ScriptContext m_ScriptRoot;
    // The loaded script file: its lines, "::" labels, ":" labels of the entered section, macros.
    ScriptList m_pLines{ScriptIndex::ByLine};
    ScriptList m_pLabels{ScriptIndex::ByName};
    ScriptList m_pLocalLabels{ScriptIndex::ByName};
    ScriptList m_pMacros{ScriptIndex::ByName};
    char m_szLabel[kScriptNameSize] = {};
    char m_szSubPos[kScriptNameSize] = {};
    int32_t m_nTextMode = 0;
    uint32_t m_WaitState = PND_NONE;
    uint32_t m_nSavedWaitState = PND_NONE;
    int32_t m_nSkipState = SKIP_NORMAL;
    // Frame tick and timed wait.
    FrameTickFn m_pfnFrameTick = nullptr;
    int32_t m_bFrameDue = 0;
    uint32_t m_dwWaitDuration = 0;
    uint32_t m_dwWaitStart = 0;
    // Interpreter step.
    int32_t m_bStepAgain = 0;
    uint32_t m_dwAutoDeadline = 0;
    int32_t m_nAutoTextChars = 0;
    int32_t m_bScriptHalted = 0;
    int32_t m_nLinesThisTurn = 0;
    int32_t m_nCmdIndex = -1;
    // Caption and the generator of "rand".
    char m_szTitle[kTitleSize] = {};
    char m_szMemo[kMemoSize] = {};
    std::string m_lastCaption;
    ScriptRandom m_random;
};

// The tables that outlive a script file and a save slot: global variables (global.dat),
// named constants (filled once at start-up) and read marks (readal.dat).
struct ScriptKeptTables {
    ScriptList m_pGlobals{ScriptIndex::ByName};
    ScriptList m_pConsts{ScriptIndex::ByName};
    ScriptList m_pReadMarks{ScriptIndex::ByName};
};

extern ScriptState g_ScriptState;
extern ScriptKeptTables g_ScriptKeptTables;

// Both records fresh and the argument buffers cleared (tests, shutdown).
void ResetScriptEngineState();
// Every command handler back to the no-op and the story seams to their defaults.
void ResetScriptWiring();
