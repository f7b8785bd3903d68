// Tinted copies and blends (darkened buttons and thumbnails).
#include "graphics/BlitClip.h"
#include "graphics/CBuffer.h"

using blitclip::Rect;

namespace {

// Moves s toward c by strength / 256. The shift rounds down, so at strength 255 a channel of 255
// reaches a target of 0, but 0 stops at 254 on its way to 255.
inline int TintChannel(int s, int c, int strength) { return s + (((c - s) * strength) >> 8); }

// Calls f on each pixel pair of the clipped rectangle. r is a copy, and the row pointers are
// formed from it only after Clip32 has accepted it; a refusal draws nothing.
template <class F>
void ForPixels(CBuffer& dst, const CBuffer& src, Rect r, F f) {
    if (!blitclip::Clip32(dst, src, r)) return;
    for (int y = 0; y < r.h; ++y) {
        uint8_t* d = dst.Row(r.dstY + y) + 4 * r.dstX;
        const uint8_t* s = src.Row(r.srcY + y) + 4 * r.srcX;
        for (int x = 0; x < r.w; ++x, d += 4, s += 4) f(d, s);
    }
}

}  // namespace

void CBuffer::TintBltClipped(uint32_t colour, int w, int h, CBuffer& destination, int dstX, int dstY,
                             const CBuffer& source, int srcX, int srcY, int mode) {
    // Red sits in the lowest byte and the strength in the highest: 0x80000040 means red 64, green
    // 0, blue 0, strength 128.
    TintBlt(destination, dstX, dstY, w, h, source, srcX, srcY, static_cast<int>(colour & 0xFF),
            static_cast<int>((colour >> 8) & 0xFF), static_cast<int>((colour >> 16) & 0xFF),
            static_cast<int>(colour >> 24), mode);
}

void CBuffer::TintBlt(CBuffer& destination, int dstX, int dstY, int w, int h, const CBuffer& source, int srcX,
                      int srcY, int r, int g, int b, int strength, int mode) {
    // Mode 0 replaces the destination; every other value blends by the source's alpha.
    if (mode == 0)
        TintCopy(destination, dstX, dstY, w, h, source, srcX, srcY, r, g, b, strength);
    else
        TintAlphaBlt(destination, dstX, dstY, w, h, source, srcX, srcY, r, g, b, strength);
}

void CBuffer::TintCopy(CBuffer& destination, int dstX, int dstY, int w, int h, const CBuffer& source, int srcX,
                       int srcY, int r, int g, int b, int strength) {
    // Pixels are stored B, G, R, so the colour is put in that order to share the index k.
    const int c[3] = {b, g, r};
    ForPixels(destination, source, {dstX, dstY, w, h, srcX, srcY}, [&](uint8_t* d, const uint8_t* s) {
        for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>(TintChannel(s[k], c[k], strength));
        // Alpha is carried over untinted.
        d[3] = s[3];
    });
}

void CBuffer::TintAlphaBlt(CBuffer& destination, int dstX, int dstY, int w, int h, const CBuffer& source, int srcX,
                           int srcY, int r, int g, int b, int strength) {
    const int c[3] = {b, g, r};
    ForPixels(destination, source, {dstX, dstY, w, h, srcX, srcY}, [&](uint8_t* d, const uint8_t* s) {
        const int a = s[3];
        for (int k = 0; k < 3; ++k) {
            // The tint is applied to the source before blending, so the destination's own colour
            // is not tinted.
            const int t = TintChannel(s[k], c[k], strength);
            d[k] = static_cast<uint8_t>(d[k] + (((t - d[k]) * a) >> 8));
        }
        // The source's alpha replaces the destination's, even where alpha 0 leaves the colour
        // unchanged.
        d[3] = static_cast<uint8_t>(a);
    });
}
