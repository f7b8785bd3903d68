#include "story/script/ScriptState.h"

#include "story/script/CommandArgs.h"
#include "story/script/CommandTable.h"
#include "story/script/ScriptTables.h"
#include "story/script/StorySeams.h"

ScriptState g_ScriptState;
ScriptKeptTables g_ScriptKeptTables;

ScriptContext& g_ScriptRoot = g_ScriptState.m_ScriptRoot;
ScriptList& g_pLines = g_ScriptState.m_pLines;
ScriptList& g_pLabels = g_ScriptState.m_pLabels;
ScriptList& g_pLocalLabels = g_ScriptState.m_pLocalLabels;
ScriptList& g_pMacros = g_ScriptState.m_pMacros;
// A reference to an array keeps the array's length in its type, so sizeof on this name yields
// kScriptNameSize rather than a pointer's size.
char (&g_szLabel)[kScriptNameSize] = g_ScriptState.m_szLabel;
char (&g_szSubPos)[kScriptNameSize] = g_ScriptState.m_szSubPos;
int32_t& g_nTextMode = g_ScriptState.m_nTextMode;
uint32_t& g_WaitState = g_ScriptState.m_WaitState;
uint32_t& g_nSavedWaitState = g_ScriptState.m_nSavedWaitState;
int32_t& g_nSkipState = g_ScriptState.m_nSkipState;
FrameTickFn& g_pfnFrameTick = g_ScriptState.m_pfnFrameTick;
int32_t& g_bFrameDue = g_ScriptState.m_bFrameDue;
uint32_t& g_dwWaitDuration = g_ScriptState.m_dwWaitDuration;
uint32_t& g_dwWaitStart = g_ScriptState.m_dwWaitStart;
int32_t& g_bStepAgain = g_ScriptState.m_bStepAgain;
uint32_t& g_dwAutoDeadline = g_ScriptState.m_dwAutoDeadline;
int32_t& g_nAutoTextChars = g_ScriptState.m_nAutoTextChars;
int32_t& g_bScriptHalted = g_ScriptState.m_bScriptHalted;
int32_t& g_nCmdIndex = g_ScriptState.m_nCmdIndex;
char (&g_szTitle)[kTitleSize] = g_ScriptState.m_szTitle;
char (&g_szMemo)[kMemoSize] = g_ScriptState.m_szMemo;

// These three sit in the other record, so assigning a new ScriptState leaves them as they are.
ScriptList& g_pGlobals = g_ScriptKeptTables.m_pGlobals;
ScriptList& g_pConsts = g_ScriptKeptTables.m_pConsts;
ScriptList& g_pReadMarks = g_ScriptKeptTables.m_pReadMarks;

// Goes further than InitScriptGlobals: the global variables and read marks are emptied too.
void ResetScriptEngineState() {
    g_ScriptState = ScriptState{};
    g_ScriptKeptTables = ScriptKeptTables{};
    ResetCommandArgs();
}

void ResetScriptWiring() {
    ResetCommandTable();
    ResetStorySeams();
}
