/*
 * Runs the story script one line per call: ExecScriptLine picks the next node of a context, tells
 * the kind of line from its first byte and hands it to the matching handler. Contexts form a chain
 * from the root, with a child for each running macro. g_bStepAgain carries the result out: 1 when
 * another line may run in this turn, 0 when the turn ends. Once HaltScript has set
 * g_bScriptHalted, later calls run no line.
 */
#include "story/script/Interpreter.h"

#include <cstring>

#include "platform/Services.h"
#include "platform/Sjis.h"
#include "story/script/InterpreterInternal.h"
#include "story/script/ReadMarks.h"
#include "story/script/ScriptAccess.h"
#include "story/script/ScriptMessage.h"
#include "story/script/ScriptSjis.h"
#include "story/script/ScriptState.h"
#include "story/script/ScriptTables.h"
#include "story/script/StorySeams.h"
#include "story/script/WaitState.h"

namespace sa = script_access;

const char* const g_apszKeyword[] = {"jp",  "go",   "jsb",  "gsb", "ret",  "if",   "elif",  "else", "endi",
                                     "sw",  "case", "df",   "ends", "wh",  "cont", "brk",   "endw", "for",
                                     "endf", "do",  "untl", "macro", "endm", ""};

namespace {

// Counts lines across calls of ExecScriptLine within one turn, so it lives in the script state and
// not in a local.
int32_t& g_nLinesThisTurn = g_ScriptState.m_nLinesThisTurn;

// Window selection: a number, an integer variable or a named constant names the window.
void ExecWindowSelect(ScriptContext* ctx, const char* p) {
    int32_t k = 0;
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '%') {
        ++p;
        std::string name = sa::ReadToken(p);
        ScriptNode* v = interp::FindVariableOrReport(ctx, '%', name);
        if (!v) return;
        if (v->m_cType != '%') return interp::ReportWrongType('%', name);
        k = v->GetInt();
    } else if (c == '-' || c == '~' || (c >= '0' && c <= '9')) {
        k = sa::TextToInt(sa::ReadNumberText(p));
    } else {
        std::string name = sa::ReadToken(p);
        ScriptNode* constant = sa::Consts().Find(name);
        if (!constant) {
            ShowDebugBox(FormatSjis("名前付き定数 %s は定義されていません。", name.c_str()));
            return;
        }
        k = constant->GetInt();
    }
    if (!SeamWindows().WindowExists(k)) {
        ShowDebugBox(FormatSjis("ウィンドウ %d は作成されていません。", k));
        return;
    }
    SeamWindows().SelectWindow(k);
}

void ExecCommandOrMacro(ScriptContext* ctx, const char* p) {
    std::string word;
    bool yield = false;
    int index = sa::ReadCommandWord(p, &word, &yield);
    sa::SetCommandIndex(index);
    if (yield) g_bStepAgain = 0;
    if (index >= 0 && index < 128) {
        // The raw rest of the line, terminator included, goes to the message buffer.
        char* buf = sa::MessageBuffer();
        size_t cap = sa::MessageBufferSize();
        size_t at = static_cast<size_t>(ctx->m_pTextPos - buf);
        // A cursor before the buffer gives a negative difference, which turns into a huge size_t
        // and is caught here just like one past the end.
        if (at >= cap) at = 0;
        size_t n = std::strlen(p);
        // One byte is kept for the terminator: with cap 1024 and at 0, a rest of 2000 bytes is cut
        // to 1023 and the NUL goes to index 1023.
        if (n > cap - at - 1) n = cap - at - 1;
        std::memcpy(buf + at, p, n);
        buf[at + n] = '\0';
        ctx->m_pTextPos = buf;
        sa::RunCommand(index);
        return;
    }
    if (index >= 128) {
        sa::ParseArgs(p);
        sa::RunCommand(index);
        return;
    }
    // Reached only with a negative index, so a command word wins over a macro of the same name.
    ScriptNode* macro = sa::Macros().Find(word);
    if (!macro || !macro->Children()) return;  // neither a command nor a macro: passed
    // Counts the contexts below the root: 0 with no macro running, 2 inside a macro called from a
    // macro. The limit is tested before StartMacro, so a refused call adds no context.
    int depth = 0;
    for (ScriptContext* c = &sa::Root(); sa::Child(c); c = sa::Child(c)) ++depth;
    if (depth >= kMaxMacroDepth) {
        ShowDebugBox(FormatSjis("マクロ %s の呼び出しが深すぎるため実行を中止しました。", word.c_str()));
        return;
    }
    sa::StartMacro(ctx, macro);
}

}  // namespace

