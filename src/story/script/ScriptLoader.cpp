#include "story/script/ScriptLoader.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "archive/ArcGlobals.h"
#include "archive/CArc.h"
#include "graphics/engine/HuffDecode.h"
#include "platform/FileSystem.h"
#include "platform/Services.h"
#include "platform/Sjis.h"
#include "story/script/CommandTable.h"
#include "story/script/Interpreter.h"
#include "story/script/ScriptReader.h"
#include "story/script/ScriptSjis.h"
#include "story/script/ScriptTables.h"
#include "story/script/ScriptTexts.h"

namespace {

// Script names come from scripts and save files: only bare names, resolved inside their
// folders (no separators, no drive, not "." or "..").
bool IsBareName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (platform::IsStoryLead(c) && i + 1 < name.size()) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '/' || c == ':' || c < 0x20) return false;
    }
    return true;
}

// Reads up to max bytes of a file; false when it cannot be opened or read.
template <typename Byte>
bool ReadCapped(std::string_view path, size_t max, std::vector<Byte>& out) {
    auto file = platform::FileSystem().OpenRead(path);
    if (!file) return false;
    uint64_t size = std::min<uint64_t>(file->Size(), max);
    out.reserve(static_cast<size_t>(size) + 1);  // room for the terminator the loader adds
    out.resize(static_cast<size_t>(size));
    size_t got = 0;
    while (got < out.size()) {
        int64_t n = file->ReadAt(got, std::as_writable_bytes(std::span(out).subspan(got)));
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    return got == size;
}

// The unpacked text of a packed file; empty when it does not unpack.
std::vector<char> Unpack(std::span<const std::byte> packed) {
    std::vector<char> text;
    uint32_t n = HuffYieldableLength(packed);
    if (n == 0 || n > kScriptMaxBytes) return text;
    text.reserve(static_cast<size_t>(n) + 1);  // room for the terminator the loader adds
    text.resize(static_cast<size_t>(n));
    uint32_t got = HuffDecode(packed, std::as_writable_bytes(std::span(text)));
    text.resize(got);
    return text;
}

// The script's text from the first source that has it.
bool ReadScriptSource(const std::string& name, std::vector<char>& text) {
    if (ReadCapped("txt\\" + name + ".TXT", kScriptMaxBytes, text)) return true;
    std::vector<std::byte> bytes;
    if (ReadCapped("SCR\\" + name + ".scr", kScriptMaxBytes, bytes)) {
        text = Unpack(bytes);
        return true;
    }
    if (g_pArcScr && g_pArcScr->IsOpen()) {
        std::string entry = name + ".SCR";
        int64_t size = g_pArcScr->GetSize(entry);
        if (size > 0 && static_cast<uint64_t>(size) <= kScriptMaxBytes) {
            bytes.resize(static_cast<size_t>(size));
            if (g_pArcScr->ReadEntry(entry, bytes) == size) {
                text = Unpack(bytes);
                return true;
            }
        }
    }
    return false;
}

void DefineMacroWith(std::string_view nameText, const char** cursor, std::span<char> buf);

std::function<void()>& ScriptMissingHandler() {
    static std::function<void()> handler;
    return handler;
}

// The game cannot go on without the script: the interpreter stops and the program ends.
void OnScriptMissing() {
    if (!ScriptMissingHandler()) return;
    g_bScriptHalted = 1;
    ScriptMissingHandler()();
}

bool StartsWith(const char* line, std::string_view prefix) { return std::strncmp(line, prefix.data(), prefix.size()) == 0; }

// Reads the text into the line and label tables, defining its macros on the way.
void BuildLineTables(const char* text, std::span<char> buf) {
    g_pLines.FreeAll();
    g_pLabels.FreeAll();
    g_pLocalLabels.FreeAll();
    const char* cursor = text;
    int32_t n = 1;
    char number[16];
    while (*cursor != '\0') {
        size_t length = 0;
        ReadScriptLine(buf, &cursor, &length);
        const std::string_view line(buf.data(), length);
        if (line.starts_with("^macro")) {
            std::string_view rest = line.size() > 8 ? line.substr(8) : std::string_view();
            rest = rest.substr(0, rest.find_first_of("\")"));
            DefineMacroWith(std::string(rest), &cursor, buf);  // the line is free again
            continue;
        }
        const auto end = std::to_chars(number, number + sizeof number, n).ptr;
        g_pLines.AddString(std::string_view(number, static_cast<size_t>(end - number)), line);
        if (line.starts_with("::")) {
            g_pLabels.AddInt(line.substr(2), n);
            if (line == "::END") break;
        }
        ++n;
    }
}

// Positions the root context after the label's line and collects the section's position labels.
void EnterLabel(int32_t labelLine) {
    g_ScriptRoot.m_nLine = labelLine + 1;
    g_ScriptRoot.m_pNode = g_pLines.FindLine(labelLine + 1);
    int32_t number = g_ScriptRoot.m_nLine;
    for (ScriptNode* p = g_ScriptRoot.m_pNode; p && number < 65536; p = p->m_pNext, ++number) {
        const char* s = p->GetString();
        if (s[0] == ':' && s[1] == ':') break;
        if (s[0] == ':') g_pLocalLabels.AddInt(s + 1, number);
    }
}

}  // namespace

