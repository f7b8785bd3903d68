/*
 * Evaluates the arithmetic and the conditions of script lines by recursive descent directly over
 * the text. The readers share one cursor and leave it behind what they consumed, so operands and
 * operators must be read strictly from left to right. Integer expressions descend from Expression
 * through Term to Factor, which climbs back into Expression for a parenthesis. Conditions bypass
 * that descent: EvalCondition reads one bare operand, a relation and a second operand, and
 * compares them as strings, integers or floats.
 */
#include "story/script/Expression.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "story/script/Conversions.h"
#include "story/script/ScriptSjis.h"
#include "story/script/ScriptTables.h"
#include "story/script/ScriptTexts.h"
#include "story/script/Tokens.h"

namespace {

constexpr size_t kVarNameSize = 32;  // names of variables inside expressions: 31 bytes

// Sums, differences and products are computed unsigned and converted back, because signed overflow
// is undefined: 2147483647 + 1 gives -2147483648.
int32_t Wrap(uint32_t v) { return static_cast<int32_t>(v); }
uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }

// The variable named at the cursor (after its sigil), or null.
const ScriptNode* ReadVariable(const char** cursor) {
    char token[kTokenSize];
    ReadToken(cursor, token);
    char name[kVarNameSize];
    CopyName(token, name);
    return g_ScriptRoot.m_pVars.Find(name);
}

// An undeclared variable and one that is neither integer nor float count as 0, so an expression
// goes on without a report.
int32_t IntValueOf(const ScriptNode* v) {
    if (!v) return 0;
    if (v->m_cType == ST_INT) return v->GetInt();
    if (v->m_cType == ST_FLOAT) return FloatToInt32(std::trunc(static_cast<double>(v->GetFloat())));
    return 0;
}

float FloatValueOf(const ScriptNode* v) {
    if (!v) return 0;
    if (v->m_cType == ST_FLOAT) return v->GetFloat();
    if (v->m_cType == ST_INT) return static_cast<float>(v->GetInt());
    return 0;
}

// Squares the base once per exponent bit and multiplies in the powers whose bit is set: for 2 and
// 10 (binary 1010) these are 4 and 256, giving 1024. An exponent of 0 gives 1, and 2 to the -1 is
// 0.5, truncated to 0. Unlike a product, a result outside int32 does not wrap but becomes
// -2147483648.
int32_t Power(int32_t base, int32_t exponent) {
    double result = 1.0, b = base;
    uint32_t e = exponent < 0 ? 0u - U(exponent) : U(exponent);
    while (e) {
        if (e & 1) result *= b;
        b *= b;
        e >>= 1;
    }
    if (exponent < 0) result = 1.0 / result;
    return FloatToInt32(std::trunc(result));
}

int32_t Expression(const char** cursor);

// Text that starts no operand gives 0 and moves the cursor over blanks only. Blanks behind the
// operand are skipped too, since Term and Expression test the byte at the cursor for an operator
// directly.
int32_t Factor(const char** cursor) {
    SkipBlanks(cursor);
    const char* p = *cursor;
    int32_t v = 0;
    if (*p == '(') {
        *cursor = p + 1;
        v = Expression(cursor);
        SkipBlanks(cursor);
        if (**cursor == ')') {
            ++*cursor;
        } else {
            ScriptMessage(kCapSyntax, kMsgNoCloseParen);
            if (**cursor != '\0') ++*cursor;  // taken for the parenthesis
        }
    } else if (*p == '%' || *p == '!') {
        *cursor = p + 1;
        v = IntValueOf(ReadVariable(cursor));
    } else if (*p == '-' || *p == '~' || (*p >= '0' && *p <= '9')) {
        char text[kNumberTextSize];
        ReadNumberText(cursor, text);
        v = TextToInt(text, nullptr);
    }
    SkipBlanks(cursor);
    return v;
}

// The four operators share one level and group from the left, the power sign included: 2*3`2 is
// (2*3)`2 = 36.
int32_t Term(const char** cursor) {
    int32_t v = Factor(cursor);
    for (;;) {
        char op = **cursor;
        if (op != '*' && op != '/' && op != '%' && op != '`') return v;
        ++*cursor;
        int32_t r = Factor(cursor);
        switch (op) {
        case '*':
            v = Wrap(U(v) * U(r));
            break;
        case '/':
        case '%':
            // Division by zero is reported and evaluation continues with a fixed value: 7/0 gives
            // 1 and 7%0 gives 0.
            if (r == 0) {
                ScriptMessage(kCapZeroDiv, kMsgZeroDiv);
                v = op == '/' ? 1 : 0;
            } else if (r == -1) {
                v = op == '/' ? Wrap(0u - U(v)) : 0;  // INT_MIN / -1 wraps to INT_MIN
            } else {
                v = op == '/' ? v / r : v % r;
            }
            break;
        default:
            v = Power(v, r);
            break;
        }
    }
}

