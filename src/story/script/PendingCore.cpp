// Stand-ins for the parts of the script core that have not landed yet (tokens, expressions,
// the loader, the argument parser); replaced by the core's own functions when they arrive.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Services.h"
#include "story/script/CommandArgs.h"
#include "story/script/ScriptAccess.h"
#include "story/script/ScriptTables.h"

namespace script_access {

namespace {
bool Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF); }
bool Word(unsigned char c) { return std::isalnum(c) || c == '_'; }
}  // namespace

// Stops at the first byte that cannot belong to a name and leaves the cursor on it, so the result
// is empty when the cursor already stands on punctuation.
std::string ReadToken(const char*& p) {
    std::string s;
    while (*p) {
        unsigned char c = static_cast<unsigned char>(*p);
        // The pair is taken whole because a second byte may equal an ASCII punctuation mark, which
        // would end the name too early. Testing p[1] keeps a lead byte at the very end from
        // swallowing the terminator.
        if (Lead(c) && p[1]) {
            s.append(p, 2);
            p += 2;
        } else if (Word(c)) {
            s += *p++;
        } else {
            break;
        }
    }
    return s;
}

std::string ReadOperator(const char*& p) {
    std::string s;
    // The test of *p comes first because strchr also finds the terminating NUL and would step past
    // the end of the text.
    if (*p && std::strchr("+-*/%&|^~!><=`", *p)) {
        s += *p++;
        if (*p == '=') s += *p++;
    }
    return s;
}

std::string ReadStringLiteral(const char*& p) {
    std::string s;
    while (*p && *p != '"') {
        // A backslash is dropped and the byte after it taken literally, so \" gives a quote
        // instead of ending the literal.
        if (*p == '\\' && p[1]) ++p;
        s += *p++;
    }
    if (*p == '"') ++p;
    return s;
}

// Takes one sign, an optional 0x and then hex digits and dots, without checking that they form a
// number. Text that starts with none of these gives an empty string, which TextToInt turns into 0.
std::string ReadNumberText(const char*& p) {
    std::string s;
    if (*p == '-' || *p == '~') s += *p++;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        s.append(p, 2);
        p += 2;
    }
    while (std::isxdigit(static_cast<unsigned char>(*p)) || *p == '.') s += *p++;
    return s;
}

int32_t TextToInt(std::string_view text) {
    std::string t(text);
    bool neg = !t.empty() && t[0] == '-', inv = !t.empty() && t[0] == '~';
    if (neg || inv) t = t.substr(1);
    long long v = std::strtoll(t.c_str(), nullptr, t.size() > 1 && (t[1] == 'x' || t[1] == 'X') ? 16 : 10);
    // The magnitude is capped before the sign is applied: 4294967295 becomes 2147483647. For "~5"
    // the result is the bitwise complement, -6.
    if (v > INT32_MAX) v = INT32_MAX;
    int32_t r = static_cast<int32_t>(v);
    return neg ? static_cast<int32_t>(0u - static_cast<uint32_t>(r)) : inv ? ~r : r;
}

float TextToFloat(std::string_view text) { return static_cast<float>(std::strtod(std::string(text).c_str(), nullptr)); }