namespace {

void DefineMacroWith(std::string_view nameText, const char** cursor, std::span<char> buf) {
    std::string name;
    if (!nameText.empty() && nameText[0] == '$') {
        const ScriptNode* v = g_ScriptRoot.m_pVars.Find(nameText.substr(1));
        if (v) name = v->GetString();
    } else {
        name = nameText;
    }
    // The body is read first, so that a refused definition passes it over as well. Its lines
    // are kept one after another, each ended by a NUL.
    std::string body;
    size_t lines = 0;
    while (**cursor != '\0') {
        size_t length = 0;
        ReadScriptLine(buf, cursor, &length);
        body.append(buf.data(), length).push_back('\0');
        ++lines;
        if (StartsWith(buf.data(), "^endm")) break;
    }
    auto lineAt = [&body](size_t at) { return std::string_view(body.data() + at); };
    if (name.empty()) return;
    if (CommandNumber(name) >= 0) {
        ScriptMessage(kCapMacroName, FormatText(kMsgMacroKeyword, name.c_str()));
        return;
    }
    if (const ScriptNode* old = g_pMacros.Find(name)) {
        // The same definition again (the file was loaded again) is no conflict.
        bool same = old->Children()->Size() == lines;
        size_t at = 0;
        for (ScriptNode* p = old->Children()->Head(); same && p; p = p->m_pNext, at += lineAt(at).size() + 1)
            same = lineAt(at) == p->GetString();
        if (!same) ScriptMessage(kCapMacroName, FormatText(kMsgMacroTaken, name.c_str()));
        return;
    }
    ScriptList* children = g_pMacros.AddList(name)->Children();
    size_t at = 0;
    for (size_t i = 1; i <= lines; ++i, at += lineAt(at).size() + 1) children->AddString(std::to_string(i), lineAt(at));
}

}  // namespace

void DefineMacro(std::string_view nameText, const char** cursor) {
    auto line = std::make_unique<char[]>(kLineBufferSize);
    DefineMacroWith(nameText, cursor, std::span<char>(line.get(), kLineBufferSize));
}

void SetScriptMissingHandler(std::function<void()> handler) { ScriptMissingHandler() = std::move(handler); }

int LoadScript(const char* file, const char* label) {
    std::string name = file ? file : "";
    const char* entry = label ? label : "START";
    std::vector<char> text;
    bool missing = false;
    if (!IsBareName(name) || !ReadScriptSource(name, text)) {
        ScriptMessage(kCapError, FormatText(kMsgNoScriptFile, name.c_str()));
        text.assign(kBuiltinScript, kBuiltinScript + sizeof kBuiltinScript - 1);
        missing = true;
    }
    text.push_back('\0');  // the reader stops at the end of the text

    auto line = std::make_unique<char[]>(kLineBufferSize);
    std::span<char> buf(line.get(), kLineBufferSize);
    BuildLineTables(text.data(), buf);
    const ScriptNode* node = g_pLabels.Find(entry);
    if (!node) {
        ScriptMessage(kCapError, FormatText(kMsgNoLabel, entry, name.c_str()));
        BuildLineTables(kBuiltinScript, buf);
        node = g_pLabels.Find("START");
        missing = true;
    }
    EnterLabel(node->GetInt());
    if (missing) OnScriptMissing();
    return 1;
}

bool FindScriptLine(const char* file, const char* label, int32_t lineNumber, std::string* lineText) {
    std::string name = file ? file : "";
    std::vector<char> text;
    if (!IsBareName(name) || !ReadScriptSource(name, text)) return false;
    text.push_back('\0');
    auto line = std::make_unique<char[]>(kLineBufferSize);
    std::span<char> buf(line.get(), kLineBufferSize);
    const std::string entry = label ? label : "START";
    // The same walk as the line tables: macro bodies take no line numbers.
    const char* cursor = text.data();
    int32_t n = 1;
    bool labelFound = false, lineFound = false;
    while (*cursor != '\0') {
        ReadScriptLine(buf, &cursor);
        if (StartsWith(line.get(), "^macro")) {
            while (*cursor != '\0') {
                ReadScriptLine(buf, &cursor);
                if (StartsWith(line.get(), "^endm")) break;
            }
            continue;
        }
        if (n == lineNumber) {
            lineFound = true;
            if (lineText) *lineText = line.get();
        }
        if (StartsWith(line.get(), "::")) {
            if (entry == line.get() + 2) labelFound = true;
            if (std::strcmp(line.get(), "::END") == 0) break;
        }
        ++n;
    }
    return labelFound && lineFound;
}
