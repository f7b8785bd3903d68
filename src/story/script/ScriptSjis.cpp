/*
 * Cuts, copies, formats and shows Shift-JIS text. CopyName goes through CopyBounded, which asks
 * CharBoundaryLength where it may cut, and a cut name is reported with FormatText and
 * ScriptMessage.
 */
#include "story/script/ScriptSjis.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/MessageBox.h"
#include "platform/Services.h"
#include "platform/Sjis.h"
#include "story/script/ScriptTexts.h"

size_t CharBoundaryLength(std::string_view s, size_t max) {
    size_t i = 0;
    while (i < s.size()) {
        // A lead byte that ends s has no trail byte and counts as one byte.
        size_t step = (platform::IsStoryLead(s[i]) && i + 1 < s.size()) ? 2 : 1;
        // With two pairs and max 3, i stops at 2, since 2 + 2 exceeds 3.
        if (i + step > max) break;
        i += step;
    }
    return i;
}

bool CopyBounded(std::string_view src, std::span<char> dst) {
    if (dst.empty()) return false;
    // One byte of dst is held back for the NUL.
    size_t n = CharBoundaryLength(src, dst.size() - 1);
    std::memcpy(dst.data(), src.data(), n);
    dst[n] = '\0';
    return n == src.size();
}

void CopyName(std::string_view src, std::span<char> dst) {
    if (!CopyBounded(src, dst)) ScriptMessage(kCapDebug, FormatText(kMsgNameTooLong, std::string(src).c_str()));
}

std::string FormatText(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    va_list ap2;
    // The measuring pass uses up ap, so the writing pass needs its own copy.
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string s;
    if (n > 0) {
        // One byte more than the text, because vsnprintf also writes a NUL; the second resize
        // drops it again.
        s.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(s.data(), s.size(), fmt, ap2);
        s.resize(static_cast<size_t>(n));
    }
    va_end(ap2);
    return s;
}

void ScriptMessage(std::string_view caption, std::string_view text) {
    platform::MessageBox().Show(caption, text, platform::MB_OK);
}
