// Nearest-neighbour stretches of 32-bit pictures and 8-bit planes, and the exact 2:1 and 4:1
// reductions that average instead.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/CBuffer.h"
#include "graphics/StretchTable.h"

namespace {

// The visible part [first, last) of an output span of len positions starting at pos on an
// axis of size positions.
struct Span {
    int first = 0, last = 0;
    bool Empty() const { return first >= last; }
};

// Returns offsets within the output span, not destination coordinates. The 64-bit arithmetic keeps
// -pos and size - pos from overflowing. With pos -10, len 100 and size 50 the result is [10, 60).
Span Visible(int pos, int len, int size) {
    const int64_t first = std::max<int64_t>(0, -static_cast<int64_t>(pos));
    const int64_t last = std::min<int64_t>(len, static_cast<int64_t>(size) - pos);
    return last > first ? Span{static_cast<int>(first), static_cast<int>(last)} : Span{};
}

// Keeps a source rectangle [pos, pos + len) inside [0, size); false when nothing is left.
bool HoldToSource(int& pos, int& len, int size) {
    if (len <= 0 || size <= 0) return false;
    if (pos < 0) {
        // A start of -5 with length 20 becomes start 0 with length 15. StretchBlt then spreads
        // those 15 over the full output, so cutting the source changes the scale instead of
        // leaving a gap.
        if (-static_cast<int64_t>(pos) >= len) return false;
        len += pos;
        pos = 0;
    }
    if (pos >= size) return false;
    len = std::min(len, size - pos);
    return true;
}

// Source positions of the visible outputs (a table over the whole output span, cut to the
// visible part).
std::vector<int32_t> TableFor(const Span& span, int srcLen, int dstLen, int base) {
    std::vector<int32_t> t(static_cast<size_t>(span.last - span.first));
    // The index is worked out against the full dstLen, so a picture partly off the destination
    // keeps the same scaling as one wholly on it.
    for (int i = span.first; i < span.last; ++i)
        t[static_cast<size_t>(i - span.first)] = StretchIndex(i, srcLen, dstLen) + base;
    return t;
}

// The K:1 box reduction; the clipping keeps every K x K block inside the source.
template <int K>
void BoxReduce(CBuffer& dst, int dstX, int dstY, int dstW, int dstH, const CBuffer& src, int srcX, int srcY) {
    if (!dst.Is32() || !src.Is32()) return;
    // Cuts one axis. len counts output pixels, so each one dropped at the front moves s on by K
    // source pixels.
    auto clip = [](int& d, int& s, int& len, int dSize, int sSize) {
        if (len <= 0) return false;
        if (s < 0) {
            // Rounded up so that s does not stay negative: with K 4 and s -5, cut is 2, s becomes
            // 3 and d moves on by 2.
            const int64_t cut = (-static_cast<int64_t>(s) + K - 1) / K;
            if (cut >= len) return false;
            d = static_cast<int>(d + cut);
            s = static_cast<int>(s + cut * K);
            len -= static_cast<int>(cut);
        }
        if (d < 0) {
            const int64_t cut = -static_cast<int64_t>(d);
            if (cut >= len) return false;
            // Held to INT32_MAX so that the value fits an int; the test against sSize below then
            // rejects it.
            s = static_cast<int>(std::min<int64_t>(s + cut * K, INT32_MAX));
            d = 0;
            len -= static_cast<int>(cut);
        }
        if (d >= dSize || s >= sSize) return false;
        // The division rounds down, so an incomplete block at the source's edge gives no output: 7
        // source pixels at K 2 make 3.
        len = std::min({len, dSize - d, (sSize - s) / K});
        return len > 0;
    };
    if (!clip(dstX, srcX, dstW, dst.Width(), src.Width()) || !clip(dstY, srcY, dstH, dst.Height(), src.Height()))
        return;
    // Divides by the K x K samples, 4 or 16. This holds for K 2 and 4 alone, so another factor
    // needs its own shift.
    constexpr int kShift = K == 2 ? 2 : 4;
    for (int y = 0; y < dstH; ++y) {
        uint8_t* d = dst.Row(dstY + y) + 4 * dstX;
        const uint8_t* rows[K];
        for (int k = 0; k < K; ++k) rows[k] = src.Row(srcY + K * y + k) + 4 * srcX;
        for (int x = 0; x < dstW; ++x, d += 4) {
            // Averages B, G and R and leaves the destination's alpha alone. Samples 1, 2, 2, 2 sum
            // to 7 and give 1, as the shift truncates.
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (int k = 0; k < K; ++k)
                    for (int j = 0; j < K; ++j) sum += rows[k][4 * (K * x + j) + c];
                d[c] = static_cast<uint8_t>(sum >> kShift);
            }
        }
    }
}

}  // namespace

