#pragma once
#include <cstdint>
#include <span>

// Conversions between numbers and text, independent of the C locale.

// A leading '-' negates and a leading '~' complements the rest, which is read in base 16 after
// 0x / 0X and in base 10 otherwise (leading white space skipped, reading stops at the first
// non-digit). Values outside int32 are clamped before the sign: 0xFFFFFFFF gives 2147483647.
int32_t TextToInt(const char* text, int32_t* result);
// A decimal floating-point text, converted in double precision and stored as a float.
float TextToFloat(const char* text, float* result);
// Index of the first '.', or -1.
int FindPeriod(const char* text);
// Truncation toward zero; NaN and values outside int32 give -2147483648, as the x86
// conversion does.
int32_t FloatToInt32(double v);
// The integer part, the full-width period, then six digits of the fraction: 1.5 -> "1．500000".
void FloatToText(float v, std::span<char> out);
// Full-width forms of ASCII and katakana to their single-byte forms; another double-byte
// character gives its second byte, single bytes pass unchanged.
void ToHalfWidth(const char* src, std::span<char> dst);
// ASCII 0x20-0x7E and half-width katakana to their double-byte forms; double-byte characters
// pass unchanged; any other byte ends the result.
void ToFullWidth(const char* src, std::span<char> dst);
