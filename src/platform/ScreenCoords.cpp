/*
 * Stateless geometry for placing the picture on a desktop, converting points both ways, finding
 * the bars around it and listing usable display modes. LetterboxRect supplies the destination that
 * the scaled conversions divide by or multiply with.
 */
#include "platform/ScreenCoords.h"

#include <algorithm>
#include <cstdint>

namespace platform {

Rect LetterboxRect(int W, int H) {
    int w = W;
    // The full width is tried first. 1920x1200 gives h = 1080 and top = 60; 3440x1440 would need
    // 1935 rows, so the height decides instead: w = 2560, left = 440.
    int h = W * kVirtualH / kVirtualW;
    if (H <= h) {
        w = H * kVirtualW / kVirtualH;
        h = H;
    }
    const int left = (W - w) / 2;
    const int top = (H - h) / 2;
    return Rect::FromXYWH(left, top, w, h);
}

Point ClientToVirtual(Point p, const ScreenMapping& m) {
    switch (m.mode) {
        case SCREEN_FULL_SCALED:
            if (m.dest.Width() <= 0 || m.dest.Height() <= 0) return p;
            // Multiplying before dividing keeps the fraction until the end. With a 1920x1080
            // destination at top 60, (960, 600) becomes (640, 360). Points on the bars fall
            // outside the picture's range.
            return {(p.x - m.dest.left) * kVirtualW / m.dest.Width(), (p.y - m.dest.top) * kVirtualH / m.dest.Height()};
        case SCREEN_FULL_CENTERED:
            return {p.x - m.offset.x, p.y - m.offset.y};
        default:
            return p;
    }
}

Point VirtualToClient(Point p, const ScreenMapping& m) {
    switch (m.mode) {
        case SCREEN_FULL_SCALED:
            return {m.dest.Width() * p.x / kVirtualW + m.dest.left, m.dest.Height() * p.y / kVirtualH + m.dest.top};
        case SCREEN_FULL_CENTERED:
            return {p.x + m.offset.x, p.y + m.offset.y};
        default:
            return p;
    }
}

std::vector<Rect> BorderRects(const Rect& pic, Size client) {
    std::vector<Rect> bars;
    const Rect all{0, 0, client.w, client.h};
    const Rect p = Intersect(pic, all);
    // A picture wholly outside the client area leaves one bar covering everything.
    if (p.IsEmpty()) {
        if (!all.IsEmpty()) bars.push_back(all);
        return bars;
    }
    // Full-width bands above and below, then the sides of the picture's own rows.
    const Rect candidates[] = {
        {0, 0, client.w, p.top},
        {0, p.bottom, client.w, client.h},
        {0, p.top, p.left, p.bottom},
        {p.right, p.top, client.w, p.bottom},
    };
    for (const Rect& r : candidates)
        if (!r.IsEmpty()) bars.push_back(r);
    return bars;
}

std::vector<DisplayMode> FilterAndSortModes(std::span<const DisplayMode> all, int desktopBpp) {
    std::vector<DisplayMode> kept;
    for (const DisplayMode& m : all) {
        if (m.bpp != desktopBpp || m.w < m.h || m.w < kVirtualW || m.h < kVirtualH) continue;
        const bool seen = std::any_of(kept.begin(), kept.end(), [&](const DisplayMode& k) { return k.w == m.w && k.h == m.h; });
        if (!seen) kept.push_back(m);
    }
    // Width in the high half and height in the low half make one comparison sort by width, then
    // height.
    auto key = [](const DisplayMode& m) { return static_cast<uint32_t>(m.w) << 16 | static_cast<uint32_t>(m.h); };
    std::stable_sort(kept.begin(), kept.end(), [&](const DisplayMode& a, const DisplayMode& b) { return key(a) < key(b); });
    return kept;
}

}  // namespace platform
