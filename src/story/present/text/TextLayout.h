#pragma once
#include <cstdint>
#include <string_view>

#include "story/present/window/MessageWindow.h"

class CDrawRect;

// ---- Line-breaking classes. A code is the two bytes of a cell read as a big-endian number.
uint32_t CellCode(std::string_view text, size_t at);
bool IsOpeningBracket(uint32_t code);  // kept off the last column
bool IsClosingPunct(uint32_t code);    // may hang one cell past the last column
bool IsCondHanging(uint32_t code);     // hangs unless closing punctuation follows it
// Quotation brackets: +1 opens, -1 closes, 0 neither.
int QuoteDelta(uint32_t code);

// ---- Cursor moves on a grid. A column step is font width + column gap, a line step font
// height + line gap (the live font settings).
int ColumnStep(const TextGrid& g);
int LineStep(const TextGrid& g);
// x to the origin, column 0, one line down; past the last line (when wrap) back to the origin row.
void GridNewLine(TextGrid& g, bool wrap = true);
// The column and x after a cell.
void GridAdvance(TextGrid& g);
// Called after a cell was advanced over; rest is the text after that cell. True when the line
// is to be broken now.
bool BreakAfterCell(const TextGrid& g, std::string_view rest);
// The voice id after "\c": up to 16 bytes, ending before a lead byte, NUL, a backslash or an
// at-sign; forDraw also ends it at CR, LF and an opening square bracket.
std::string_view VoiceIdAt(std::string_view rest, bool forDraw);

// Draws a whole text at the window's cursor without timing (codes skipped as they are while
// typing, \n a new line, NUL the end).
void TextDrawString(MessageWindow& window, std::string_view text);
// Moves a copy of the grid over the text as TextDrawString would, without drawing; laidOut
// is set when a cell or a line break was laid out. \c stores its id as the backlog voice name.
TextGrid LayoutTextLine(const TextGrid& window, std::string_view text, bool* laidOut);
// Draws the speaker name on the plate (plate 1) or inline as 【name】.
void DrawSpeakerName(MessageWindow& window, std::string_view name, CDrawRect* dirty, int resetY, int plate);

// One outlined cell at the window's cursor, or at a point of the picture.
void TextDrawGlyph(const MessageWindow& window, std::string_view cell);
void TextDrawGlyphAt(int x, int y, std::string_view cell);

// Expands a stored text line into out (cap bytes, always NUL-ended); returns the length.
size_t ExpandTextLineInto(std::string_view stored, char* out, size_t cap);
// The same into the message buffer at the root context's read position (64 KB from the buffer
// start), then the read position back to the buffer start.
void ExpandTextLine(std::string_view stored);
