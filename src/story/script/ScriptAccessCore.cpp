// The script core's token readers, expressions and argument parser for the interpreter, and a
// stand-in loader until the core's own loader arrives.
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

// A plain-text loader: "txt\FILE.TXT", CR LF lines, blanks and '#' comments dropped.
void Load(std::string_view file, std::string_view label) {
    g_pLines.FreeAll();
    g_pLabels.FreeAll();
    g_pLocalLabels.FreeAll();
    std::string text = "::START\r\n^ret\r\n::END\r\n";
    if (auto data = platform::FileSystem().ReadAll("txt\\" + std::string(file) + ".TXT"))
        text.assign(reinterpret_cast<const char*>(data->data()), data->size());
    size_t pos = 0;
    int32_t n = 1;
    while (pos < text.size()) {
        size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(pos, end - pos), line;
        pos = end + 2;
        size_t i = 0;
        while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) ++i;
        if (i < raw.size() && raw[i] == '#') continue;
        for (; i < raw.size(); ++i) {
            if (raw[i] == '#') break;
            if (raw[i] == ' ' || raw[i] == '\t') continue;
            line += raw[i];
        }
        if (line.rfind("^macro", 0) == 0) {
            size_t q = line.find('"', 0);
            std::string name = line.substr(q + 1, line.find('"', q + 1) - q - 1);
            ScriptNode* m = g_pMacros.AddList(name);
            int32_t b = 1;
            while (pos < text.size()) {
                size_t e2 = text.find("\r\n", pos);
                if (e2 == std::string::npos) e2 = text.size();
                std::string body;
                for (char c : text.substr(pos, e2 - pos)) if (c != ' ' && c != '\t') body += c;
                pos = e2 + 2;
                m->Children()->AddString(std::to_string(b++), body);
                if (body.rfind("^endm", 0) == 0) break;
            }
            continue;
        }
        g_pLines.AddString(std::to_string(n), line);
        if (line.rfind("::", 0) == 0) g_pLabels.AddInt(line.substr(2), n);
        if (line == "::END") break;
        ++n;
    }
    ScriptNode* l = g_pLabels.Find(label.empty() ? "START" : label);
    int32_t at = l ? l->GetInt() : 1;
    g_ScriptRoot.m_nLine = at + 1;
    g_ScriptRoot.m_pNode = g_pLines.FindLine(at + 1);
    CollectLocalLabels(at + 1);
}

}  // namespace script_access
