#pragma once
#include <string>
#include <string_view>

// Boxes of the interpreter and its commands. Templates are written in UTF-8 here and turned
// into Shift-JIS once; the arguments are engine text (Shift-JIS) and pass through unchanged.
std::string SjisText(std::string_view utf8);

// printf-style formatting of a UTF-8 template with Shift-JIS (or ASCII) arguments.
std::string FormatSjis(std::string_view utf8Template, ...);

// A plain box with an OK button; caption given in UTF-8, text in Shift-JIS.
void ShowScriptBox(std::string_view captionUtf8, std::string_view textSjis);
// The caption "デバッグ" of script errors found while running.
void ShowDebugBox(std::string_view textSjis);
