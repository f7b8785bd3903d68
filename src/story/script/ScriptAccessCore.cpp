// The script core's token readers, expressions, argument parser and loader for the interpreter.
#include <array>
#include <climits>
#include <cmath>
#include <string>

#include "story/script/CommandArgs.h"
#include "story/script/Conversions.h"
#include "story/script/Expression.h"
#include "story/script/ScriptAccess.h"
#include "story/script/ScriptLoader.h"
#include "story/script/ScriptTables.h"
#include "story/script/Tokens.h"

namespace script_access {

std::string ReadToken(const char*& p) {
    std::array<char, kTokenSize> buf;
    buf[0] = '\0';
    ::ReadToken(&p, buf);
    return buf.data();
}

std::string ReadOperator(const char*& p) {
    std::array<char, kOperatorSize> buf;
    buf[0] = '\0';
    ::ReadOperator(&p, buf);
    return buf.data();
}

std::string ReadStringLiteral(const char*& p) {
    std::array<char, kTokenSize> buf;
    buf[0] = '\0';
    ::ReadStringLiteral(&p, buf);
    return buf.data();
}

std::string ReadNumberText(const char*& p) {
    std::array<char, kNumberTextSize> buf;
    buf[0] = '\0';
    ::ReadNumberText(&p, buf);
    return buf.data();
}

int32_t TextToInt(std::string_view text) {
    std::string t(text);
    int32_t v = 0;
    ::TextToInt(t.c_str(), &v);
    return v;
}

float TextToFloat(std::string_view text) {
    std::string t(text);
    float v = 0;
    ::TextToFloat(t.c_str(), &v);
    return v;
}

int32_t IntPower(int32_t base, int32_t exponent) {
    // Repeated squaring in double precision, a negative exponent giving the reciprocal.
    double result = 1.0, b = base;
    uint32_t e = exponent < 0 ? 0u - static_cast<uint32_t>(exponent) : static_cast<uint32_t>(exponent);
    while (e) {
        if (e & 1) result *= b;
        b *= b;
        e >>= 1;
    }
    if (exponent < 0) result = 1.0 / result;
    return FloatToInt32(std::trunc(result));
}

int32_t EvalIntExpr(const char*& p) { return ::EvalIntExpr(&p); }
namespace {

bool IsIdentByte(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// An integer variable ('%' and an ASCII name) or a short decimal literal; false for anything
// else, which the full evaluator then reads.
bool SimpleIntOperand(const char*& p, int32_t* out) {
    if (*p == '%') {
        const char* start = ++p;
        while (IsIdentByte(static_cast<unsigned char>(*p))) ++p;
        if (p == start || static_cast<unsigned char>(*p) >= 0x80) return false;
        ScriptNode* v = g_ScriptRoot.m_pVars.Find(std::string_view(start, static_cast<size_t>(p - start)));
        if (!v || v->m_cType != ST_INT) return false;
        *out = v->GetInt();
        return true;
    }
    bool negative = *p == '-';
    if (negative) ++p;
    int digits = 0;
    int64_t v = 0;
    while (*p >= '0' && *p <= '9' && digits < 10) {
        v = v * 10 + (*p++ - '0');
        ++digits;
    }
    if (digits == 0 || v > INT32_MAX || *p == '.' || IsIdentByte(static_cast<unsigned char>(*p))) return false;
    *out = static_cast<int32_t>(negative ? -v : v);
    return true;
}

// The relational operators of number conditions, as the table numbers them.
int SimpleRelation(const char*& p) {
    char a = p[0], b = p[1];
    if (b == '=') {
        p += 2;
        switch (a) {
            case '=': return OP_EQ;
            case '!': return OP_NE;
            case '<': return OP_LE;
            case '>': return OP_GE;
            default: return -1;
        }
    }
    ++p;
    return a == '<' ? OP_LT : a == '>' ? OP_GT : -1;
}

}  // namespace

bool EvalCondition(const char*& p) {
    // Loop and branch tests are mostly an integer variable against a number or another
    // variable: those are compared here directly; every other form goes to the evaluator.
    const char* q = p;
    int32_t a = 0, b = 0;
    if (SimpleIntOperand(q, &a)) {
        int op = SimpleRelation(q);
        if (op >= 0 && SimpleIntOperand(q, &b) && (*q == ')' || *q == '\0')) {
            p = q;
            switch (op) {
                case OP_EQ: return a == b;
                case OP_NE: return a != b;
                case OP_LE: return a <= b;
                case OP_GE: return a >= b;
                case OP_LT: return a < b;
                default: return a > b;
            }
        }
    }
    return ::EvalCondition(&p) != 0;
}
int FindOperator(std::string_view op) {
    // Operators are one or two characters; the table is compared by length first.
    static const auto table = [] {
        std::array<std::string_view, OP_COUNT> t{};
        for (int i = 0; i < OP_COUNT; ++i) t[static_cast<size_t>(i)] = g_apszOperator[i];
        return t;
    }();
    if (op.empty()) return -1;
    for (int i = 0; i < OP_COUNT; ++i) {
        const std::string_view& t = table[static_cast<size_t>(i)];
        if (t.size() == op.size() && t[0] == op[0] && t == op) return i;
    }
    return -1;
}
void ParseArgs(const char*& p) { ParseArgList(g_apArgValue, &p, g_anArgType); }

void CollectLocalLabels(int32_t fromLine) {
    g_pLocalLabels.FreeAll();
    int32_t n = fromLine;
    for (ScriptNode* node = g_pLines.FindLine(fromLine); node && n < 65536; node = node->m_pNext, ++n) {
        const char* t = node->GetString();
        if (t[0] == ':' && t[1] == ':') break;
        if (t[0] == ':') g_pLocalLabels.AddInt(t + 1, n);
    }
}

void Load(std::string_view file, std::string_view label) {
    std::string f(file), l(label);
    LoadScript(f.c_str(), l.empty() ? nullptr : l.c_str());
}

}  // namespace script_access
