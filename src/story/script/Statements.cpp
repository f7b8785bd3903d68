// Integer and string statements, and the variable lookups shared by the line kinds.
#include <string>

#include "central/Central.h"
#include "story/script/InterpreterInternal.h"
#include "story/script/ScriptAccess.h"
#include "story/script/ScriptMessage.h"

namespace sa = script_access;

namespace interp {

// The result does not depend on ctx, which may be null.
ScriptNode* FindVariable(ScriptContext* ctx, std::string_view name) {
    if (ctx && !sa::IsRoot(ctx)) {
        // A macro context holds no variables of its own; the root's serve.
    }
    return sa::RootVars().Find(name);
}

ScriptNode* FindVariableOrReport(ScriptContext* ctx, char sigil, std::string_view name) {
    ScriptNode* v = FindVariable(ctx, name);
    // The name is copied into a std::string because %s needs a NUL, which a string_view does not
    // promise.
    if (!v) ShowDebugBox(FormatSjis("変数%c%sは宣言されていません。", sigil, std::string(name).c_str()));
    return v;
}

void ReportWrongType(char sigil, std::string_view name) {
    ShowDebugBox(FormatSjis("変数%c%sの型が不正です。", sigil, std::string(name).c_str()));
}

namespace {

// U and S carry arithmetic through unsigned values, where overflow wraps instead of being
// undefined: 2147483647 + 1 becomes -2147483648.
uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }
int32_t S(uint32_t v) { return static_cast<int32_t>(v); }

}  // namespace

// Reads the name and operator, each read moving p forward, then evaluates the rest as one
// expression and stores the result. Name, type and operator are checked first, so a rejected
// statement neither evaluates its expression nor changes the variable.
void ExecIntStatement(ScriptContext* ctx, const char* p) {
    std::string name = sa::ReadToken(p);
    std::string op = sa::ReadOperator(p);
    ScriptNode* v = FindVariableOrReport(ctx, '%', name);
    if (!v) return;
    if (v->m_cType != '%') return ReportWrongType('%', name);
    int index = sa::FindOperator(op);
    if (index >= 20 && index <= 25) {
        ShowEngineError(FormatSjis("不正なオペレータ【%s】が指定されています", op.c_str()));
        return;
    }
    bool assigns = (index >= 0 && index <= 5) || (index >= 12 && index <= 15) || index == 26;
    // Other operators, and one that is not found, end the statement without a message.
    if (!assigns) return;
    int32_t e = sa::EvalIntExpr(p);
    int32_t x = v->GetInt();
    int32_t r = x;
    switch (index) {
        case 0: r = S(U(x) + U(e)); break;
        case 1: r = S(U(x) - U(e)); break;
        case 2: r = S(U(x) * U(e)); break;
        case 3:
        case 4:
            // The variable is still assigned after the message: 1 for index 3, 0 for index 4.
            if (e == 0) {
                ShowScriptBox("ゼロ除算エラー", SjisText("式の記述に誤りがあります。正しい値は返りません。"));
                r = index == 3 ? 1 : 0;
            } else if (e == -1) {
                r = index == 3 ? S(0u - U(x)) : 0;  // INT_MIN / -1 wraps, INT_MIN % -1 is 0
            } else {
                // Both round toward zero: with x = -7 and e = 2 the quotient is -3 and the
                // remainder -1.
                r = index == 3 ? x / e : x % e;
            }
            break;
        case 5: r = sa::IntPower(x, e); break;
        case 12: r = x & e; break;
        case 13: r = x | e; break;
        case 14: r = x ^ e; break;
        // The old value plays no part here: e = 5 stores -6.
        case 15: r = ~e; break;
        case 26: r = e; break;
        default: break;
    }
    v->SetInt(r);
}

// Joins terms linked by '+' and then stores the text. If $a holds "x", the terms $a+"b" give "xb",
// which index 26 assigns and index 0 appends to the old value.
void ExecStringStatement(ScriptContext* ctx, const char* p) {
    std::string name = sa::ReadToken(p);
    std::string op = sa::ReadOperator(p);
    ScriptNode* v = FindVariableOrReport(ctx, '$', name);
    if (!v) return;
    if (v->m_cType != '$') return ReportWrongType('$', name);
    int index = sa::FindOperator(op);
    if (index != 26 && index != 0) return;
    std::string joined;
    for (;;) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\0') break;
        if (c == '$') {
            ++p;
            std::string ref = sa::ReadToken(p);
            // An undeclared or wrongly typed variable is reported and adds nothing, but the
            // following terms are still read. An unknown constant, by contrast, ends the reading,
            // and what was joined so far is still stored.
            ScriptNode* rv = FindVariableOrReport(ctx, '$', ref);
            if (rv && rv->m_cType == '$') joined += rv->GetString();
            else if (rv) ReportWrongType('$', ref);
        } else if (c == '"') {
            ++p;
            joined += sa::ReadStringLiteral(p);
        } else {
            const char* before = p;
            std::string cname = sa::ReadToken(p);
            if (p == before) break;  // nothing readable: the statement ends here
            ScriptNode* constant = sa::Consts().Find(cname);
            if (!constant) {
                ShowDebugBox(FormatSjis("名前付き定数 %s は定義されていません。", cname.c_str()));
                break;
            }
            // A named constant gives its decimal text.
            joined += std::to_string(constant->GetInt());
        }
        // The next term needs a '+' exactly at p; anything else ends the list and the rest of the
        // line is ignored.
        if (*p != '+') break;
        ++p;
    }
    if (index == 26) {
        v->SetString(joined);
    } else {
        // The variable changes only after all terms are read, so a term may name the target
        // itself: "ab" appended to itself gives "abab".
        std::string s = v->GetString();
        s += joined;
        v->SetString(s);
    }
}

}  // namespace interp