void CBuffer::StretchBltAuto(CBuffer& destination, int dstX, int dstY, int dstW, int dstH, const CBuffer& source,
                             int srcX, int srcY, int srcW, int srcH, int fast) {
    // The sizes are tested before the remainders, which would otherwise divide by zero. A 200 x
    // 100 source onto 100 x 50 is averaged 2:1; onto 50 x 50 the ratios are 4 and 2, so it goes to
    // the nearest-neighbour stretch.
    if (fast == 1 && dstW > 0 && dstH > 0 && srcW % dstW == 0 && srcH % dstH == 0) {
        const int rx = srcW / dstW, ry = srcH / dstH;
        if (rx == 2 && ry == 2) {
            StretchBlt2x(destination, dstX, dstY, dstW, dstH, source, srcX, srcY);
            return;
        }
        if (rx == 4 && ry == 4) {
            StretchBlt4x(destination, dstX, dstY, dstW, dstH, source, srcX, srcY);
            return;
        }
    }
    StretchBlt(destination, dstX, dstY, dstW, dstH, source, srcX, srcY, srcW, srcH, 0);
}

void CBuffer::StretchBlt(CBuffer& destination, int dstX, int dstY, int dstW, int dstH, const CBuffer& source,
                         int srcX, int srcY, int srcW, int srcH, int blend) {
    if (!destination.Is32() || !source.Is32() || dstW <= 0 || dstH <= 0) return;
    // Must run before the tables are built: it changes srcX, srcW, srcY and srcH, and only the cut
    // values keep every table entry inside the source.
    if (!HoldToSource(srcX, srcW, source.Width()) || !HoldToSource(srcY, srcH, source.Height())) return;
    const Span vx = Visible(dstX, dstW, destination.Width());
    const Span vy = Visible(dstY, dstH, destination.Height());
    if (vx.Empty() || vy.Empty()) return;
    // One table per axis holds absolute source columns and rows, so the pixel loop needs no
    // scaling arithmetic.
    const std::vector<int32_t> tx = TableFor(vx, srcW, dstW, srcX);
    const std::vector<int32_t> ty = TableFor(vy, srcH, dstH, srcY);
    for (int y = vy.first; y < vy.last; ++y) {
        const uint8_t* s = source.Row(ty[static_cast<size_t>(y - vy.first)]);
        uint8_t* d = destination.Row(dstY + y) + 4 * static_cast<ptrdiff_t>(dstX + vx.first);
        for (const int32_t col : tx) {
            const uint8_t* p = s + 4 * static_cast<ptrdiff_t>(col);
            if (blend == 0) {
                d[0] = p[0];
                d[1] = p[1];
                d[2] = p[2];
            } else {
                const int a = p[3];
                // Alpha weighting for every blend value but 0. With alpha 128, 200 over 100 gives
                // 100 + (100 x 128 >> 8) = 150.
                for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(d[c] + (((p[c] - d[c]) * a) >> 8));
            }
            d += 4;
        }
    }
}

