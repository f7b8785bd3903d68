/*
 * Turns UTF-8 text into Shift-JIS for formatting and message boxes. Captions and format templates
 * go through one mutex-guarded cache that never drops an entry, so it suits a fixed set of
 * strings, not text composed at run time.
 */
#include "story/script/ScriptMessage.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"

std::string SjisText(std::string_view utf8) {
    static std::mutex mutex;
    static std::map<std::string, std::string, std::less<>> cache;
    std::lock_guard lk(mutex);
    auto it = cache.find(utf8);
    if (it == cache.end()) it = cache.emplace(std::string(utf8), platform::Utf8ToCp932(utf8)).first;
    return it->second;
}

std::string FormatSjis(std::string_view utf8Template, ...) {
    std::string fmt = SjisText(utf8Template);
    va_list ap;
    va_start(ap, utf8Template);
    va_list ap2;
    // Measuring uses up ap, so the second pass needs its own copy.
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt.c_str(), ap);
    va_end(ap);
    std::string out;
    // An empty result (0) and a formatting error (negative) both return "".
    if (n > 0) {
        // The count leaves out the terminator: "abc" gives 3 and needs 4 bytes.
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt.c_str(), ap2);
        out.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(ap2);
    return out;
}

void ShowScriptBox(std::string_view captionUtf8, std::string_view textSjis) {
    platform::MessageBox().Show(SjisText(captionUtf8), textSjis, platform::MB_OK);
}

void ShowDebugBox(std::string_view textSjis) { ShowScriptBox("デバッグ", textSjis); }

