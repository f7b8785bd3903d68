// The script core's token readers, expressions, argument parser and loader for the interpreter.
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Services.h"
#include "story/script/CommandArgs.h"
#include "story/script/ScriptAccess.h"
#include "story/script/Conversions.h"
#include "story/script/Expression.h"
#include "story/script/ScriptLoader.h"
#include "story/script/ScriptTables.h"
#include "story/script/Tokens.h"

namespace script_access {

std::string ReadToken(const char*& p) {
    std::array<char, kTokenSize> buf{};
    ::ReadToken(&p, buf);
    return buf.data();
}

std::string ReadOperator(const char*& p) {
    std::array<char, kOperatorSize> buf{};
    ::ReadOperator(&p, buf);
    return buf.data();
}

std::string ReadStringLiteral(const char*& p) {
    std::array<char, kTokenSize> buf{};
    ::ReadStringLiteral(&p, buf);
    return buf.data();
}

std::string ReadNumberText(const char*& p) {
    std::array<char, kNumberTextSize> buf{};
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
bool EvalCondition(const char*& p) { return ::EvalCondition(&p) != 0; }
int FindOperator(std::string_view op) { return FindStringIndex(op, g_apszOperator); }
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
