#pragma once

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

}  // namespace platform