namespace interp {

void SetLabel(std::string_view name) { CopyName(name, g_szLabel); }
void SetSubPos(std::string_view name) { CopyName(name, g_szSubPos); }
void SetSubPosBlock(const char* prefix, int32_t line) {
    std::string s = prefix;
    s += std::to_string(line);
    CopyName(s, g_szSubPos);
}

void HaltScript(std::string_view messageSjis) {
    ShowDebugBox(messageSjis);
    g_bScriptHalted = 1;
    g_bStepAgain = 0;
    sa::FreeChild(&sa::Root());
}

// FreeChild takes the parent, so the chain is walked from the root to find it; a context that is
// not in the chain changes nothing. Callers must not use child afterwards.
void EndMacroCall(ScriptContext* child) {
    for (ScriptContext* c = &sa::Root(); sa::Child(c); c = sa::Child(c)) {
        if (sa::Child(c) == child) {
            sa::FreeChild(c);
            return;
        }
    }
}

}  // namespace interp

ScriptContext* InnermostContext() {
    ScriptContext* c = &sa::Root();
    while (sa::Child(c)) c = sa::Child(c);
    return c;
}

void ExecScriptLine(ScriptContext* ctx) {
    if (!ctx || g_bScriptHalted) {
        g_bStepAgain = 0;
        return;
    }
    g_bStepAgain = 1;
    ScriptNode* node = sa::PendingBody(ctx);
    if (node) {
        // Cleared as it is taken, so the body is entered once; later steps follow m_pNext from its
        // first node.
        sa::ClearPendingBody(ctx);
    } else {
        node = ctx->m_pNode ? ctx->m_pNode->m_pNext : nullptr;
    }
    if (!node) {
        if (sa::IsRoot(ctx)) {
            interp::HaltScript(SjisText("スクリプトの最後の行を越えました。\nスクリプトの実行を終了します。"));
        } else {
            // A macro body without "^endm": the call ends here.
            ShowDebugBox(SjisText("^endm のないマクロが終わりに達しました。"));
            interp::EndMacroCall(ctx);
        }
        return;
    }
    ctx->m_nLine += 1;
    ctx->m_pNode = node;
    char* buf = sa::MessageBuffer();
    ctx->m_pTextPos = buf;
    if (SeamWindows().PageEmpty()) ctx->m_pTextStart = buf;
    MarkRead();

    const char* text = node->GetString();
    unsigned char c = static_cast<unsigned char>(text[0]);
    if (c == '\\' || c == '[' || c == '@' || platform::IsStoryLead(c)) {
        interp::ExecTextLine(ctx, text);
    } else if (c == '\0') {
        interp::ExecEmptyLine(ctx);
    } else if (c == '$') {
        interp::ExecStringStatement(ctx, text + 1);
    } else if (c == '%') {
        interp::ExecIntStatement(ctx, text + 1);
    } else if (c == '/') {
        g_bStepAgain = 0;
        SeamChoices().BeginChoices(text);
    } else if (c == ':') {
        // A line starting with "::" leaves the sub position unchanged.
        if (text[1] != ':') interp::SetSubPos(text + 1);
    } else if (c == '>') {
        ExecWindowSelect(ctx, text + 1);
    } else if (c == '^') {
        interp::ExecKeyword(ctx, text + 1);
    } else if (interp::IsWordChar(c)) {
        ExecCommandOrMacro(ctx, text);
    }

    // A turn that keeps running silent lines yields after a bounded number of them.
    if (g_bStepAgain && ++g_nLinesThisTurn >= kMaxLinesPerTurn) g_bStepAgain = 0;
    // Also taken when the limit above has just cleared the flag, so the next turn counts from 0
    // again.
    if (!g_bStepAgain) g_nLinesThisTurn = 0;
}

void ResetScriptStack() {
    ScriptList& stack = sa::Stack();
    // Without a "top" entry to unwind to, one is added, so that later resets find it.
    if (!stack.UnwindTo("top")) stack.AddInt("top", 0);
}

void PositionRootAt(int32_t line) { interp::PositionAtLine(&sa::Root(), line); }

void StepBackAfterLoad() {
    // The loader leaves the context after the label line; one line back, so that the next
    // step executes the line right after the label.
    ScriptContext& root = sa::Root();
    // Node and number move together: with m_nLine 41 this gives 40, and the next ExecScriptLine
    // adds the 1 back as it moves to m_pNext. At the first node neither changes.
    if (root.m_pNode && root.m_pNode->m_pPrev) {
        root.m_nLine -= 1;
        root.m_pNode = root.m_pNode->m_pPrev;
    }
}
