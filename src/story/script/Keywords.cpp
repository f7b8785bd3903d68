// Keyword lines: jumps, calls and returns, conditional and switch blocks, loops.
#include <cstring>
#include <string>

#include "story/script/Interpreter.h"
#include "story/script/InterpreterInternal.h"
#include "story/script/ReadMarks.h"
#include "story/script/ScriptAccess.h"
#include "story/script/ScriptMessage.h"

namespace sa = script_access;

namespace interp {

namespace {

// The values index g_apszKeyword, so both must keep the same order, and KW_ENDM must stay last
// because the table size and the search loops run up to it.
enum Keyword {
    KW_JP, KW_GO, KW_JSB, KW_GSB, KW_RET, KW_IF, KW_ELIF, KW_ELSE, KW_ENDI, KW_SW, KW_CASE, KW_DF, KW_ENDS,
    KW_WH, KW_CONT, KW_BRK, KW_ENDW, KW_FOR, KW_ENDF, KW_DO, KW_UNTL, KW_MACRO, KW_ENDM,
};

// Keyword lines run on every loop turn, so the word is matched by its length and bytes
// against the table, whose lengths are measured once.
struct KeywordTable {
    const char* words[KW_ENDM + 1];
    size_t lengths[KW_ENDM + 1];
    KeywordTable() {
        for (int i = 0; i <= KW_ENDM; ++i) {
            words[i] = g_apszKeyword[i];
            lengths[i] = std::strlen(g_apszKeyword[i]);
        }
    }
};

int KeywordIndex(std::string_view word) {
    static const KeywordTable table;
    const size_t n = word.size();
    if (n == 0) return -1;
    for (int i = 0; i <= KW_ENDM; ++i) {
        if (table.lengths[i] != n || table.words[i][0] != word[0]) continue;
        size_t k = 1;
        while (k < n && table.words[i][k] == word[k]) ++k;
        if (k == n) return i;
    }
    return -1;
}

// The literal's size picks the overload, two letters here and three below. The ending zero is
// compared too, so "wh" does not match a longer name that starts with it.
bool NameIs(const ScriptNode* n, const char (&name)[3]) { return n->m_szName[0] == name[0] && n->m_szName[1] == name[1] && n->m_szName[2] == '\0'; }
bool NameIs(const ScriptNode* n, const char (&name)[4]) {
    return n->m_szName[0] == name[0] && n->m_szName[1] == name[1] && n->m_szName[2] == name[2] && n->m_szName[3] == '\0';
}

// The keyword of a line ("^word..."), -1 for other lines and unknown words; p is left on
// the byte after the word.
int KeywordOf(const ScriptNode* node, const char** rest = nullptr) {
    const char* t = node->GetString();
    if (t[0] != '^') return -1;
    const char* p = t + 1;
    const char* w = p;
    while (IsWordChar(static_cast<unsigned char>(*p))) ++p;
    if (rest) *rest = p;
    return KeywordIndex(std::string_view(w, static_cast<size_t>(p - w)));
}

int Closing(int open) {
    switch (open) {
        case KW_IF: return KW_ENDI;
        case KW_SW: return KW_ENDS;
        case KW_WH: return KW_ENDW;
        case KW_FOR: return KW_ENDF;
        case KW_DO: return KW_UNTL;
        case KW_MACRO: return KW_ENDM;
        default: return -1;
    }
}

// From node on (itself included), the line that closes the block; nested blocks of the same
// kind are passed whole. With mode 1 an "if" block also ends at its "else" or "elif".
// Null when the list ends first.
ScriptNode* SkipBlock(ScriptNode* node, int open, int mode) {
    const int close = Closing(open);
    // Counts the blocks opened since the start node. Started on the line below an opener, the scan
    // returns that opener's own end; started on the opener itself, depth goes to 1 and back to 0,
    // and the scan goes on to the end of the enclosing block.
    int depth = 0;
    for (ScriptNode* n = node; n; n = n->m_pNext) {
        int k = KeywordOf(n);
        if (k < 0) continue;
        if (k == open) {
            ++depth;
        } else if (k == close) {
            if (depth == 0) return n;
            --depth;
        } else if (depth == 0 && mode == 1 && open == KW_IF && (k == KW_ELSE || k == KW_ELIF)) {
            return n;
        }
    }
    return nullptr;
}

void MissingBlockEnd(const char* word) {
    HaltScript(FormatSjis("^%s が見つかりません。\nスクリプトの実行を終了します。", word));
}

// A block keyword reached by running through its taken branch: on to the block's end line.
void JumpToBlockEnd(ScriptContext* ctx, int openKeyword, const char* endWord, const char* subPos) {
    // The scan starts on the branch line itself, which neither opens nor closes a block in mode 0.
    // The end line becomes the line last executed and so is not run itself, which is why its
    // position label is set here.
    ScriptNode* end = SkipBlock(ctx->m_pNode, openKeyword, 0);
    if (!end) return MissingBlockEnd(endWord);
    PositionAt(ctx, end);
    SetSubPosBlock(subPos, LineNumberOf(end));
}

const char* StepParen(const char* p) { return *p == '(' ? p + 1 : p; }

// A name argument: a bare name, or '$' and a string variable.
bool NameArgument(ScriptContext* ctx, const char* p, std::string* out) {
    p = StepParen(p);
    if (*p == '$') {
        ++p;
        std::string name = sa::ReadToken(p);
        ScriptNode* v = FindVariableOrReport(ctx, '$', name);
        if (!v) return false;
        if (v->m_cType != '$') {
            ReportWrongType('$', name);
            return false;
        }
        *out = v->GetString();
        return true;
    }
    *out = sa::ReadToken(p);
    return true;
}

void ReportMissingLabel(std::string_view name) {
    ShowDebugBox(FormatSjis("「 %s 」ラベルは存在しません。", std::string(name).c_str()));
}

// Moves the root context to a position label of the current section.
bool JumpToLocalLabel(std::string_view name) {
    ScriptNode* label = sa::LocalLabels().Find(name);
    if (!label) {
        ReportMissingLabel(name);
        return false;
    }
    if (!PositionAtLine(&sa::Root(), label->GetInt())) return false;
    SetSubPos(name);
    return true;
}

// FILE, FILE.LABEL, .LABEL or '$' and a variable holding one of these.
bool SectionArgument(ScriptContext* ctx, const char* p, const char* keyword, std::string* file, std::string* label) {
    p = StepParen(p);
    std::string text;
    if (*p == '$') {
        ++p;
        std::string name = sa::ReadToken(p);
        ScriptNode* v = FindVariableOrReport(ctx, '$', name);
        if (!v) return false;
        if (v->m_cType != '$') {
            ReportWrongType('$', name);
            return false;
        }
        text = v->GetString();
        // Splits at the first dot: "b.END" gives file "b" and label "END", "b" alone gives label
        // "START", and ".END" leaves the file empty, to be filled in below.
        size_t dot = text.find('.');
        *file = dot == std::string::npos ? text : text.substr(0, dot);
        *label = dot == std::string::npos ? "START" : text.substr(dot + 1);
    } else if (*p == '.') {
        ++p;
        file->clear();
        *label = sa::ReadToken(p);
    } else {
        *file = sa::ReadToken(p);
        if (*p == '.') {
            ++p;
            *label = sa::ReadToken(p);
        } else if (*p == ')' || *p == '\0') {
            *label = "START";
        } else {
            ShowScriptBox("スクリプトエラー", FormatSjis("^%s のジャンプ先指定が間違っています。", keyword));
            return false;
        }
    }
    // An empty file part means the current file, for a direct ".LABEL" as for a variable's text.
    // An empty label, as from the text "b.", is refused instead of becoming START.
    if (file->empty()) *file = std::string(sa::File());
    if (label->empty()) {
        ShowScriptBox("スクリプトエラー", FormatSjis("^%s のジャンプ先指定が間違っています。", keyword));
        return false;
    }
    return true;
}

// Jumps the root context to a section of this or another file.
bool JumpToSection(const std::string& file, const std::string& label) {
    ScriptContext& root = sa::Root();
    if (file == sa::File()) {
        ScriptNode* node = sa::Labels().Find(label);
        if (!node) {
            ReportMissingLabel(label);
            return false;
        }
        int32_t line = node->GetInt();
        if (!PositionAtLine(&root, line)) return false;
        // Collecting stops at a "::" line, so it starts one line below the section's own label;
        // from the label line itself the list would come out empty.
        sa::CollectLocalLabels(line + 1);
        SetLabel(label);
        SetSubPos("");
        return true;
    }
    sa::SetFile(file);
    SetLabel(label);
    SetSubPos("");
    sa::Load(file, label);
    // The step back keeps the section's first line from being passed over. MarkRead comes last,
    // since its key is built from the file, section and position label set above.
    StepBackAfterLoad();
    MarkRead();
    return true;
}

// Loops below such a frame belong to the caller, so a ^brk or ^cont in a subroutine cannot reach
// them.
bool IsCallFrame(const ScriptNode* n) { return NameIs(n, "jsb") || NameIs(n, "gsb") || NameIs(n, "top"); }

// The newest loop frame above the newest call frame, or null.
ScriptNode* NewestLoop() {
    for (ScriptNode* n = sa::Stack().Tail(); n; n = n->m_pPrev) {
        if (NameIs(n, "wh")) return n;
        if (IsCallFrame(n)) return nullptr;
    }
    return nullptr;
}

ScriptNode* NewestLoopOrReport(const char* word) {
    ScriptNode* f = NewestLoop();
    if (!f) ShowDebugBox(FormatSjis("^wh のない ^%s が発行されました。", word));
    return f;
}

// The condition of a "wh" line, evaluated again.
bool LoopConditionAt(ScriptNode* whNode) {
    const char* rest = nullptr;
    if (KeywordOf(whNode, &rest) != KW_WH) return false;
    rest = StepParen(rest);
    return sa::EvalCondition(rest);
}

// A ^jp drops loops and jsb frames but stays inside the running gsb: top, gsb, wh, jsb becomes
// top, gsb. A later ^ret then goes back to the gsb caller. Without a gsb frame only top is left.
void UnwindToCallLevel() {
    ScriptList& stack = sa::Stack();
    for (ScriptNode* n = stack.Tail(); n; n = n->m_pPrev) {
        if (n->Name() == "gsb") {
            stack.UnwindTo("gsb");
            return;
        }
    }
    ResetScriptStack();
}

ScriptNode* ChildAt(ScriptNode* frame, int i) {
    ScriptNode* n = frame->Children() ? frame->Children()->Head() : nullptr;
    while (n && i-- > 0) n = n->m_pNext;
    return n;
}

void Return() {
    ScriptList& stack = sa::Stack();
    ScriptNode* frame = nullptr;
    // Loop frames above the call are passed over, so a ^ret may stand inside a ^wh; its loops are
    // dropped together with the call.
    for (ScriptNode* n = stack.Tail(); n; n = n->m_pPrev) {
        if (n->Name() == "jsb" || n->Name() == "gsb") {
            frame = n;
            break;
        }
    }
    if (!frame) {
        HaltScript(SjisText("^gsb / ^jsb のない ^ret が発行されました。\n        スクリプトの実行を終了します。"));
        return;
    }
    ScriptContext& root = sa::Root();
    if (frame->Name() == "jsb") {
        stack.UnwindTo("jsb");
        // Child 1 is the line of the ^jsb, so execution goes on one line below it. It is read
        // before the frame is removed; the file is not loaded again.
        ScriptNode* lineNode = ChildAt(frame, 1);
        int32_t line = lineNode ? lineNode->GetInt() : root.m_nLine;
        stack.Remove(frame);
        SetSubPos("");
        PositionAtLine(&root, line);
        return;
    }
    stack.UnwindTo("gsb");
    // The children stand in the order ExecKeyword pushed them: file, section, line, position
    // label. They are copied out because the frame is removed before the load.
    std::string file = ChildAt(frame, 0) ? ChildAt(frame, 0)->GetString() : "";
    std::string label = ChildAt(frame, 1) ? ChildAt(frame, 1)->GetString() : "START";
    int32_t line = ChildAt(frame, 2) ? ChildAt(frame, 2)->GetInt() : 0;
    std::string subPos = ChildAt(frame, 3) ? ChildAt(frame, 3)->GetString() : "";
    stack.Remove(frame);
    sa::SetFile(file);
    SetLabel(label);
    SetSubPos(subPos);
    sa::Load(file, label);
    MarkRead();
    PositionAtLine(&root, line);
}

// A false "if" (or "elif"): the scan for the branch to run.
void ScanConditional(ScriptContext* ctx, ScriptNode* from) {
    ScriptNode* n = from;
    while (n) {
        const char* rest = nullptr;
        int k = KeywordOf(n, &rest);
        if (k == KW_ENDI || k == KW_ELSE) {
            PositionAt(ctx, n);
            SetSubPosBlock("^if", LineNumberOf(n));
            return;
        }
        if (k == KW_ELIF) {
            SetSubPosBlock("^if", LineNumberOf(n));
            rest = StepParen(rest);
            if (sa::EvalCondition(rest)) {
                PositionAt(ctx, n);
                return;
            }
            n = n->m_pNext;
            continue;
        }
        if (k == KW_IF) {
            n = SkipBlock(n, KW_IF, 1);  // lands on this block's next else, elif or endi
            continue;
        }
        n = n->m_pNext;
    }
    MissingBlockEnd("endi");
}

void Switch(ScriptContext* ctx, const char* p) {
    p = StepParen(p);
    char sigil = *p;
    if (sigil != '$' && sigil != '%') return;
    ++p;
    std::string name = sa::ReadToken(p);
    SetSubPosBlock("^sw", ctx->m_nLine);
    ScriptNode* v = FindVariableOrReport(ctx, sigil, name);
    // With a missing or mistyped variable no case can match, and the scan still runs on to the df
    // or ends line.
    bool usable = v && v->m_cType == sigil;
    if (v && !usable) ReportWrongType(sigil, name);
    std::string text = usable && sigil == '$' ? v->GetString() : "";
    int32_t number = usable && sigil == '%' ? v->GetInt() : 0;
    for (ScriptNode* n = ctx->m_pNode->m_pNext; n;) {
        const char* rest = nullptr;
        int k = KeywordOf(n, &rest);
        // The scan stops at the first df, so a case standing below it is not compared.
        if (k == KW_ENDS || k == KW_DF) {
            PositionAt(ctx, n);
            return;
        }
        if (k == KW_CASE && usable) {
            rest = StepParen(rest);
            bool equal = false;
            if (sigil == '$') {
                if (*rest == '"') {
                    ++rest;
                    equal = sa::ReadStringLiteral(rest) == text;
                }
            } else {
                equal = sa::TextToInt(sa::ReadNumberText(rest)) == number;
            }
            if (equal) {
                PositionAt(ctx, n);
                return;
            }
        }
        if (k == KW_SW) {
            // Starting below the nested ^sw finds that block's own ends, so its cases are not
            // compared with this variable. A nested block without an end leaves the loop for the
            // message below.
            ScriptNode* end = SkipBlock(n->m_pNext, KW_SW, 0);
            if (!end) break;
            n = end->m_pNext;
            continue;
        }
        n = n->m_pNext;
    }
    MissingBlockEnd("ends");
}

void LoopStart(ScriptContext* ctx, const char* p) {
    p = StepParen(p);
    if (sa::EvalCondition(p)) {
        // Only a loop whose body runs gets a frame. It keeps the line of the ^wh, where the
        // condition is evaluated again on each turn.
        sa::Stack().AddInt("wh", ctx->m_nLine);
        return;
    }
    ScriptNode* end = SkipBlock(ctx->m_pNode->m_pNext, KW_WH, 0);
    if (!end) return MissingBlockEnd("endw");
    PositionAt(ctx, end);
}

// "endw" (atEnd) and "cont": the loop's condition decides between the body and the exit.
void LoopTest(ScriptContext* ctx, const char* word, bool atEnd) {
    ScriptNode* frame = NewestLoopOrReport(word);
    if (!frame) return;
    ScriptList& stack = sa::Stack();
    stack.UnwindTo("wh");
    ScriptNode* here = ctx->m_pNode;
    // The line is looked up through ctx, not the root, since a loop in a macro counts the lines of
    // the macro body.
    if (!PositionAtLine(ctx, frame->GetInt())) {
        stack.Remove(frame);
        return;
    }
    ScriptNode* whNode = ctx->m_pNode;
    if (LoopConditionAt(whNode)) return;  // the body runs again from its first line
    stack.Remove(frame);
    if (atEnd) {
        PositionAt(ctx, here);
        return;
    }
    // A ^cont may stand anywhere in the body, so the end is searched from below the ^wh; loops
    // nested in the body are passed whole.
    ScriptNode* end = SkipBlock(whNode->m_pNext, KW_WH, 0);
    if (!end) return MissingBlockEnd("endw");
    PositionAt(ctx, end);
}

void LoopBreak(ScriptContext* ctx) {
    ScriptNode* frame = NewestLoopOrReport("brk");
    if (!frame) return;
    ScriptList& stack = sa::Stack();
    stack.UnwindTo("wh");
    stack.Remove(frame);
    ScriptNode* end = SkipBlock(ctx->m_pNode, KW_WH, 0);
    if (!end) return MissingBlockEnd("endw");
    PositionAt(ctx, end);
}

}  // namespace

void ExecKeyword(ScriptContext* ctx, const char* p) {
    // The token reader reports a word too long to be read, as it does for statements.
    int k = KeywordIndex(sa::ReadToken(p));
    ScriptContext& root = sa::Root();
    const bool inMacro = !sa::IsRoot(ctx);
    switch (k) {
        case KW_JP: {
            std::string name;
            // The argument is read first, as it may name a variable of the macro. After FreeChild
            // a macro's ctx no longer exists, so the code below uses only the root and the copied
            // name.
            if (!NameArgument(ctx, p, &name)) return;
            if (inMacro) sa::FreeChild(&root);  // a jump ends the macro call
            if (JumpToLocalLabel(name)) UnwindToCallLevel();
            return;
        }
        case KW_GO: {
            std::string file, label;
            if (!SectionArgument(ctx, p, "go", &file, &label)) return;
            if (inMacro) sa::FreeChild(&root);
            // Drops gsb frames too, unlike ^jp, so a ^ret after a ^go halts the script unless a
            // new call came in between.
            if (JumpToSection(file, label)) ResetScriptStack();
            return;
        }
        case KW_JSB: {
            std::string name;
            if (!NameArgument(ctx, p, &name)) return;
            // Checked before anything changes: a missing label then neither ends the macro nor
            // leaves a frame behind.
            if (!sa::LocalLabels().Find(name)) return ReportMissingLabel(name);
            if (inMacro) sa::FreeChild(&root);
            ScriptNode* frame = sa::Stack().AddList("jsb");
            frame->Children()->AddString("jsb", g_szLabel);
            // The root's line even from a macro, so ^ret goes on in the root's own lines. Return
            // reads it as child 1, so the order of the two entries matters.
            frame->Children()->AddInt("jsb", root.m_nLine);
            JumpToLocalLabel(name);
            return;
        }
        case KW_GSB: {
            std::string file, label;
            if (!SectionArgument(ctx, p, "gsb", &file, &label)) return;
            if (file == sa::File() && !sa::Labels().Find(label)) return ReportMissingLabel(label);
            if (inMacro) sa::FreeChild(&root);
            ScriptNode* frame = sa::Stack().AddList("gsb");
            // Saved before the jump, which overwrites the section and position label and may
            // change the file. Return reads the four children by index, so a new one belongs at
            // the end.
            frame->Children()->AddString("gsb", sa::File());
            frame->Children()->AddString("gsb", g_szLabel);
            frame->Children()->AddInt("gsb", root.m_nLine);
            frame->Children()->AddString("gsb", g_szSubPos);
            JumpToSection(file, label);
            return;
        }
        case KW_RET:
            if (inMacro) sa::FreeChild(&root);
            Return();
            return;
        case KW_IF: {
            const char* c = StepParen(p);
            bool taken = sa::EvalCondition(c);
            SetSubPosBlock("^if", ctx->m_nLine);
            if (!taken) ScanConditional(ctx, ctx->m_pNode->m_pNext);
            return;
        }
        case KW_ELIF:
        case KW_ELSE: return JumpToBlockEnd(ctx, KW_IF, "endi", "^if");
        // Reached when the last branch runs through; gives the lines that follow the same position
        // label as a jump to this line does.
        case KW_ENDI: SetSubPosBlock("^if", ctx->m_nLine); return;
        case KW_SW: Switch(ctx, p); return;
        case KW_CASE:
        case KW_DF: return JumpToBlockEnd(ctx, KW_SW, "ends", "^sw");
        case KW_ENDS: SetSubPosBlock("^sw", ctx->m_nLine); return;
        case KW_WH: LoopStart(ctx, p); return;
        case KW_CONT: LoopTest(ctx, "cont", false); return;
        case KW_BRK: LoopBreak(ctx); return;
        case KW_ENDW: LoopTest(ctx, "endw", true); return;
        case KW_ENDM:
            if (inMacro) EndMacroCall(ctx);
            return;
        default: return;  // for, endf, do, untl, macro and unknown words do nothing
    }
}

int32_t LineNumberOf(const ScriptNode* node) {
    int32_t n = 0;
    // Reads the leading digits and stops at the first other byte: "120" grows 1, 12, 120. A name
    // without leading digits gives 0.
    for (const char* s = node->m_szName; *s >= '0' && *s <= '9'; ++s) n = n * 10 + (*s - '0');
    return n;
}

void PositionAt(ScriptContext* ctx, ScriptNode* node) {
    ctx->m_pNode = node;
    ctx->m_nLine = LineNumberOf(node);
    ctx->m_pTextPos = sa::MessageBuffer();
}

bool PositionAtLine(ScriptContext* ctx, int32_t n) {
    ScriptList* list = sa::LineList(ctx);
    ScriptNode* node = list ? list->FindLine(n) : nullptr;
    if (!node) {
        ShowDebugBox(FormatSjis("%d 行目は存在しません。", n));
        return false;
    }
    PositionAt(ctx, node);
    return true;
}

}  // namespace interp
