// The silhouette tint, the mix with subtraction and the blend over a base of strip animations and the per-channel colour
// offset of screen rectangles.
#include "graphics/engine/EngineBlit.h"

#include <algorithm>

#include "graphics/BlitClip.h"
#include "graphics/MmxFlag.h"
#include "graphics/PixelOps.h"
#include "graphics/PixelRows.h"
#include "graphics/engine/EngineBlitViews.h"

using blitclip::Rect;

// Uses only the alpha byte of the source, as the coverage of one flat colour; the source's own
// colours are ignored. The fourth byte of the destination stays as it was.
void TintThroughAlpha(CBuffer& destination, int dstX, int dstY, int w, int h, const CBuffer& source, int srcX,
                      int srcY, int red, int green, int blue) {
    Rect r{dstX, dstY, w, h, srcX, srcY};
    if (!blitclip::Clip32(destination, source, r)) return;
    // The order follows the bytes of a pixel in memory, blue first, so that k indexes the colour
    // and the destination alike.
    const int colour[3] = {blue, green, red};
    for (int y = 0; y < r.h; ++y) {
        uint8_t* d = destination.Row(r.dstY + y) + 4 * r.dstX;
        const uint8_t* s = source.Row(r.srcY + y) + 4 * r.srcX;
        for (int x = 0; x < r.w; ++x, d += 4, s += 4) {
            const int a = s[3];
            if (a == 0) continue;
            // Full alpha paints the colour itself (the shifted mix would stop one short of it).
            for (int k = 0; k < 3; ++k)
                d[k] = a == 255 ? static_cast<uint8_t>(colour[k]) : pixelops::Mix8(d[k], colour[k], a);
        }
    }
}

void TintThroughAlphaRGB(COLORREF colour, CBuffer& destination, int dstX, int dstY, int w, int h,
                         const CBuffer& source, int srcX, int srcY) {
    // A COLORREF keeps red in its low byte, the reverse of the pixel order: 0x0000FF becomes red
    // 255, green 0, blue 0.
    TintThroughAlpha(destination, dstX, dstY, w, h, source, srcX, srcY, static_cast<int>(colour & 0xFF),
                     static_cast<int>((colour >> 8) & 0xFF), static_cast<int>((colour >> 16) & 0xFF));
}

// Mixes source over base by the source alpha, then subtracts that mix from what the destination
// already holds, stopping at 0: a mix of 150 turns 180 into 30 and 100 into 0. Even where the
// source alpha is 0 the base is still subtracted.
void MixSubtractBlit(const CBuffer& source, int dstX, CBuffer& destination, int dstY, int w, int h, int srcX,
                     int srcY, const CBuffer& base, int baseX, int baseY) {
    blitclip::Rect r{dstX, dstY, w, h, srcX, srcY};
    if (!blitclip::Clip32WithBase(destination, source, base, r, baseX, baseY)) return;
    dstX = r.dstX, dstY = r.dstY, w = r.w, h = r.h, srcX = r.srcX, srcY = r.srcY;
    // The clipped width counts, not the one asked for: a frame 100 wide that loses one column at
    // the screen edge takes the other path, whose results can differ slightly.
    const bool pairs = destination.UseMMX() && w % 2 == 0;
    for (int y = 0; y < h; ++y) {
        uint8_t* d = destination.Row(dstY + y) + 4 * dstX;
        const uint8_t* s = source.Row(srcY + y) + 4 * srcX;
        const uint8_t* b = base.Row(baseY + y) + 4 * baseX;
        for (int x = 0; x < w; ++x, d += 4, s += 4, b += 4) {
            const int a = s[3];
            if (pairs) {
                // This path halves the alpha to 7 bits, so 255 becomes 127, and treats the fourth
                // byte like a colour. The other path keeps all 8 bits of alpha and stores the
                // source alpha in the fourth byte.
                for (int k = 0; k < 4; ++k) d[k] = pixelops::SubSat(d[k], pixelops::Mix7(b[k], s[k], a >> 1));
            } else {
                for (int k = 0; k < 3; ++k) d[k] = pixelops::SubSat(d[k], pixelops::Mix8(b[k], s[k], a));
                d[3] = static_cast<uint8_t>(a);
            }
        }
    }
}

