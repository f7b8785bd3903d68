#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "graphics/BitmapInfoHeader.h"

// The text of the current window page with its control codes (64 KB, always NUL-ended).
inline constexpr size_t kPageBufferSize = 0x10000;
extern char* const g_pPageBuffer;
// Appends text; what does not fit is cut at a character boundary. Returns the bytes taken.
size_t PageAppend(std::string_view text);
void PageClear();
std::string_view PageText();

// The speaker of the current message (63 bytes and the terminator).
inline constexpr size_t kSpeakerSize = 64;
extern char (&g_szSpeaker)[kSpeakerSize];
// Sets the speaker, cut at a character boundary.
void SetSpeaker(std::string_view nameSjis);
// Open quotation brackets typed since the speaker was set.
extern int32_t& g_nQuoteDepth;
// The voice of the line last laid out for the backlog (31 bytes and the terminator).
inline constexpr size_t kBacklogVoiceSize = 32;
extern char (&g_szBacklogVoiceName)[kBacklogVoiceSize];
void SetBacklogVoiceName(std::string_view id);

extern uint32_t& g_dwLastCharTime;   // clock time of the last typed cell
extern uint32_t& g_dwPromptIconTime;  // prompt-icon animation clock; 0 restarts it
extern int32_t& g_bTextContinues;    // the next text line continues the page

// Glyph colour 0x00BBGGRR; outline colour in the low 24 bits, its width in the top byte.
extern COLORREF& g_crTextFill;
extern COLORREF& g_crTextOutline;
inline int OutlineWidth() { return static_cast<int>(g_crTextOutline >> 24); }

// Length of the character at the front of text: 2 for a lead byte followed by a byte, else 1
// (0 for empty text).
size_t SjisCharLen(std::string_view text);
// The longest prefix of at most max bytes that ends on a character boundary.
std::string_view SjisCut(std::string_view text, size_t max);
