// The rectangle blits between 32-bit surfaces: copy, alpha blend, fade, blend at a level,
// saturating add and subtract, and the additive mix over a base image.
#include <algorithm>
#include <cstring>

#include "graphics/BlitClip.h"
#include "graphics/CBuffer.h"
#include "graphics/PixelRows.h"

using blitclip::Rect;

namespace {

// Runs f(destination row, source row) over the clipped rectangle.
template <class F>
void ForRows(CBuffer& dst, const CBuffer& src, const Rect& r, F f) {
    // The rectangle must already be clipped, as nothing here checks it. Columns become byte
    // offsets at 4 bytes a pixel, so column 3 starts at byte 12.
    for (int y = 0; y < r.h; ++y) f(dst.Row(r.dstY + y) + 4 * r.dstX, src.Row(r.srcY + y) + 4 * r.srcX);
}

// The two-pixel path: the destination's flag is set and the clipped width is even.
bool PairPath(const CBuffer& dst, const Rect& r) { return dst.UseMMX() && r.w % 2 == 0; }

// The rectangle is passed by value, so clipping changes only this copy. The row function is chosen
// after clipping because a cut can make an even width odd: width 10 at dstX -3 leaves 7 and takes
// the plain path.
void BlendRows(CBuffer& dst, const CBuffer& src, Rect r, PixelRows::Row plain, PixelRows::Row pair) {
    if (!blitclip::Clip32(dst, src, r)) return;
    const PixelRows::Row row = PairPath(dst, r) ? pair : plain;
    ForRows(dst, src, r, [&](uint8_t* d, const uint8_t* s) { row(d, s, r.w); });
}

// Works like BlendRows but hands the level to the row function unchanged, so callers must bring it
// into range first.
void BlendRowsLevel(CBuffer& dst, const CBuffer& src, Rect r, int level, PixelRows::RowLevel plain,
                    PixelRows::RowLevel pair) {
    if (!blitclip::Clip32(dst, src, r)) return;
    const PixelRows::RowLevel row = PairPath(dst, r) ? pair : plain;
    ForRows(dst, src, r, [&](uint8_t* d, const uint8_t* s) { row(d, s, r.w, level); });
}

}  // namespace

void CBuffer::CopyRect32(const CBuffer& source, CBuffer& destination, int dstX, int dstY, int w, int h, int srcX,
                         int srcY) {
    Rect r{dstX, dstY, w, h, srcX, srcY};
    if (!blitclip::Clip32(destination, source, r)) return;
    const size_t bytes = static_cast<size_t>(r.w) * 4;
    // Matching pixel addresses are what identify a copy within one surface. There source and
    // destination may share bytes of a row, which memmove allows. Its length is in bytes, whereas
    // the row function below counts pixels.
    if (source.Pixels() == destination.Pixels()) {
        // A surface copied onto itself: rows may overlap.
        ForRows(destination, source, r, [&](uint8_t* d, const uint8_t* s) { std::memmove(d, s, bytes); });
        return;
    }
    const PixelRows::Row copy = ActivePixelRows().copy;
    ForRows(destination, source, r, [&](uint8_t* d, const uint8_t* s) { copy(d, s, r.w); });
}

void CBuffer::AlphaBlt32(CBuffer& destination, int dstX, int dstY, int w, int h, const CBuffer& source, int srcX,
                         int srcY) {
    const PixelRows& rows = ActivePixelRows();
    BlendRows(destination, source, {dstX, dstY, w, h, srcX, srcY}, rows.alpha, rows.alphaPair);
}

void CBuffer::FadeBlt(const CBuffer& source, CBuffer& destination, int dstX, int dstY, int w, int h, int srcX,
                      int srcY, int level) {
    // The level is clamped before it reaches the rows: -5 acts as 0 and 300 as 255.
    const PixelRows& rows = ActivePixelRows();
    BlendRowsLevel(destination, source, {dstX, dstY, w, h, srcX, srcY}, std::clamp(level, 0, 255), rows.fade,
                   rows.fadePair);
}

void CBuffer::AlphaBltLevel(CBuffer& destination, const CBuffer& source, int dstX, int dstY, int w, int h, int srcX,
                            int srcY, int level) {
    // From 255 upwards the level would change nothing, so the plain alpha blend does the work. The
    // rows below therefore see levels 0 to 254 only, and just the lower end needs a clamp.
    if (level >= 255) {
        AlphaBlt32(destination, dstX, dstY, w, h, source, srcX, srcY);
        return;
    }
    const PixelRows& rows = ActivePixelRows();
    BlendRowsLevel(destination, source, {dstX, dstY, w, h, srcX, srcY}, std::max(level, 0), rows.alphaLevel,
                   rows.alphaLevelPair);
}

// Takes the source first, while AlphaBlt32 takes the destination first. Check the order when
// swapping one blit for the other.
void CBuffer::AddBlt(const CBuffer& source, CBuffer& destination, int dstX, int dstY, int w, int h, int srcX,
                     int srcY) {
    const PixelRows& rows = ActivePixelRows();
    BlendRows(destination, source, {dstX, dstY, w, h, srcX, srcY}, rows.add, rows.addPair);
}

void CBuffer::SubBlt(const CBuffer& source, CBuffer& destination, int dstX, int dstY, int w, int h, int srcX,
                     int srcY) {
    const PixelRows& rows = ActivePixelRows();
    BlendRows(destination, source, {dstX, dstY, w, h, srcX, srcY}, rows.sub, rows.subPair);
}

// Here dstX stands before the destination and dstY after it, so the arguments cannot be carried
// over from the other blits.
void AddAlphaBlt(const CBuffer& source, int dstX, CBuffer& destination, int dstY, int w, int h, int srcX, int srcY,
                 const CBuffer& base, int baseX, int baseY) {
    blitclip::Rect r{dstX, dstY, w, h, srcX, srcY};
    // All three surfaces are cut together. With dstX -4, srcX 0 and baseX 10, clipping gives 0, 4
    // and 14 and takes 4 off the width. baseX and baseY are changed in place.
    if (!blitclip::Clip32WithBase(destination, source, base, r, baseX, baseY)) return;
    // The remaining parameters take their clipped values too, so the width test and the loop below
    // never see the caller's unclipped ones.
    dstX = r.dstX, dstY = r.dstY, w = r.w, h = r.h, srcX = r.srcX, srcY = r.srcY;
    const PixelRows& rows = ActivePixelRows();
    const PixelRows::RowBase row = destination.UseMMX() && w % 2 == 0 ? rows.addAlphaPair : rows.addAlpha;
    for (int y = 0; y < h; ++y)
        row(destination.Row(dstY + y) + 4 * dstX, source.Row(srcY + y) + 4 * srcX, base.Row(baseY + y) + 4 * baseX, w);
}
