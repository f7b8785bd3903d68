#pragma once
#include <cstddef>
#include <span>

// Token readers over a text cursor: each takes the address of the cursor, writes into a
// bounded buffer and leaves the cursor on the first byte it did not take.

inline constexpr size_t kTokenSize = 256;       // identifiers and string literals: 255 bytes
inline constexpr size_t kOperatorSize = 3;      // one operator character and '='
inline constexpr size_t kNumberTextSize = 33;   // number text: 32 characters

// The operators, identified by their index (FindStringIndex); an empty string ends the table.
enum OperatorIndex {
    OP_ADD_ASSIGN = 0, OP_SUB_ASSIGN, OP_MUL_ASSIGN, OP_DIV_ASSIGN, OP_MOD_ASSIGN, OP_POW_ASSIGN,
    OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_MOD, OP_POW,
    OP_AND_ASSIGN, OP_OR_ASSIGN, OP_XOR_ASSIGN, OP_NOT_ASSIGN,
    OP_AND, OP_OR, OP_XOR, OP_NOT,
    OP_EQ, OP_NE, OP_LE, OP_GE, OP_LT, OP_GT, OP_ASSIGN,
    OP_COUNT
};
extern const char* const g_apszOperator[OP_COUNT + 1];

// ASCII letters, digits and '_' and double-byte characters. An identifier longer than 255
// bytes is reported ("トークン取得エラー"); the rest of it is passed over.
void ReadToken(const char** cursor, std::span<char, kTokenSize> out);
// One of + - * / % & | ^ ~ ! > < = ` and an optional '='; empty when there is none.
void ReadOperator(const char** cursor, std::span<char, kOperatorSize> out);
// The body of a string literal whose opening quote the caller stepped over, up to and past
// the closing double quote (or the end of the text). '\' takes the next byte literally.
// A body longer than 255 bytes is reported ("文字列取得エラー") and the rest passed over.
void ReadStringLiteral(const char** cursor, std::span<char, kTokenSize> out);
// '-' or '~', then 0x / 0X and hex digits, or hex digits with an optional period and
// decimal digits; at most 32 characters.
void ReadNumberText(const char** cursor, std::span<char, kNumberTextSize> out);

// Spaces and tabs.
void SkipBlanks(const char** cursor);
