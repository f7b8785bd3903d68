#include "platform/freetype/FaceNameMap.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

namespace platform {

namespace {
bool ContainsNoCase(std::string_view text, std::string_view word) {
    auto it = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != text.end();
}
// The composed kana for a base and a mark (U+3099/U+309B voiced, U+309A/U+309C semi-voiced), or
// 0 when the base has no such form.
char32_t ComposeKana(char32_t base, char32_t mark) {
    const bool voiced = mark == 0x3099 || mark == 0x309B;
    const bool semi = mark == 0x309A || mark == 0x309C;
    if (!voiced && !semi) return 0;
    // Katakana share the hiragana's layout 0x60 further on.
    const bool katakana = base >= 0x30A1 && base <= 0x30FE;
    const char32_t h = katakana ? base - 0x60 : base;
    if (voiced) {
        // か..ぢ (every other code), つ, て, と, and the は row (every third).
        if ((h >= 0x304B && h <= 0x3061 && (h - 0x304B) % 2 == 0) || h == 0x3064 || h == 0x3066 || h == 0x3068 ||
            (h >= 0x306F && h <= 0x307B && (h - 0x306F) % 3 == 0))
            return base + 1;
        if (base == 0x3046) return 0x3094;  // う -> ゔ
        if (base == 0x30A6) return 0x30F4;  // ウ -> ヴ
        if (base == 0x309D || base == 0x30FD) return base + 1;  // ゝ -> ゞ, ヽ -> ヾ
        if (base >= 0x30EF && base <= 0x30F2) return base + 8;  // ワヰヱヲ -> ヷヸヹヺ
        return 0;
    }
    if (h >= 0x306F && h <= 0x307B && (h - 0x306F) % 3 == 0) return base + 2;  // ぱ row
    return 0;
}

// One code point of UTF-8 at s[i] (advancing i); a broken byte counts as itself.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        ++i;
        return 0xFFFFFFFF;
    }
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (int k = 1; k < n; ++k) c = c << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += static_cast<size_t>(n);
    return c;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string ComposeKanaSoundMarks(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    char32_t last = 0;
    size_t lastAt = 0;  // where the last code point starts in out
    while (i < utf8.size()) {
        const size_t from = i;
        const char32_t c = NextCodePoint(utf8, i);
        if (const char32_t composed = last ? ComposeKana(last, c) : 0) {
            out.resize(lastAt);
            AppendUtf8(out, composed);
            last = 0;
            continue;
        }
        lastAt = out.size();
        out.append(utf8.substr(from, i - from));
        last = c == 0xFFFFFFFF ? 0 : c;
    }
    return out;
}

std::string_view FallbackFamilyFor(std::string_view faceUtf8) {
    // "明朝" and the full-width and ASCII spellings of "Mincho".
    if (ContainsNoCase(faceUtf8, "\xE6\x98\x8E\xE6\x9C\x9D") || ContainsNoCase(faceUtf8, "mincho") ||
        ContainsNoCase(faceUtf8, "\xEF\xBC\xAD\xEF\xBD\x89\xEF\xBD\x8E\xEF\xBD\x83\xEF\xBD\x88\xEF\xBD\x8F"))
        return "IPAMincho";
    return "IPAGothic";
}

}  // namespace platform