// Combines source and base into the destination, with no subtraction step. All three views are
// clipped together, so a cut at one edge keeps the frame and its base aligned.
void AlphaBlendOver(const CBuffer& source, CBuffer& destination, int dstX, int dstY, int w, int h, int srcX, int srcY,
                    const CBuffer& base, int baseX, int baseY) {
    blitclip::Rect r{dstX, dstY, w, h, srcX, srcY};
    if (!blitclip::Clip32WithBase(destination, source, base, r, baseX, baseY)) return;
    dstX = r.dstX, dstY = r.dstY, w = r.w, h = r.h, srcX = r.srcX, srcY = r.srcY;
    const PixelRows& rows = ActivePixelRows();
    // The row routine is picked once for the whole block, after clipping, since the pair version
    // is used only for an even width.
    const PixelRows::RowBase row = destination.UseMMX() && w % 2 == 0 ? rows.blendOverPair : rows.blendOver;
    for (int y = 0; y < h; ++y)
        row(destination.Row(dstY + y) + 4 * dstX, source.Row(srcY + y) + 4 * srcX, base.Row(baseY + y) + 4 * baseX, w);
}

// Adds a signed offset to each colour of a rectangle whose right and bottom edges are inclusive.
// The rectangle is cut to the screen in place, so the caller gets the cut edges back even when
// nothing is drawn.
void OffsetRectColours(ScreenRectLTRB& rect, std::span<uint8_t> destination, std::span<const uint8_t> source,
                       int redOffset, int greenOffset, int blueOffset) {
    using engineblit::kScreenHeight;
    using engineblit::kScreenWidth;
    rect.left = std::max(rect.left, 0);
    rect.top = std::max(rect.top, 0);
    rect.right = std::min(rect.right, kScreenWidth - 1);
    rect.bottom = std::min(rect.bottom, kScreenHeight - 1);
    if (destination.size() < engineblit::kScreenPixelBytes || source.size() < engineblit::kScreenPixelBytes) return;
    // Inclusive edges need the + 1: left 10 and right 19 make 10 pixels. A rectangle wholly off
    // the screen, such as left 1300 with right cut to 1279, comes out negative and is dropped
    // below.
    const int width = rect.right - rect.left + 1;
    const int height = rect.bottom - rect.top + 1;
    if (width <= 0 || height <= 0) return;
    // An offset of 255 either way already drives any byte to its limit, so larger ones change
    // nothing, and the clamp keeps the later sum from overflowing an int.
    const int offset[3] = {std::clamp(blueOffset, -255, 255), std::clamp(greenOffset, -255, 255),
                           std::clamp(redOffset, -255, 255)};
    // Zero counts as down, so three zeros are allDown, while offsets of 10, 0 and 5 are neither
    // and take the plain path.
    const bool allUp = offset[0] > 0 && offset[1] > 0 && offset[2] > 0;
    const bool allDown = offset[0] <= 0 && offset[1] <= 0 && offset[2] <= 0;
    // The pair path saturates bytes just as the clamp does; it differs only in keeping the
    // source alpha.
    const bool pairs = ProcessUsesMmx() && width % 2 == 0 && (allUp || allDown);
    for (int y = rect.top; y <= rect.bottom; ++y) {
        // One offset serves both buffers, as each is a full screen with the same layout.
        const size_t at = (static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(rect.left)) * 4;
        const uint8_t* s = source.data() + at;
        uint8_t* d = destination.data() + at;
        for (int x = 0; x < width; ++x, s += 4, d += 4) {
            // Read before the pixel is written, so the alpha survives even when source and
            // destination are the same buffer.
            const uint8_t alpha = pairs ? s[3] : 0;
            // The sum is formed as an int before it is held to a byte: 200 + 100 gives 255 and 30
            // - 50 gives 0, with no wrap-around.
            for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>(std::clamp(s[k] + offset[k], 0, 255));
            d[3] = alpha;
        }
    }
}
