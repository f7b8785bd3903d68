#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// Shift-JIS helpers of the script engine (lead bytes: platform::IsStoryLead).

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
