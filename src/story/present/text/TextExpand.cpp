// Rebuilding a stored text line (a loaded save) into the message buffer.
#include <string>

#include "platform/Sjis.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/text/TextLayout.h"
#include "story/present/text/TextState.h"
#include "story/script/MessageBuffer.h"
#include "story/script/ScriptTables.h"

namespace {

// Appends to a fixed buffer while keeping m_len below m_cap, so that Finish has room for the
// closing zero.
class Writer {
public:
    Writer(char* out, size_t cap) : m_out(out), m_cap(cap) {}
    // Whole units only, so a character is never cut in two.
    void Put(std::string_view s) {
        // The extra 1 is the closing zero: with a capacity of 8 and 5 bytes written, 2 more fit
        // and 3 are dropped. A dropped unit does not stop the writer, so a shorter one after it
        // can still get in.
        if (m_len + s.size() + 1 > m_cap) return;
        for (char c : s) m_out[m_len++] = c;
    }
    // Returns the length without the closing zero; a capacity of 0 writes nothing at all.
    size_t Finish() {
        if (m_cap) m_out[m_len] = '\0';
        return m_len;
    }

private:
    char* m_out;
    size_t m_cap;
    size_t m_len = 0;
};

bool IsWordChar(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// The value of the string variable named at text[i] ("\s" + name); i moves past the name.
std::string StringVar(std::string_view text, size_t& i) {
    // The caller has already moved i past "\s". The name ends at the first byte that is no letter,
    // digit or underscore, and an unknown variable or one that is no string gives empty text.
    size_t start = i;
    while (i < text.size() && IsWordChar(static_cast<unsigned char>(text[i]))) ++i;
    ScriptNode* v = g_ScriptRoot.m_pVars.Find(text.substr(start, i - start));
    return v && v->m_cType == ST_STRING ? v->GetString() : "";
}

}  // namespace

// Walks the line once, copying characters and display codes and replacing "\s" by the variable's
// value. Besides filling out, it sets the speaker when it meets a bracketed name.
size_t ExpandTextLineInto(std::string_view text, char* out, size_t cap) {
    Writer w(out, cap);
    text = text.substr(0, text.find('\0'));
    auto at = [&](size_t i) -> unsigned char { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; };
    const unsigned char first = at(0);
    // A line that opens with any other byte comes out as an empty string.
    if (!(first == '\\' || first == '@' || first == '[' || platform::IsStoryLead(first))) return w.Finish();
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = at(i);
        // Tested before the commands because the second byte of a Shift-JIS character can equal
        // "\", "@" or "["; taking both bytes together keeps it from being read as a command.
        if (platform::IsStoryLead(c) && i + 1 < text.size()) {
            w.Put(text.substr(i, 2));
            i += 2;
        } else if (c == '[') {
            std::string name;
            ++i;
            while (i < text.size() && text[i] != ']') {
                if ((text[i] == '\\' || text[i] == '@') && (at(i + 1) == 's' || at(i + 1) == 'S')) {
                    i += 2;
                    name += StringVar(text, i);
                } else {
                    // Steps by whole characters, so a second byte equal to "]" does not end the
                    // name.
                    const size_t n = SjisCharLen(text.substr(i));
                    name.append(text.substr(i, n));
                    i += n;
                }
            }
            if (i < text.size()) ++i;  // "]"
            // The name goes to the speaker only; neither it nor its brackets reach the output.
            SetSpeaker(name);
        } else if (c == '\\' || c == '@') {
            const unsigned char e = at(i + 1);
            if (e == 'n' || e == 'N' || (e >= '0' && e <= '9')) {
                w.Put(text.substr(i, 2));
                i += 2;
            } else if (e == 'c' || e == 'C') {
                // The voice id is copied along with its code, in one Put, so the two are kept or
                // dropped together.
                const std::string_view id = VoiceIdAt(text.substr(i + 2), false);
                w.Put(text.substr(i, 2 + id.size()));
                i += 2 + id.size();
            } else if (e == 'f' || e == 'F' || e == 'i' || e == 'I') {
                w.Put(text.substr(i, 2));
                // The code itself is kept, but the rest of the line is not.
                break;
            } else if (e == 's' || e == 'S') {
                i += 2;
                std::string value = StringVar(text, i);
                // The value is written as it is: codes inside it are not expanded again.
                w.Put(SjisCut(value, value.size()));
            } else {
                break;
            }
        } else {
            // A single byte and the one after it make one cell (or the byte alone at the end).
            const size_t n = i + 1 < text.size() ? 2 : 1;
            w.Put(text.substr(i, n));
            i += n;
        }
    }
    return w.Finish();
}

void ExpandTextLine(std::string_view stored) {
    char* buf = MsgMessageBuffer();
    ScriptContext& ctx = g_ScriptRoot;
    if (!buf) return;
    // A text position outside the message buffer, or null, falls back to the buffer start. The
    // capacity passed on is what remains from there, so a position 100 bytes in leaves
    // kMessageBufferSize - 100.
    char* pos = ctx.m_pTextPos && ctx.m_pTextPos >= buf && ctx.m_pTextPos < buf + kMessageBufferSize ? ctx.m_pTextPos : buf;
    ExpandTextLineInto(stored, pos, kMessageBufferSize - static_cast<size_t>(pos - buf));
    // Back to the start of the buffer, not to the end of the text just written.
    ctx.m_pTextPos = buf;
}