// The bitwise operators rank with plus and minus, unlike in C: 6&3+1 is (6&3)+1 = 3.
int32_t Expression(const char** cursor) {
    int32_t v = Term(cursor);
    for (;;) {
        char op = **cursor;
        if (op != '+' && op != '-' && op != '&' && op != '|' && op != '^') return v;
        ++*cursor;
        int32_t r = Term(cursor);
        switch (op) {
        case '+': v = Wrap(U(v) + U(r)); break;
        case '-': v = Wrap(U(v) - U(r)); break;
        case '&': v &= r; break;
        case '|': v |= r; break;
        default: v ^= r; break;
        }
    }
}

// A string operand: '$' and a variable name, or a quoted literal whose first byte is
// stepped over as the opening quote.
std::string StringOperand(const char** cursor) {
    if (**cursor == '$') {
        ++*cursor;
        const ScriptNode* v = ReadVariable(cursor);
        return v ? v->GetString() : "";
    }
    if (**cursor != '\0') ++*cursor;
    char text[kTokenSize];
    ReadStringLiteral(cursor, text);
    return text;
}

struct Number {
    bool isFloat = false;
    int32_t i = 0;
    float f = 0;
};

// The sigil, not the stored type, decides the kind: a variable holding 2.7 is 2 when read with
// '%', and '!' makes the comparison a float one even for a stored integer.
Number NumberOperand(const char** cursor) {
    Number n;
    char c = **cursor;
    if (c == '%' || c == '!') {
        ++*cursor;
        const ScriptNode* v = ReadVariable(cursor);
        if (c == '!') {
            n.isFloat = true;
            n.f = FloatValueOf(v);
        } else {
            n.i = IntValueOf(v);
        }
        return n;
    }
    char text[kNumberTextSize];
    ReadNumberText(cursor, text);
    if (FindPeriod(text) >= 0) {
        n.isFloat = true;
        TextToFloat(text, &n.f);
    } else {
        TextToInt(text, &n.i);
    }
    return n;
}

template <typename T>
int Compare(int op, T a, T b) {
    switch (op) {
    case OP_EQ: return a == b;
    case OP_NE: return a != b;
    case OP_LE: return a <= b;
    case OP_GE: return a >= b;
    case OP_LT: return a < b;
    case OP_GT: return a > b;
    default: return 0;
    }
}

int ReadRelation(const char** cursor) {
    SkipBlanks(cursor);
    char op[kOperatorSize];
    ReadOperator(cursor, op);
    SkipBlanks(cursor);
    // The table index serves as the OP_ value, so the order of g_apszOperator and those constants
    // must agree.
    return FindStringIndex(op, g_apszOperator);
}

}  // namespace

int32_t EvalIntExpr(const char** cursor) { return Expression(cursor); }

int EvalCondition(const char** cursor) {
    SkipBlanks(cursor);
    if (**cursor == '$' || **cursor == '"') {
        std::string left = StringOperand(cursor);
        int op = ReadRelation(cursor);
        std::string right = StringOperand(cursor);
        // std::string compares as unsigned bytes, a prefix counting as smaller.
        int c = left.compare(right);
        // Strings know only these four relations; <= and >= end in the report and 0.
        switch (op) {
        case OP_EQ: return c == 0;
        case OP_NE: return c != 0;
        case OP_LT: return c < 0;
        case OP_GT: return c > 0;
        default:
            ScriptMessage(kCapDebug, kMsgBadStringOp);
            return 0;
        }
    }
    Number left = NumberOperand(cursor);
    int op = ReadRelation(cursor);
    Number right = NumberOperand(cursor);
    if (op < OP_EQ || op > OP_GT) {
        ScriptMessage(kCapDebug, kMsgBadNumberOp);
        return 0;
    }
    // One float operand turns both into floats, where 16777217 and 16777216.0 are equal; two
    // integers are compared exactly.
    if (left.isFloat || right.isFloat) {
        float a = left.isFloat ? left.f : static_cast<float>(left.i);
        float b = right.isFloat ? right.f : static_cast<float>(right.i);
        return Compare(op, a, b);
    }
    return Compare(op, left.i, right.i);
}
