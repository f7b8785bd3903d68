/*
 * Splits script text into names, operators, string bodies and number text. The readers share no
 * state: each works on a local copy of the caller's cursor, fills a bounded, terminated buffer and
 * stores the new position last. Choosing the right reader is up to the caller, since a reader that
 * finds nothing of its kind returns empty text.
 */
#include "story/script/Tokens.h"

#include <string_view>

#include "platform/Sjis.h"
#include "story/script/ScriptSjis.h"
#include "story/script/ScriptTexts.h"

// The order must match OperatorIndex entry for entry, as an operator is known by its place: "=="
// is entry 20, which is OP_EQ.
const char* const g_apszOperator[OP_COUNT + 1] = {
    "+=", "-=", "*=", "/=", "%=", "`=", "+", "-", "*", "/", "%", "`", "&=", "|=",
    "^=", "~=", "&",  "|",  "^",  "~",  "==", "!=", "<=", ">=", "<", ">", "=", "",
};

namespace {

bool IsIdentChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// A lead byte just before the terminator is not a pair, so no reader steps over the end of the
// text.
bool IsPair(const char* p) { return platform::IsStoryLead(p[0]) && p[1] != '\0'; }

}  // namespace

void SkipBlanks(const char** cursor) {
    const char* p = *cursor;
    while (*p == ' ' || *p == '\t') ++p;
    *cursor = p;
}

void ReadToken(const char** cursor, std::span<char, kTokenSize> out) {
    const char* p = *cursor;
    size_t n = 0;
    bool cut = false;
    for (;;) {
        size_t step = IsIdentChar(*p) ? 1 : IsPair(p) ? 2 : 0;
        if (step == 0) break;
        // Whole characters only: with 254 bytes stored, a two-byte character is refused. The flag
        // makes the message appear once, while the cursor still passes the rest.
        if (!cut && n + step > kTokenSize - 1) {
            cut = true;
            out[n] = '\0';
            ScriptMessage(kCapToken, std::string_view(out.data(), n));
        }
        if (!cut) {
            for (size_t i = 0; i < step; ++i) out[n++] = p[i];
        }
        p += step;
    }
    out[n] = '\0';
    *cursor = p;
}

void ReadOperator(const char** cursor, std::span<char, kOperatorSize> out) {
    static constexpr std::string_view kChars = "+-*/%&|^~!><=`";
    const char* p = *cursor;
    size_t n = 0;
    if (*p != '\0' && kChars.find(*p) != std::string_view::npos) {
        out[n++] = *p++;
        // The '=' is taken after any operator character, so "<=5" gives "<=" and leaves the cursor
        // on 5.
        if (*p == '=') out[n++] = *p++;
    }
    out[n] = '\0';
    *cursor = p;
}

void ReadStringLiteral(const char** cursor, std::span<char, kTokenSize> out) {
    const char* p = *cursor;
    size_t n = 0;
    bool cut = false;
    while (*p != '\0' && *p != '"') {
        const char* ch = p;
        size_t len = 1;
        if (*p == '\\') {
            // A backslash at the very end has nothing to escape, so it is passed and the body
            // ends.
            if (p[1] == '\0') {
                ++p;
                break;
            }
            // The escaped byte is stored without its backslash, so an escaped quote becomes part
            // of the text and does not close it.
            ch = p + 1;
            p += 2;
        } else if (IsPair(p)) {
            len = 2;
            p += 2;
        } else {
            ++p;
        }
        if (!cut && n + len > kTokenSize - 1) {
            cut = true;
            out[n] = '\0';
            ScriptMessage(kCapString, std::string_view(out.data(), n));
        }
        if (!cut)
            for (size_t i = 0; i < len; ++i) out[n++] = ch[i];
    }
    if (*p == '"') ++p;
    out[n] = '\0';
    *cursor = p;
}

void ReadNumberText(const char** cursor, std::span<char, kNumberTextSize> out) {
    constexpr size_t kMax = kNumberTextSize - 1;
    const char* p = *cursor;
    size_t n = 0;
    auto take = [&] { out[n++] = *p++; };
    if (*p == '-' || *p == '~') take();
    bool prefix = false;
    // The prefix is taken only if both of its characters fit.
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && n + 2 <= kMax) {
        take();
        take();
        prefix = true;
    }
    while (n < kMax && IsHexDigit(*p)) take();
    // A period is taken only without the prefix: "-1.25" is read whole, but "0x1F.5" stops at the
    // period. At 32 characters the cursor stays on the first one left over.
    if (!prefix && n < kMax && *p == '.') {
        take();
        while (n < kMax && IsDigit(*p)) take();
    }
    out[n] = '\0';
    *cursor = p;
}