void CBuffer::StretchBlt2x(CBuffer& destination, int dstX, int dstY, int dstW, int dstH, const CBuffer& source,
                           int srcX, int srcY) {
    BoxReduce<2>(destination, dstX, dstY, dstW, dstH, source, srcX, srcY);
}

void CBuffer::StretchBlt4x(CBuffer& destination, int dstX, int dstY, int dstW, int dstH, const CBuffer& source,
                           int srcX, int srcY) {
    BoxReduce<4>(destination, dstX, dstY, dstW, dstH, source, srcX, srcY);
}

void CBuffer::StretchCopy(CBuffer& destination, int dstW, int dstH, const CBuffer& source, int srcW, int srcH) {
    if (destination.Pixels() == nullptr || source.Pixels() == nullptr) return;
    if (destination.BytesPerPixel() != 1 || source.BytesPerPixel() != 1) return;
    // Sizes are lowered before the tables are built, so an oversized request squeezes the source
    // into the buffer instead of cutting it off.
    dstW = std::min(dstW, destination.Width());
    dstH = std::min(dstH, destination.Height());
    srcW = std::min(srcW, source.Width());
    srcH = std::min(srcH, source.Height());
    if (dstW <= 0 || dstH <= 0 || srcW <= 0 || srcH <= 0) return;
    const std::vector<int32_t> tx = BuildStretchTable(srcW, dstW, 0);
    const std::vector<int32_t> ty = BuildStretchTable(srcH, dstH, 0);
    // Output row 0 reads the source's last row, which turns a bottom-up picture upright. Counting
    // starts from the buffer's height, so a smaller srcH selects the last srcH rows.
    const int lastRow = source.Height() - 1;
    for (int y = 0; y < dstH; ++y) {
        const uint8_t* s = source.Row(lastRow - ty[static_cast<size_t>(y)]);
        uint8_t* d = destination.Row(y);
        for (int x = 0; x < dstW; ++x) d[x] = s[tx[static_cast<size_t>(x)]];
    }
}

// Writes an 8-bit plane as grey, scaled by factor; the destination's former pixels are
// overwritten, not mixed in.
void CBuffer::StretchBlend(int dstRow, CBuffer& destination, int dstW, int dstH, const CBuffer& source, int srcW,
                           int srcH, float factor) {
    if (!destination.Is32() || source.Pixels() == nullptr || source.BytesPerPixel() != 1) return;
    if (!(factor > 0.0f)) factor = 0.0f;  // also NaN
    factor = std::min(factor, 1.0f);
    // The width is squeezed to fit the buffer, while dstH keeps its full value and Visible cuts
    // the rows. A plane reaching past the top or bottom is therefore clipped, not rescaled.
    dstW = std::min(dstW, destination.Width());
    srcW = std::min(srcW, source.Width());
    srcH = std::min(srcH, source.Height());
    if (dstW <= 0 || dstH <= 0 || srcW <= 0 || srcH <= 0) return;
    const Span vy = Visible(dstRow, dstH, destination.Height());
    if (vy.Empty()) return;
    const std::vector<int32_t> tx = BuildStretchTable(srcW, dstW, 0);
    const std::vector<int32_t> ty = TableFor(vy, srcH, dstH, 0);
    for (int y = vy.first; y < vy.last; ++y) {
        const uint8_t* s = source.Row(ty[static_cast<size_t>(y - vy.first)]);
        uint8_t* d = destination.Row(dstRow + y);
        for (int x = 0; x < dstW; ++x, d += 4) {
            // Truncates: level 200 at factor 0.5 gives 100, while level 1 gives 0.
            const auto v = static_cast<uint8_t>(static_cast<float>(s[tx[static_cast<size_t>(x)]]) * factor);
            d[0] = d[1] = d[2] = v;
            // Alpha follows the scaled value, so a level that truncates to 0 becomes fully
            // transparent and not opaque black.
            d[3] = v != 0 ? 255 : 0;
        }
    }
}
