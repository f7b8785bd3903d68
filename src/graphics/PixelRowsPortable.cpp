/*
 * Builds the scalar row table by running the pixel functions of PixelOps over n pixels, 4 bytes
 * apart. The pixel function is a template argument, so each row loop is bound to its function at
 * compile time and the table holds plain row pointers. ActivePixelRows picks between the vector
 * tables alone; the portable one is reached through its own getter.
 */
#include <cstring>

#include "graphics/PixelOps.h"
#include "graphics/PixelRows.h"

namespace {

template <void (*Px)(uint8_t*, const uint8_t*)>
void RowOf(uint8_t* d, const uint8_t* s, int n) {
    for (int i = 0; i < n; ++i) Px(d + 4 * i, s + 4 * i);
}

template <void (*Px)(uint8_t*, const uint8_t*, int)>
void RowOfLevel(uint8_t* d, const uint8_t* s, int n, int level) {
    for (int i = 0; i < n; ++i) Px(d + 4 * i, s + 4 * i, level);
}

template <void (*Px)(uint8_t*, const uint8_t*, const uint8_t*)>
void RowOfBase(uint8_t* d, const uint8_t* s, const uint8_t* b, int n) {
    for (int i = 0; i < n; ++i) Px(d + 4 * i, s + 4 * i, b + 4 * i);
}

void CopyRow(uint8_t* d, const uint8_t* s, int n) { std::memcpy(d, s, static_cast<size_t>(n) * 4); }

// Positional initialisers: the order must follow the fields of PixelRows, and two swapped entries
// of the same function type would still compile.
const PixelRows kPortable = {
    "portable",
    &RowOf<pixelops::Alpha>,           &RowOf<pixelops::AlphaPair>,
    &RowOfLevel<pixelops::Fade>,       &RowOfLevel<pixelops::FadePair>,
    &RowOfLevel<pixelops::AlphaLevel>, &RowOfLevel<pixelops::AlphaLevelPair>,
    &RowOf<pixelops::Add>,             &RowOf<pixelops::AddPair>,
    &RowOf<pixelops::Sub>,             &RowOf<pixelops::SubPair>,
    &RowOfBase<pixelops::AddAlpha>,    &RowOfBase<pixelops::AddAlphaPair>,
    &RowOfBase<pixelops::BlendOver>,   &RowOfBase<pixelops::BlendOverPair>,
    &CopyRow,
};

}  // namespace

const PixelRows& GetPixelRowsPortable() { return kPortable; }

const PixelRows& ActivePixelRows() {
    // A function-local static is initialised once, at the first call, even when several threads
    // arrive together.
    static const PixelRows& rows = GetPixelRowsAvx2() != nullptr ? *GetPixelRowsAvx2() : GetPixelRowsSse2();
    return rows;
}
