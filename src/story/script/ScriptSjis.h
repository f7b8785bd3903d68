#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// Shift-JIS helpers of the script engine. The script language takes 0x81-0x9F and
// 0xE0-0xEF as lead bytes; the byte after a lead byte belongs to it.
inline bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF); }
inline bool IsLeadByte(char c) { return IsLeadByte(static_cast<unsigned char>(c)); }

// The longest prefix of s, at most max bytes, that does not split a double-byte character.
size_t CharBoundaryLength(std::string_view s, size_t max);

// Copies src into dst (NUL-terminated), cut at a character boundary when it does not fit.
// Returns false when it was cut. dst must not be empty.
bool CopyBounded(std::string_view src, std::span<char> dst);

// Copies src into a fixed name field; an over-long name is cut and reported ("デバッグ").
void CopyName(std::string_view src, std::span<char> dst);

// printf-style formatting of Shift-JIS texts.
std::string FormatText(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// A plain box with an OK button on the main window.
void ScriptMessage(std::string_view caption, std::string_view text);