int32_t IntPower(int32_t base, int32_t exponent) {
    double r = std::pow(static_cast<double>(base), static_cast<double>(exponent));
    // Written as a negated range test so that NaN fails it too, since casting NaN or an
    // out-of-range double to an integer is undefined. A fraction is cut towards zero: 2 to the
    // power -1 gives 0.
    if (!(r >= -2147483648.0 && r < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(r);
}

namespace {
int32_t Factor(const char*& p);
// Works strictly from left to right with no precedence: 2+3*4 gives 20, and 2+(3*4) gives 14. Sums
// and products are computed unsigned so that overflow wraps instead of being undefined.
int32_t Expr(const char*& p) {
    int32_t v = Factor(p);
    for (;;) {
        char c = *p;
        if (c == '+' || c == '-' || c == '&' || c == '|' || c == '^') {
            ++p;
            int32_t r = Factor(p);
            uint32_t a = static_cast<uint32_t>(v), b = static_cast<uint32_t>(r);
            v = static_cast<int32_t>(c == '+' ? a + b : c == '-' ? a - b : c == '&' ? a & b : c == '|' ? a | b : a ^ b);
        } else if (c == '*' || c == '/' || c == '%') {
            ++p;
            int32_t r = Factor(p);
            if (c == '*') v = static_cast<int32_t>(static_cast<uint32_t>(v) * static_cast<uint32_t>(r));
            else if (r == 0) v = c == '/' ? 1 : 0;
            else if (r == -1) v = c == '/' ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : 0;
            else v = c == '/' ? v / r : v % r;
        } else {
            return v;
        }
    }
}
int32_t Factor(const char*& p) {
    if (*p == '(') {
        ++p;
        int32_t v = Expr(p);
        if (*p == ')') ++p;
        return v;
    }
    // At the start of an operand '%' marks a variable; after an operand Expr takes it as modulo,
    // so %a%%b is a modulo b. An unknown variable counts as 0.
    if (*p == '%') {
        ++p;
        ScriptNode* n = g_ScriptRoot.m_pVars.Find(ReadToken(p));
        return n ? n->GetInt() : 0;
    }
    return TextToInt(ReadNumberText(p));
}
}  // namespace

int32_t EvalIntExpr(const char*& p) { return Expr(p); }

bool EvalCondition(const char*& p) {
    // The first byte alone chooses between comparing strings and comparing integers. Strings
    // compare byte by byte, and an operator not listed for the chosen kind makes the condition
    // false.
    if (*p == '$' || *p == '"') {
        auto operand = [&]() -> std::string {
            if (*p == '$') {
                ++p;
                ScriptNode* n = g_ScriptRoot.m_pVars.Find(ReadToken(p));
                return n ? n->GetString() : "";
            }
            ++p;
            return ReadStringLiteral(p);
        };
        std::string a = operand();
        std::string op = ReadOperator(p);
        std::string b = operand();
        return op == "==" ? a == b : op == "!=" ? a != b : op == "<" ? a < b : op == ">" ? a > b : false;
    }
    // Each side is a single operand, so a sum needs parentheses: (%a+1)==3.
    int32_t a = Factor(p);
    std::string op = ReadOperator(p);
    int32_t b = Factor(p);
    return op == "==" ? a == b : op == "!=" ? a != b : op == "<=" ? a <= b : op == ">=" ? a >= b : op == "<" ? a < b : op == ">" ? a > b : false;
}

int FindOperator(std::string_view op) {
    static const char* const kOps[] = {"+=", "-=", "*=", "/=", "%=", "`=", "+",  "-",  "*",  "/",  "%",  "`", "&=", "|=",
                                       "^=", "~=", "&",  "|",  "^",  "~",  "==", "!=", "<=", ">=", "<",  ">",  "=", ""};
    return FindStringIndex(op, kOps);
}

// Fills one slot per argument with its value and a type mark: text for '$', otherwise the four raw
// bytes of an int32_t or a float. For (5,2.5,LEFT) the marks are '%', '!', '%' and the last value
// is 65520.
void ParseArgs(const char*& p) {
    ResetCommandArgs();
    if (*p != '(') return;
    ++p;
    for (int k = 0; *p && *p != ')'; ++k) {
        if (*p == ',') ++p;
        // Arguments beyond the last slot are dropped, and the cursor goes to the end of the text
        // so that the caller does not read them as something else.
        if (k >= kArgCount) { p += std::strlen(p); return; }
        if (*p == '"') {
            ++p;
            std::string s = ReadStringLiteral(p);
            std::strncpy(g_apArgValue[k], s.c_str(), kArgSize - 1);
            g_anArgType[k] = '$';
        } else if (*p == '%' || *p == '$' || *p == '!') {
            char sigil = *p++;
            ScriptNode* n = g_ScriptRoot.m_pVars.Find(ReadToken(p));
            // The mark is the sigil written in the script, while the copy below follows the type
            // the variable really has. An unknown variable writes no value.
            g_anArgType[k] = sigil;
            if (n && n->m_cType == '$') std::strncpy(g_apArgValue[k], n->GetString(), kArgSize - 1);
            else if (n && n->m_cType == '%') { int32_t v = n->GetInt(); std::memcpy(g_apArgValue[k], &v, 4); }
            else if (n && n->m_cType == '!') { float v = n->GetFloat(); std::memcpy(g_apArgValue[k], &v, 4); }
        } else if (*p == '-' || *p == '~' || std::isdigit(static_cast<unsigned char>(*p))) {
            std::string t = ReadNumberText(p);
            // The dot alone decides the type: 2.5 is stored as a float, 2 as an integer.
            if (t.find('.') != std::string::npos) { float v = TextToFloat(t); std::memcpy(g_apArgValue[k], &v, 4); g_anArgType[k] = '!'; }
            else { int32_t v = TextToInt(t); std::memcpy(g_apArgValue[k], &v, 4); g_anArgType[k] = '%'; }
        } else {
            ScriptNode* n = g_pConsts.Find(ReadToken(p));
            // An unknown word ends the parsing; the slots filled before it keep their values.
            if (!n) { p += std::strlen(p); return; }
            int32_t v = n->GetInt();
            std::memcpy(g_apArgValue[k], &v, 4);
            g_anArgType[k] = '%';
        }
    }
    if (*p == ')') ++p;
}

void CollectLocalLabels(int32_t fromLine) {
    g_pLocalLabels.FreeAll();
    int32_t n = fromLine;
    for (ScriptNode* node = g_pLines.FindLine(fromLine); node && n < 65536; node = node->m_pNext, ++n) {
        const char* t = node->GetString();
        // This test must come first, as a "::" line also begins with ':'. It also means that
        // fromLine has to lie after the section's own label line, or nothing is collected.
        if (t[0] == ':' && t[1] == ':') break;
        if (t[0] == ':') g_pLocalLabels.AddInt(t + 1, n);
    }
}

// A plain-text loader: "txt\FILE.TXT", CR LF lines, blanks and '#' comments dropped.
void Load(std::string_view file, std::string_view label) {
    // The macro table is not cleared here, so macros from files loaded earlier stay callable.
    g_pLines.FreeAll();
    g_pLabels.FreeAll();
    g_pLocalLabels.FreeAll();
    // Used when the file cannot be read: a section that returns at once.
    std::string text = "::START\r\n^ret\r\n::END\r\n";
    if (auto data = platform::FileSystem().ReadAll("txt\\" + std::string(file) + ".TXT"))
        text.assign(reinterpret_cast<const char*>(data->data()), data->size());
    size_t pos = 0;
    int32_t n = 1;
    while (pos < text.size()) {
        size_t end = text.find("\r\n", pos);
        // A last line without CR LF runs to the end of the text; pos then lies beyond the size and
        // ends the loop.
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(pos, end - pos), line;
        pos = end + 2;
        size_t i = 0;
        while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) ++i;
        // A line holding only a comment takes no line number, while an empty line does.
        if (i < raw.size() && raw[i] == '#') continue;
        for (; i < raw.size(); ++i) {
            if (raw[i] == '#') break;
            if (raw[i] == ' ' || raw[i] == '\t') continue;
            line += raw[i];
        }
        // A macro body goes to g_pMacros under the keys "1", "2" and so on, with its ^endm as the
        // last entry. It takes no line numbers, so the lines after it count on as if it were
        // absent.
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
        // Reading ends here, so text after ::END is never stored.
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
