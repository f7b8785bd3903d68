#include "story/script/ScriptTables.h"

ScriptContext g_ScriptRoot;
ScriptList g_pGlobals{ScriptIndex::ByName};
ScriptList g_pConsts{ScriptIndex::ByName};
ScriptList g_pLines{ScriptIndex::ByLine};
ScriptList g_pLabels{ScriptIndex::ByName};
ScriptList g_pLocalLabels{ScriptIndex::ByName};
ScriptList g_pMacros{ScriptIndex::ByName};
ScriptList g_pReadMarks{ScriptIndex::ByName};
int32_t g_nTextMode = 0;

void ScriptContext::Reset() {
    m_pChild.reset();
    m_pStack.FreeAll();
    m_pVars.FreeAll();
    m_szFile[0] = '\0';
    m_nLine = 0;
    m_pTextStart = nullptr;
    m_pTextPos = nullptr;
    m_pNode = nullptr;
    m_pReadMark = nullptr;
}

ScriptContext& ScriptContext::Innermost() {
    ScriptContext* c = this;
    while (c->m_pChild) c = c->m_pChild.get();
    return *c;
}

void ResetScriptTables() {
    g_ScriptRoot.Reset();
    g_pGlobals.FreeAll();
    g_pConsts.FreeAll();
    g_pLines.FreeAll();
    g_pLabels.FreeAll();
    g_pLocalLabels.FreeAll();
    g_pMacros.FreeAll();
    g_pReadMarks.FreeAll();
    g_nTextMode = 0;
}
