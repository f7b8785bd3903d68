#pragma once

#include <cstdint>
#include <span>

#include "graphics/CBuffer.h"

// The colour filters of the story engine. Each recolours, in place, the top-left width x rows
// pixels of a 32-bit view (rows stepped by the view's stride), on B, G, R only; the alpha byte
// is never touched. Width and rows are held to the view. Grey g = (28 B + 151 G + 77 R) >> 8.
void FilterSepia(CBuffer& view, int width, int rows);     // 2
void FilterTone3(CBuffer& view, int width, int rows);     // 3: blue and green darkened
void FilterTone4(CBuffer& view, int width, int rows);     // 4: cold
void FilterNegative(CBuffer& view, int width, int rows);  // 5
void FilterTone6(CBuffer& view, int width, int rows);     // 6: warm
void FilterTone7(CBuffer& view, int width, int rows);     // 7: green
void FilterTone8(CBuffer& view, int width, int rows);     // 8: red
void FilterMono(CBuffer& view, int width, int rows);      // every other number

// The filter of a colour-filter number: 2 sepia, 3 to 8 the tones (5 the negative), any other
// number monochrome.
void FilterByNumber(int number, CBuffer& view, int width, int rows);

// The filter of a number over the top-left width x rows of a block of 32-bit pixels that is
// width pixels wide, the rows held to the block.
void FilterPixelBlock(int number, std::span<uint8_t> pixels, int width, int rows);
