#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "graphics/AbmFormat.h"

// The plain rows of formats 8 and 24 at bfOffBits: |biHeight| rows, bottom-up when biHeight > 0,
// each row padded to a multiple of 4 bytes as in every BMP file. The decoders write top-down
// rows of width pixels and return false (writing nothing) when the rows lie past the end.

// Byte length the rows take in the file (the last row without its padding), 0 when too large.
uint64_t BmpRowsLength(const AbmHeader& h, unsigned bytesPerPixel);
size_t BmpRowStride(int32_t width, unsigned bytesPerPixel);

// Format 8 to width x rows index bytes.
bool DecodeBmp8(std::span<const std::byte> file, const AbmHeader& h, uint8_t* indices);
// Format 8 to B, G, R, A pixels through the file's palette, alpha 255.
bool DecodeBmp8ToBgra(std::span<const std::byte> file, const AbmHeader& h, uint8_t* dst);
// Format 24 to B, G, R, A pixels, alpha 255.
bool DecodeBmp24(std::span<const std::byte> file, const AbmHeader& h, uint8_t* dst);
// The palette of formats 8 and -8 (1,024 bytes at 54), or an empty span when the file is short.
std::span<const uint8_t, kAbmPaletteSize> BmpPalette(std::span<const std::byte> file, bool* ok);

// pixels B, G, R triples to opaque B, G, R, A pixels (alpha 255); reads only the triples.
void BgrToOpaqueBgra(const uint8_t* bgr, size_t pixels, uint8_t* bgra);

// pixelCount raw B, G, R triples (frame 0 of format 1) to B, G, R, A, alpha 255.
bool DecodeRawBgr(std::span<const std::byte> src, uint8_t* dst, size_t pixelCount);
