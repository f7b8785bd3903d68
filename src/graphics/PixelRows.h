#pragma once
#include <cstdint>

// Row kernels of the blending blits: n pixels of 32-bit B, G, R, A at d (destination), s (source)
// and b (base). The plain kernels apply the scalar rule on B, G, R; the *Pair kernels apply the
// two-pixel rule (all four bytes, weight halved, shift 7). Each table gives the same bytes; the
// vector tables only do them several pixels at a time.
struct PixelRows {
    using Row = void (*)(uint8_t* d, const uint8_t* s, int n);
    using RowLevel = void (*)(uint8_t* d, const uint8_t* s, int n, int level);
    using RowBase = void (*)(uint8_t* d, const uint8_t* s, const uint8_t* b, int n);

    const char* name;
    Row alpha, alphaPair;              // AlphaBlt32
    RowLevel fade, fadePair;           // FadeBlt, level 0..255
    RowLevel alphaLevel, alphaLevelPair;  // AlphaBltLevel, level 0..255
    Row add, addPair;                  // AddBlt
    Row sub, subPair;                  // SubBlt
    RowBase addAlpha, addAlphaPair;    // AddAlphaBlt
    RowBase blendOver, blendOverPair;  // AlphaBlendOver
    Row copy;                          // CopyRect32 between two surfaces
};

// One pixel at a time in plain C++.
const PixelRows& GetPixelRowsPortable();
// Four pixels a step (SSE2, present on every x86-64 processor).
const PixelRows& GetPixelRowsSse2();
// Eight pixels a step; null when the processor lacks AVX2.
const PixelRows* GetPixelRowsAvx2();
// The fastest table this processor runs, chosen once.
const PixelRows& ActivePixelRows();
