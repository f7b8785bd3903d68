/*
 * Gives the interpreter access to the core's global tables, root context and command table, mostly
 * by plain forwarding. The state it adds is a side table that links each macro context to its
 * body. StartMacro creates the child and its entry, PendingBody and LineList read the entry,
 * ClearPendingBody marks the first line as used, and FreeChild removes entry and context together.
 */
#include "story/script/ScriptAccess.h"

#include <array>
#include <cstring>
#include <unordered_map>

#include "story/script/CommandArgs.h"
#include "story/script/CommandTable.h"
#include "story/script/MessageBuffer.h"
#include "story/script/ScriptSjis.h"
#include "story/script/ScriptTables.h"

namespace script_access {

namespace {

// What a macro call runs: its body list and, until its first step, the first body line.
struct MacroRun {
    ScriptList* body = nullptr;
    ScriptNode* pending = nullptr;
};
// The keys are plain addresses and own nothing. An entry left behind after its context is freed
// could be found again by a new context at the same address.
std::unordered_map<const ScriptContext*, MacroRun>& MacroRuns() {
    static std::unordered_map<const ScriptContext*, MacroRun> runs;
    return runs;
}

// Walks the whole chain, because destroying a context also destroys the children it owns.
void ForgetChain(ScriptContext* c) {
    for (; c; c = c->m_pChild.get()) MacroRuns().erase(c);
}

}  // namespace

ScriptContext& Root() { return g_ScriptRoot; }
ScriptList& RootVars() { return g_ScriptRoot.m_pVars; }
ScriptList& Stack() { return g_ScriptRoot.m_pStack; }
ScriptList& Lines() { return g_pLines; }
ScriptList& Labels() { return g_pLabels; }
ScriptList& LocalLabels() { return g_pLocalLabels; }
ScriptList& Macros() { return g_pMacros; }
ScriptList& Consts() { return g_pConsts; }
ScriptList& Globals() { return g_pGlobals; }
ScriptList& ReadMarks() { return g_pReadMarks; }

char* MessageBuffer() { return g_pMessageBuffer; }
size_t MessageBufferSize() { return kMessageBufferSize; }

ScriptContext* Child(ScriptContext* ctx) { return ctx->m_pChild.get(); }

void FreeChild(ScriptContext* ctx) {
    // Must run before the reset, while the child pointers can still be followed.
    ForgetChain(ctx->m_pChild.get());
    ctx->m_pChild.reset();
}

ScriptContext* StartMacro(ScriptContext* ctx, ScriptNode* macro) {
    FreeChild(ctx);
    ctx->m_pChild = std::make_unique<ScriptContext>();
    ScriptContext* child = ctx->m_pChild.get();
    // A macro has no buffer of its own: its text positions start at the front of the shared one.
    child->m_pTextStart = g_pMessageBuffer;
    child->m_pTextPos = g_pMessageBuffer;
    MacroRuns()[child] = {macro->Children(), macro->Children()->Head()};
    return child;
}

ScriptNode* PendingBody(ScriptContext* ctx) {
    if (ctx == &g_ScriptRoot) return nullptr;
    auto it = MacroRuns().find(ctx);
    return it == MacroRuns().end() ? nullptr : it->second.pending;
}

void ClearPendingBody(ScriptContext* ctx) {
    auto it = MacroRuns().find(ctx);
    if (it != MacroRuns().end()) it->second.pending = nullptr;
}

ScriptList* LineList(ScriptContext* ctx) {
    // The root has no entry in the side table; its lines are those of the loaded file.
    if (ctx == &g_ScriptRoot) return &g_pLines;
    auto it = MacroRuns().find(ctx);
    return it == MacroRuns().end() ? nullptr : it->second.body;
}

bool IsRoot(const ScriptContext* ctx) { return ctx == &g_ScriptRoot; }

std::string_view File() { return g_ScriptRoot.m_szFile; }
void SetFile(std::string_view name) { CopyName(name, g_ScriptRoot.m_szFile); }

int ReadCommandWord(const char*& p, std::string* word, bool* yield) {
    std::array<char, kCommandWordSize> buf{};
    int32_t y = 0;
    // The leading :: selects the core's global function; without it the name would mean this
    // wrapper.
    int n = ::ReadCommandWord(&p, buf, &y);
    *word = buf.data();
    *yield = y != 0;
    return n;
}

void SetCommandIndex(int index) { g_nCmdIndex = index; }

void RunCommand(int index) {
    // An index outside the table, such as -1 for no command, or an entry without a handler does
    // nothing.
    if (index >= 0 && index < kCommandCount && g_apfnCommand[static_cast<size_t>(index)])
        g_apfnCommand[static_cast<size_t>(index)]();
}

// ParseArgs: in PendingCore.cpp until the argument parser lands.

}  // namespace script_access
