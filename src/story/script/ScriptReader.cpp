#include "story/script/ScriptReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/Sjis.h"
#include "story/script/ScriptSjis.h"
#include "story/script/ScriptTables.h"
#include "story/script/ScriptTexts.h"

namespace {

bool IsLineEnd(const char* p) { return p[0] == '\r' && p[1] == '\n'; }
bool IsEnd(const char* p) { return *p == '\0' || IsLineEnd(p); }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsPair(const char* p) { return platform::IsStoryLead(p[0]) && p[1] != '\0'; }

bool IsCommandStart(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '^' ||
           c == ':' || c == '$' || c == '%' || c == '!' || c == '>';
}

// Bytes that a command line copies as they are, one by one: everything but the NUL, CR, '#',
// blanks and lead bytes (which take their trail byte along).
constexpr std::array<bool, 256> kPlainCommandByte = [] {
    std::array<bool, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[static_cast<size_t>(b)] =
            b != 0 && b != '\r' && b != '#' && b != ' ' && b != '\t' && !platform::IsStoryLead(static_cast<unsigned char>(b));
    return t;
}();
bool IsPlainCommandByte(char c) { return kPlainCommandByte[static_cast<unsigned char>(c)]; }

// Skips the rest of the physical line and its CR LF.
void SkipLine(const char** cursor) {
    SkipToLineEnd(cursor);
    if (IsLineEnd(*cursor)) *cursor += 2;
}

// The logical line being built: bounded, never splitting a double-byte character.
class LineWriter {
public:
    explicit LineWriter(std::span<char> buf) : m_buf(buf), m_cap(buf.size() - 1) {}
    void Put(char c) {
        if (m_n + 1 > m_cap) {
            m_overflow = true;
            return;
        }
        m_buf[m_n++] = c;
    }
    void Put(char a, char b) {
        if (m_n + 2 > m_cap) {
            m_overflow = true;
            return;
        }
        m_buf[m_n++] = a;
        m_buf[m_n++] = b;
    }
    // Copies n single bytes, as n calls of Put(char) would.
    void PutBytes(const char* p, size_t n) {
        const size_t fit = std::min(n, m_cap - std::min(m_cap, m_n));
        if (fit < n) m_overflow = true;
        std::memcpy(m_buf.data() + m_n, p, fit);
        m_n += fit;
    }
    // Copies n / 2 double-byte characters, as as many calls of Put(a, b) would.
    void PutPairs(const char* p, size_t n) {
        const size_t room = m_cap - std::min(m_cap, m_n);
        const size_t fit = std::min(n, room - room % 2);
        if (fit < n) m_overflow = true;
        std::memcpy(m_buf.data() + m_n, p, fit);
        m_n += fit;
    }
    // Copies one character at p (a pair or a byte) and returns its length.
    size_t PutChar(const char* p) {
        if (IsPair(p)) {
            Put(p[0], p[1]);
            return 2;
        }
        Put(p[0]);
        return 1;
    }
    size_t Size() const { return m_n; }
    void Truncate(size_t n) { m_n = n; }
    std::string_view Text() const { return {m_buf.data(), m_n}; }
    char* Finish() {
        m_buf[m_n] = '\0';
        if (m_overflow) ScriptMessage(kCapDebug, FormatText(kMsgLineTooLong, std::string(Text().substr(0, 64)).c_str()));
        return m_buf.data();
    }

private:
    std::span<char> m_buf;
    size_t m_cap;
    size_t m_n = 0;
    bool m_overflow = false;
};

void ReadCommandLine(LineWriter& w, const char** cursor) {
    const char* p = *cursor;
    for (;;) {
        const char* run = p;
        while (IsPlainCommandByte(*p)) ++p;
        w.PutBytes(run, static_cast<size_t>(p - run));
        if (IsEnd(p) || *p == '#') break;
        if (IsBlank(*p)) {
            ++p;
            continue;
        }
        p += w.PutChar(p);  // a double-byte character, a lone lead byte or a CR without LF
    }
    *cursor = p;
    SkipLine(cursor);
}

// The run after a voice cue or variable insertion: single bytes up to a lead byte, '\', '@',
// '[' or the line end. Blanks are dropped as everywhere in text lines.
void CopyEscapeRun(LineWriter& w, const char** cursor) {
    const char* p = *cursor;
    while (!IsEnd(p) && !platform::IsStoryLead(*p) && *p != '\\' && *p != '@' && *p != '[') {
        if (!IsBlank(*p)) w.Put(*p);
        ++p;
    }
    *cursor = p;
}

void ReadTextLine(LineWriter& w, const char** cursor) {
    const char* p = *cursor;
    int continuation = g_nTextMode != 2 ? 1 : 0;
    for (;;) {
        char c = *p;
        if (c == '\0') break;
        if (IsLineEnd(p)) {
            p += 2;
            if (continuation == 1 && (platform::IsStoryLead(*p) || *p == '@')) {
                w.Put('\\', 'n');
                continue;
            }
            break;
        }
        if (IsPair(p)) {
            const char* run = p;
            do p += 2;
            while (IsPair(p));
            w.PutPairs(run, static_cast<size_t>(p - run));
            continue;
        }
        if (IsBlank(c)) {
            ++p;
            continue;
        }
        if (c == '[') {
            // The speaker's name tag, copied up to its ']'.
            w.Put('[');
            ++p;
            while (!IsEnd(p) && *p != ']') p += w.PutChar(p);
            if (*p != ']') {
                ScriptMessage(kCapDebug, kMsgBadNameTag);
                ScriptMessage(kCapBadTextPeriod, w.Text());
                if (IsLineEnd(p)) p += 2;
                break;
            }
            w.Put(']');
            ++p;
            while (IsBlank(*p)) ++p;
            continuation = 1;
            if (IsEnd(p) || *p == '#') {
                // A tag alone on its line: the speech follows on the next line, no break mark.
                *cursor = p;
                SkipLine(cursor);
                p = *cursor;
                continue;
            }
            if (!IsPair(p)) ScriptMessage(kCapDebug, kMsgBadNameTag);
            continue;
        }
        if (c == '\\' || c == '@') {
            char x = p[1];
            char lx = (x >= 'A' && x <= 'Z') ? static_cast<char>(x - 'A' + 'a') : x;
            if (lx == 'c' || lx == 's') {
                w.Put(c, x);
                p += 2;
                CopyEscapeRun(w, &p);
                if (lx == 'c' && IsLineEnd(p)) p += 2;  // a cue may stand alone above the speech
                continue;
            }
            if (lx == 'i' || lx == 'n' || lx == 'p' || lx == 'f' || lx == 'h' || lx == 't' || lx == 'v' ||
                (x >= '0' && x <= '9')) {
                w.Put(c, x);
                p += 2;
                continue;
            }
            ScriptMessage(kCapBadText, w.Text());
            *cursor = p;
            SkipLine(cursor);
            return;
        }
        if (c == '#') {
            *cursor = p;
            SkipLine(cursor);
            return;
        }
        // Any other single byte: kept, reported, and the rest of the physical line dropped.
        w.Put(c);
        ScriptMessage(kCapBadTextPeriod, w.Text());
        *cursor = p + 1;
        SkipLine(cursor);
        return;
    }
    *cursor = p;
}

void ReadChoiceBlock(LineWriter& w, const char** cursor) {
    const char* p = *cursor;
    w.Put('/');
    ++p;
    while (IsBlank(*p)) ++p;
    while (*p != '\0') {
        if (IsLineEnd(p)) {
            p += 2;
        } else if (IsBlank(*p)) {
            ++p;
        } else if (*p == '#') {
            SkipToLineEnd(&p);
        } else if (*p == '/') {
            if (p[1] == '/') {
                w.Put('/', '/');
                *cursor = p + 2;
                SkipLine(cursor);
                return;
            }
            w.Put('/');
            ++p;
        } else {
            p += w.PutChar(p);
        }
    }
    *cursor = p;
}

}  // namespace

void SkipToLineEnd(const char** cursor) {
    const char* p = *cursor;
    while (*p != '\0' && !IsLineEnd(p)) ++p;
    *cursor = p;
}

char* ReadScriptLine(std::span<char> buffer, const char** cursor, size_t* length) {
    LineWriter w(buffer);
    for (;;) {
        SkipBlanks(cursor);
        const char* p = *cursor;
        char c = *p;
        if (c == '\0') break;
        if (IsLineEnd(p)) {
            *cursor = p + 2;
            break;
        }
        if (c == '#') {
            SkipLine(cursor);
            continue;
        }
        if (platform::IsStoryLead(c) || c == '[' || c == '\\' || c == '@')
            ReadTextLine(w, cursor);
        else if (IsCommandStart(c))
            ReadCommandLine(w, cursor);
        else if (c == '/')
            ReadChoiceBlock(w, cursor);
        else
            SkipLine(cursor);
        break;
    }
    if (length) *length = w.Size();
    return w.Finish();
}
