#pragma once
#include <cstddef>
#include <string_view>

// Shift-JIS lead bytes, one predicate per use: the byte after a lead byte belongs to it.
// The ranges differ on purpose; each caller asks the question its own data is written in.
namespace platform {

// The code page's lead bytes (0x81-0x9F, 0xE0-0xFC): paths, file and face names, conversions.
constexpr bool IsCp932Lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
constexpr bool IsCp932Lead(char c) { return IsCp932Lead(static_cast<unsigned char>(c)); }

// The story text's lead bytes (0x81-0x9F, 0xE0-0xEF): the script language and the message layer.
constexpr bool IsStoryLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF); }
constexpr bool IsStoryLead(char c) { return IsStoryLead(static_cast<unsigned char>(c)); }

// The glyph renderer's lead bytes (0x81-0x9F, 0xE0-0xFE) when it measures a character.
constexpr bool IsGlyphLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFE); }
constexpr bool IsGlyphLead(char c) { return IsGlyphLead(static_cast<unsigned char>(c)); }


// The byte length of the longest prefix of a CP932 text that fits in `limit` bytes without
// splitting a double-byte character (a lead byte at the very end is half a character).
inline size_t FitCp932(std::string_view sjis, size_t limit) {
    size_t i = 0;
    while (i < sjis.size()) {
        const size_t n = IsCp932Lead(sjis[i]) ? 2 : 1;
        if (i + n > limit || i + n > sjis.size()) break;
        i += n;
    }
    return i;
}

}  // namespace platform
