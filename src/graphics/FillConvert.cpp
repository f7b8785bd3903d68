// Fill, and the whole-image converters of 24-bit and 8-bit pixels into 32 bits.
#include <algorithm>
#include <climits>
#include <cstring>

#include "graphics/BlitClip.h"
#include "graphics/CBuffer.h"

void CBuffer::FillRect(int w, CBuffer& destination, COLORREF colour, int x, int y, int h) {
    if (!destination.Is32()) return;
    // Both starts go in by address, so clipping can move them along with the lengths; the row
    // arithmetic below relies on the clipped values.
    if (!blitclip::ClipAxis(w, {{&x, destination.Width()}}) || !blitclip::ClipAxis(h, {{&y, destination.Height()}}))
        return;
    // COLORREF keeps red in its low byte, while the pixels are stored blue first: 0x00112233
    // becomes the bytes 11 22 33 00.
    const uint8_t pixel[4] = {static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                              static_cast<uint8_t>(colour), 0};
    uint8_t* first = destination.Row(y) + 4 * x;
    for (int i = 0; i < w; ++i) std::memcpy(first + 4 * i, pixel, 4);
    const size_t bytes = static_cast<size_t>(w) * 4;
    // The first row serves as the pattern for the others; each address comes from Row, so nothing
    // is assumed about the distance between rows.
    for (int j = 1; j < h; ++j) std::memcpy(destination.Row(y + j) + 4 * x, first, bytes);
}

namespace {

// Rows to copy and the source row of output row y for the converters' height rule.
struct RowPlan {
    int rows = 0;
    bool flip = false;
    int SourceRow(const CBuffer& src, int y) const { return flip ? src.Height() - 1 - y : y; }
};

// A negative h asks for a vertical flip. With h = -10, a source 8 rows high and a destination of
// 6, six rows are copied, from source row 7 up to row 2.
RowPlan PlanRows(int h, const CBuffer& src, const CBuffer& dst) {
    RowPlan p;
    p.flip = h < 0;
    // Negating INT_MIN would overflow an int, so INT_MAX stands in; the minimum below cuts it to
    // the image heights anyway.
    const int n = p.flip ? (h == INT_MIN ? INT_MAX : -h) : h;
    p.rows = std::min({n, dst.Height(), src.Height()});
    return p;
}

}  // namespace

void CBuffer::Convert24To32(const CBuffer& source, int w, int h, CBuffer& destination) {
    if (!destination.Is32() || source.Pixels() == nullptr || source.BytesPerPixel() != 3) return;
    w = std::min({w, destination.Width(), source.Width()});
    if (w <= 0) return;
    const RowPlan plan = PlanRows(h, source, destination);
    for (int y = 0; y < plan.rows; ++y) {
        const uint8_t* s = source.Row(plan.SourceRow(source, y));
        uint8_t* d = destination.Row(y);
        for (int x = 0; x < w; ++x, s += 3, d += 4) {
            // Only three bytes are written; the destination's fourth byte keeps its value.
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
        }
    }
}

void CBuffer::Convert8To32(const CBuffer& source, int h, CBuffer& destination, int w,
                           std::span<const RgbQuad> palette) {
    if (!destination.Is32() || source.Pixels() == nullptr || source.BytesPerPixel() != 1) return;
    w = std::min({w, destination.Width(), source.Width()});
    if (w <= 0) return;
    // The table is zeroed first so that every byte value is a valid index: with a 16-entry
    // palette, pixel value 20 comes out black.
    RgbQuad table[256] = {};
    std::copy_n(palette.begin(), std::min<size_t>(palette.size(), 256), table);
    const RowPlan plan = PlanRows(h, source, destination);
    for (int y = 0; y < plan.rows; ++y) {
        const uint8_t* s = source.Row(plan.SourceRow(source, y));
        uint8_t* d = destination.Row(y);
        for (int x = 0; x < w; ++x, d += 4) {
            const RgbQuad& q = table[s[x]];
            d[0] = q.rgbBlue;
            d[1] = q.rgbGreen;
            d[2] = q.rgbRed;
        }
    }
}
