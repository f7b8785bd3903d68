/*
 * Fills, tints and copies rectangles in raw screen buffers. Each operation first checks that its
 * buffers hold a whole screen and cuts the rectangle with Clamp, and only then computes pixel
 * addresses. CopyScreenRect merely chooses the rectangle and hands over to CopyScreenRectA.
 */
#include "graphics/engine/ScreenRect.h"

#include <algorithm>

#include "graphics/CBuffer.h"

namespace {

// The rectangle held to the screen; false when nothing is left.
bool Clamp(const ScreenRectLTRB& r, ScreenRectLTRB* out) {
    // The far limits are size - 1 because the edges are inclusive. A rectangle starting at x 1300
    // gets left 1300 and right 1279, which counts as empty.
    out->left = std::max(r.left, 0);
    out->top = std::max(r.top, 0);
    out->right = std::min(r.right, kScreenW - 1);
    out->bottom = std::min(r.bottom, kScreenH - 1);
    return out->left <= out->right && out->top <= out->bottom;
}

uint8_t Sat(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

}  // namespace

void FillOrTintRect(const ScreenRectLTRB& rect, int percent, int r, int g, int b, std::span<uint8_t> destination,
                    std::span<const uint8_t> source) {
    ScreenRectLTRB c;
    if (destination.size() < kScreenBytes || !Clamp(rect, &c)) return;
    if (percent == 0) {
        for (int y = c.top; y <= c.bottom; ++y)
            for (int x = c.left; x <= c.right; ++x) {
                // Four bytes per pixel: x 10, y 2 lies at (2 x 1280 + 10) x 4 = 10,280.
                uint8_t* d = destination.data() + (static_cast<size_t>(y) * kScreenW + x) * 4;
                d[0] = static_cast<uint8_t>(b);
                d[1] = static_cast<uint8_t>(g);
                d[2] = static_cast<uint8_t>(r);
                d[3] = 0;
            }
        return;
    }
    if (source.size() < kScreenBytes) return;
    // Colour 200 gives +100 at 50 percent and -27 at -50 percent (55 x -50 / 100, rounded towards
    // zero).
    auto delta = [percent](int colour) {
        colour &= 0xFF;
        return percent > 0 ? colour * percent / 100 : (255 - colour) * percent / 100;
    };
    const int db = delta(b), dg = delta(g), dr = delta(r);
    for (int y = c.top; y <= c.bottom; ++y)
        for (int x = c.left; x <= c.right; ++x) {
            const size_t at = (static_cast<size_t>(y) * kScreenW + x) * 4;
            // Each channel is read before the same offset is written, so source and destination
            // may be the same screen.
            const uint8_t* s = source.data() + at;
            uint8_t* d = destination.data() + at;
            d[0] = Sat(s[0] + db);
            d[1] = Sat(s[1] + dg);
            d[2] = Sat(s[2] + dr);
            d[3] = 0;
        }
}

void CopyScreenRectA(const ScreenRectLTRB& rect, std::span<uint8_t> destination, std::span<const uint8_t> source) {
    ScreenRectLTRB c;
    if (destination.size() < kScreenBytes || source.size() < kScreenBytes || !Clamp(rect, &c)) return;
    CBuffer src, dst;
    // Attach takes a writable pointer, hence the cast; this buffer serves only as the source of
    // the copy.
    src.Attach(kScreenW, kScreenH, 32, const_cast<uint8_t*>(source.data()));
    dst.Attach(kScreenW, kScreenH, 32, destination.data());
    CBuffer::CopyRect32(src, dst, c.left, c.top, c.right - c.left + 1, c.bottom - c.top + 1, c.left, c.top);
}

void CopyScreenRect(const ScreenRectLTRB* rect, const uint8_t* source, std::span<uint8_t> destination,
                    const ScreenRectLTRB& fallback) {
    if (source == nullptr) return;
    // A bare pointer carries no length, so the caller must guarantee kScreenBytes readable bytes
    // behind it.
    CopyScreenRectA(rect ? *rect : fallback, destination, std::span<const uint8_t>(source, kScreenBytes));
}
