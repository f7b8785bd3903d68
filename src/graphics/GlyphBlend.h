#pragma once
#include <cstdint>
#include <span>

// Blends an 8-bit glyph mask (maskW columns, rows rows, top row first) into 1280x720 32-bit
// B, G, R, A pixels at (x, y) in one colour. Mask bytes of 0 leave the pixel alone.
// Plain path: each of B, G, R becomes d + ((c - d) * a >> 8), alpha untouched.
// Pair path: two mask columns at a time (pairs of zero bytes skipped), all four bytes with
// the weight a >> 1 and a shift of 7; the colour's alpha byte is 0.
// Whatever lies outside the picture is not drawn; callers decide whether a glyph is drawn.
void BlendGlyphMask(std::span<uint8_t> screen, int x, int y, const uint8_t* mask, int maskW, int rows, uint8_t r,
                    uint8_t g, uint8_t b, bool pairPath);

inline constexpr int kScreenW = 1280;
inline constexpr int kScreenH = 720;
inline constexpr int kScreenStride = kScreenW * 4;
