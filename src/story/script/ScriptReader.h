#pragma once
#include <cstddef>
#include <span>

#include "story/script/Tokens.h"  // SkipBlanks

// The line reader of the script language: it classifies a physical line by its first byte,
// drops comments and blanks, joins continued text and delivers one logical line. The text
// ends at a NUL; line ends are CR LF.

inline constexpr size_t kLineBufferSize = 65536;

// Reads one logical line into buffer (NUL-terminated) and advances the cursor past it.
// A line longer than the buffer is cut at a character boundary with a message ("デバッグ").
// The continuation of text lines follows g_nTextMode. Returns buffer.data(); length, when
// given, receives the length of the line.
char* ReadScriptLine(std::span<char> buffer, const char** cursor, size_t* length = nullptr);
// Moves the cursor to the CR of the next CR LF pair, or to the NUL, whichever comes first.
void SkipToLineEnd(const char** cursor);
