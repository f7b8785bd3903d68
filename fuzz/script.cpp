// Loads the input as a script (reader, labels, macros), then runs every logical line through
// the expression, condition and argument parsers and the command-word reader. Then loads it
// again over itself, as a jump to the same file does: the lines must come out the same.
#include <string>
#include <vector>

#include "story/script/CommandArgs.h"
#include "story/script/CommandTable.h"
#include "story/script/Expression.h"
#include "story/script/NamedConstants.h"
#include "story/script/ScriptLoader.h"
#include "story/script/ScriptState.h"
#include "story/script/ScriptTables.h"
#include "support/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static testing_support::FuzzInput input;
    input.Next(data, size);
    ResetScriptEngineState();
    ResetCommandTable();
    DeclareNamedConstants();
    g_ScriptRoot.m_pVars.AddInt("i", 7);
    g_ScriptRoot.m_pVars.AddFloat("f", 1.5f);
    g_ScriptRoot.m_pVars.AddString("s", "abc");
    g_ScriptRoot.m_pVars.AddList("q");
    g_nTextMode = size > 0 ? data[0] % 4 : 0;
    LoadScript("F", "START");
    std::vector<std::string> lines;
    for (ScriptNode* p = g_pLines.Head(); p; p = p->m_pNext) {
        lines.emplace_back(p->GetString());
        const char* line = p->GetString();
        const char* c = line;
        EvalIntExpr(&c);
        c = line;
        EvalCondition(&c);
        c = line;
        char word[kCommandWordSize];
        int32_t yield = 0;
        ReadCommandWord(&c, word, &yield);
        ParseArgList(g_apArgValue, &c, g_anArgType);
    }
    LoadScript("F", "START");
    size_t i = 0;
    for (ScriptNode* p = g_pLines.Head(); p; p = p->m_pNext, ++i)
        if (i >= lines.size() || lines[i] != p->GetString()) __builtin_trap();
    if (i != lines.size()) __builtin_trap();
    ResetScriptEngineState();
    return 0;
}
