#pragma once
#include <cstdint>
#include <span>

#include "graphics/BitmapInfoHeader.h"
#include "graphics/CBuffer.h"
#include "graphics/engine/ScreenRect.h"

// The pixel routines of the story engine's image drawing, on top of the CBuffer blits.

// Paints the shape of the source in one colour: d = d + ((c - d) x a >> 8) on B, G, R with a the
// source alpha (alpha 255 writes the colour exactly); the destination alpha is kept. Clipped on
// all four edges (the source point moves with the cut) and held inside the source. No
// two-pixel path.
void TintThroughAlpha(CBuffer& destination, int dstX, int dstY, int w, int h, const CBuffer& source, int srcX,
                      int srcY, int red, int green, int blue);
// The same with the colour as a COLORREF (0x00BBGGRR).
void TintThroughAlphaRGB(COLORREF colour, CBuffer& destination, int dstX, int dstY, int w, int h,
                         const CBuffer& source, int srcX, int srcY);

// Mixes the source over the base (m = b + ((s - b) x a >> 8), a the source alpha) and subtracts
// the mix from the destination: d = max(0, d - m) on B, G, R, destination A := a. On the
// two-pixel path all four bytes are mixed with the weight a >> 1 and a shift of 7, saturated,
// and subtracted. The base point moves with the source point.
void MixSubtractBlit(const CBuffer& source, int dstX, CBuffer& destination, int dstY, int w, int h, int srcX,
                     int srcY, const CBuffer& base, int baseX, int baseY);

// Puts the source over the base into the destination, replacing its pixels: B, G, R =
// b + ((s - b) x a >> 8) with a the source alpha, destination A := a. On the two-pixel path all
// four bytes are mixed with the weight a >> 1 and a shift of 7, saturated. The base point moves
// with the source point (a base as wide as the source: the same picture or a frame of it).
void AlphaBlendOver(const CBuffer& source, CBuffer& destination, int dstX, int dstY, int w, int h, int srcX, int srcY,
                    const CBuffer& base, int baseX, int baseY);

// Adds a per-channel offset (each clamped to -255..255) to the inclusive rectangle of the
// source screen and writes it to the same place of the destination screen (the two may be the
// same block): c = clamp(c + offset, 0, 255), alpha 0. The rectangle is first held to the
// screen, in place. With the MMX flag, an even width and the offsets all above 0 or all 0 or
// below, pairs of pixels are done with saturating byte arithmetic and keep the source alpha.
// Screens smaller than 1280x720 are left alone.
void OffsetRectColours(ScreenRectLTRB& rect, std::span<uint8_t> destination, std::span<const uint8_t> source,
                       int redOffset, int greenOffset, int blueOffset);
