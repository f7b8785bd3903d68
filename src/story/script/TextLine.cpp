// Text lines and empty lines: the message is expanded into the message buffer, logged,
// marked read and handed to the typewriter.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/Clock.h"
#include "platform/Services.h"
#include "platform/Sjis.h"
#include "story/script/Interpreter.h"
#include "story/script/InterpreterInternal.h"
#include "story/script/ReadMarks.h"
#include "story/script/ScriptAccess.h"
#include "story/script/ScriptMessage.h"
#include "story/script/ScriptModes.h"
#include "story/script/StorySeams.h"
#include "story/script/WaitState.h"

namespace sa = script_access;

namespace interp {

namespace {

// Appends to the message buffer without ever passing its end.
class MessageWriter {
public:
    // The capacity must be at least 1, because Terminate subtracts one from it; ExecTextLine
    // ensures this by keeping its start below the buffer size.
    MessageWriter(char* start, size_t cap) : m_buf(start), m_cap(cap) {}
    void Put(char c) {
        // One byte stays reserved for the terminator: with a capacity of 4, three characters are
        // stored and further ones are dropped without a message.
        if (m_len + 1 < m_cap) m_buf[m_len++] = c;
    }
    void Put(std::string_view s) {
        for (char c : s) Put(c);
    }
    void Terminate() { m_buf[std::min(m_len, m_cap - 1)] = '\0'; }
    std::string_view Text() const { return {m_buf, m_len}; }

private:
    char* m_buf;
    size_t m_cap;
    size_t m_len = 0;
};

// The value of a string variable named at the cursor ("\s" in text and tags).
std::string StringVarValue(ScriptContext* ctx, const char*& p) {
    // The name is read before the lookup, so the cursor stands behind it even when the variable is
    // missing or is no string; the caller then goes on with an empty value.
    std::string name;
    while (IsWordChar(static_cast<unsigned char>(*p))) name += *p++;
    ScriptNode* v = FindVariableOrReport(ctx, '$', name);
    if (!v) return {};
    if (v->m_cType != '$') {
        ReportWrongType('$', name);
        return {};
    }
    return v->GetString();
}

// Works for an ASCII letter given in lower case: 'n' is 110, and 110 - 32 = 78 is 'N'.
bool IsLetter(unsigned char c, char lower) { return c == static_cast<unsigned char>(lower) || c == static_cast<unsigned char>(lower - 32); }

}  // namespace

// Copies the text code by code into the message buffer, telling the window about tags and line
// breaks as it meets them, then logs the result and starts the typewriter. Only double-byte
// characters and digit codes add to `chars`, from which the auto mode deadline is worked out.
void ExecTextLine(ScriptContext* ctx, const char* text) {
    g_bStepAgain = 0;
    IMessageWindows& windows = SeamWindows();
    const int window = windows.CurrentWindow();
    char* buf = sa::MessageBuffer();
    const size_t cap = sa::MessageBufferSize();
    size_t start = static_cast<size_t>(ctx->m_pTextPos - buf);
    // A position before the buffer wraps to a huge unsigned offset, so this one test catches both
    // ends.
    if (start >= cap) start = 0;
    MessageWriter out(buf + start, cap - start);
    int32_t chars = 0;
    const char* p = text;
    bool done = false;
    while (!done && *p) {
        unsigned char c = static_cast<unsigned char>(*p);
        // Double-byte characters are tested first because a second byte can equal a backslash: 表
        // is 0x95 0x5C in Shift-JIS, and its 0x5C would otherwise start an escape.
        if (platform::IsStoryLead(c) && p[1]) {
            out.Put(p[0]);
            out.Put(p[1]);
            p += 2;
            ++chars;
        } else if (c == '[') {
            out.Put(*p++);
            if (window < 0) ShowDebugBox(SjisText("名前ラベルを表示するカレントウィンドウが設定されていません。"));
            std::string speaker;
            while (*p && *p != ']') {
                unsigned char t = static_cast<unsigned char>(*p);
                if (platform::IsStoryLead(t) && p[1]) {
                    out.Put(p[0]);
                    out.Put(p[1]);
                    speaker.append(p, 2);
                    p += 2;
                } else if (t == '\\' && p[1]) {
                    p += 2;  // the backslash and its letter
                    speaker += StringVarValue(ctx, p);
                } else {
                    out.Put(*p);
                    speaker += *p++;
                }
            }
            // A tag left open ends with the text; the speaker read so far is still passed on.
            if (*p == ']') out.Put(*p++);
            if (window >= 0) windows.SpeakerTag(window, speaker);
        } else if ((c == '\\' || c == '@') && p[1]) {
            unsigned char e = static_cast<unsigned char>(p[1]);
            if (IsLetter(e, 'c')) {
                out.Put(p[0]);
                out.Put(p[1]);
                p += 2;
                while (*p && !platform::IsStoryLead(static_cast<unsigned char>(*p)) && *p != '[' && *p != '\\' && *p != '@') out.Put(*p++);
            } else if (IsLetter(e, 'f') || IsLetter(e, 'i')) {
                // The code itself is kept and reading stops: "ab\fcd" stores "ab\f".
                out.Put(p[0]);
                out.Put(p[1]);
                done = true;
            } else if (IsLetter(e, 'n')) {
                out.Put(p[0]);
                out.Put(p[1]);
                p += 2;
                if (window >= 0) windows.LineBreak(window);
            } else if (IsLetter(e, 'p')) {
                // The paragraph wait is the typewriter's: the text after it is typed after the click.
                out.Put(p[0]);
                out.Put(p[1]);
                p += 2;
            } else if (e >= '0' && e <= '9') {
                out.Put(p[0]);
                out.Put(p[1]);
                p += 2;
                ++chars;
            } else if (IsLetter(e, 's')) {
                p += 2;
                // The value goes straight to the writer, so codes inside it are not acted on here
                // and its characters are not counted.
                out.Put(StringVarValue(ctx, p));
            } else {
                done = true;
            }
        } else if (c == '\\' || c == '@') {
            done = true;  // an escape with nothing after it
        } else {
            out.Put(*p++);
        }
    }
    // A text followed by an empty line ends the page.
    if (g_nTextMode != 2 && ctx->m_pNode && ctx->m_pNode->m_pNext && ctx->m_pNode->m_pNext->GetString()[0] == '\0') {
        // Mode 2 is left out because ExecEmptyLine does its own work for the empty line there; in
        // other modes it returns early.
        out.Put('\\');
        out.Put('f');
    }
    out.Terminate();
    ctx->m_pTextPos = buf;
    // Logging and marking come before the window check, so a line that cannot be shown still
    // counts as read.
    SeamBacklog().AddEntry(out.Text());
    MarkRead();
    if (window < 0) {
        // Nothing to type into: the line is passed.
        ShowDebugBox(SjisText("テキストを表示するカレントウィンドウが設定されていません。"));
        return;
    }
    windows.BeginMessage(window);
    g_nAutoTextChars = chars;
    AutoModeSettings autoSet = SeamAutoSettings();
    // With 100 ms per character, 30 characters and a base of 2 s this gives 3000 + 2000 = 5000 ms;
    // a minimum of 3 s would leave that as it is. The 64-bit sum is clamped before it is narrowed.
    int64_t byChars = static_cast<int64_t>(autoSet.msPerChar) * chars + static_cast<int64_t>(autoSet.baseSec) * 1000;
    int64_t wait = std::max<int64_t>(static_cast<int64_t>(autoSet.minSec) * 1000, byChars);
    g_dwAutoDeadline = platform::Clock().NowMs() + static_cast<uint32_t>(std::clamp<int64_t>(wait, 0, INT32_MAX));
    SeamEffects().StartTypewriter(window);
    g_WaitState = PND_TEXT;
    if (g_nTextMode == 0) SeamScreen().SetSaveLoadEnabled(false);
}

void ExecEmptyLine(ScriptContext* ctx) {
    char* buf = sa::MessageBuffer();
    size_t at = static_cast<size_t>(ctx->m_pTextPos - buf);
    // Ends the buffer at the current position; an offset outside it writes nothing.
    if (at < sa::MessageBufferSize()) buf[at] = '\0';
    if (g_nTextMode != 2) return;
    IMessageWindows& windows = SeamWindows();
    if (windows.PageEmpty()) return;
    // The line is logged and marked read only if the window reports that it took it.
    if (windows.FullScreenEmptyLine(windows.CurrentWindow())) {
        SeamBacklog().AddEntry("\\n");  // the text code, backslash and n
        MarkRead();
    }
}

}  // namespace interp
