/*
 * Turns the text of an argument list into parallel arrays of value buffers and type codes. The
 * first character of an item decides how it is read: a sigil looks up a script variable, a quote
 * starts a literal, a digit or sign starts a number, and anything else names a constant. The
 * cursor moves along with the reading and ends behind the closing parenthesis, or at the end of
 * the text after a bad constant or too many items. Problems are reported through ScriptMessage,
 * not through a return value.
 */
#include <cstring>
#include <string_view>

#include "story/script/CommandArgs.h"
#include "story/script/Conversions.h"
#include "story/script/ScriptSjis.h"
#include "story/script/ScriptTables.h"
#include "story/script/ScriptTexts.h"
#include "story/script/Tokens.h"

namespace {

// Numbers are stored as raw bytes in a char buffer; memcpy avoids aliasing and alignment trouble.
void StoreInt(char* buf, int32_t v) { std::memcpy(buf, &v, 4); }
void StoreFloat(char* buf, float v) { std::memcpy(buf, &v, 4); }
void StoreString(char* buf, std::string_view s) {
    if (!CopyBounded(s, std::span<char>(buf, kArgSize)))
        ScriptMessage(kCapDebug, FormatText(kMsgArgTooLong, std::string(s).c_str()));
}

// Copies a node's value by its own type; false when the type has no argument form.
bool StoreValue(char* buf, const ScriptNode* n) {
    switch (n->m_cType) {
    case ST_INT: StoreInt(buf, n->GetInt()); return true;
    case ST_FLOAT: StoreFloat(buf, n->GetFloat()); return true;
    case ST_STRING: StoreString(buf, n->GetString()); return true;
    default: return false;
    }
}

// Moves to the terminating NUL, so the caller finds nothing more to read in this text.
void ToLineEnd(const char** cursor) { *cursor += std::strlen(*cursor); }

}  // namespace

void ParseArgList(char* const* values, const char** cursor, int32_t* types) {
    for (int i = 0; i < kArgCount; ++i) {
        // Clearing four bytes is enough for an unused slot to read as 0, 0.0 or the empty string;
        // the rest of the buffer keeps old bytes.
        std::memset(values[i], 0, 4);
        types[i] = 0;
    }
    // Without a parenthesis the cursor stays put and all arguments count as absent.
    if (**cursor != '(') return;
    ++*cursor;
    int count = 0;
    for (;;) {
        SkipBlanks(cursor);
        char c = **cursor;
        // The end of the text closes the list too, so a missing parenthesis is accepted without a
        // message.
        if (c == ')' || c == '\0') break;
        // Commas are merely skipped and reserve no slot: "(1,,2)" yields two arguments, not three.
        if (c == ',') {
            ++*cursor;
            continue;
        }
        // Items past the tenth are read but land in a scratch buffer.
        char scratch[kArgSize];
        int32_t scratchType = 0;
        char* buf = count < kArgCount ? values[count] : scratch;
        int32_t& type = count < kArgCount ? types[count] : scratchType;
        char token[kTokenSize];
        if (c == '$' || c == '%' || c == '!') {
            ++*cursor;
            ReadToken(cursor, token);
            // The code is set before the lookup, so an undeclared variable still occupies its slot
            // and reads as zero or empty from the cleared bytes.
            type = c;
            const ScriptNode* v = g_ScriptRoot.m_pVars.Find(token);
            if (!v)
                ScriptMessage(kCapDebug, FormatText(kMsgArgUndeclared, c, token));
            else if (!StoreValue(buf, v))
                ScriptMessage(kCapDebug, FormatText(kMsgArgBadType, c, token));
        } else if (c == '"' || c == '\'') {
            ++*cursor;
            ReadStringLiteral(cursor, token);
            StoreString(buf, token);
            type = ST_STRING;
        } else if (c == '-' || c == '~' || (c >= '0' && c <= '9')) {
            char text[kNumberTextSize];
            ReadNumberText(cursor, text);
            // The period alone decides the type: "2.0" is stored as a float, "2" as an integer.
            if (FindPeriod(text) >= 0) {
                StoreFloat(buf, TextToFloat(text, nullptr));
                type = ST_FLOAT;
            } else {
                StoreInt(buf, TextToInt(text, nullptr));
                type = ST_INT;
            }
        } else {
            ReadToken(cursor, token);
            const ScriptNode* k = g_pConsts.Find(token);
            // An unknown constant abandons the rest of the text; the arguments stored before it
            // remain valid.
            if (!k || !StoreValue(buf, k)) {
                ScriptMessage(kCapDebug, FormatText(k ? kMsgConstBadValue : kMsgConstUndefined, token));
                ToLineEnd(cursor);
                return;
            }
            type = k->m_cType;
        }
        ++count;
    }
    if (**cursor == ')') ++*cursor;
    // The first ten arguments stay stored; only the remaining text is dropped.
    if (count > kArgCount) {
        ScriptMessage(kCapDebug, kMsgTooManyArgs);
        ToLineEnd(cursor);
    }
}
