#pragma once
#include <algorithm>
#include <initializer_list>
#include <limits>

// Clipping shared by the blits: one axis at a time, the destination and every surface read
// (source, base) move together, so each output pixel keeps its own source pixel.
namespace blitclip {

struct AxisPoint {
    int* pos;  // start of the rectangle on this surface
    int size;  // the surface's extent on this axis
};

// Cuts [pos, pos + len) so that it lies inside [0, size) on every surface. Returns false when
// nothing is left (len below 1 before or after).
inline bool ClipAxis(int& len, std::initializer_list<AxisPoint> points) {
    if (len <= 0) return false;
    for (const AxisPoint& p : points) {
        if (*p.pos < 0) {
            const long long cut = -static_cast<long long>(*p.pos);
            if (cut >= len) return false;
            for (const AxisPoint& q : points)
                *q.pos = static_cast<int>(std::min<long long>(*q.pos + cut, std::numeric_limits<int>::max()));
            len -= static_cast<int>(cut);
        }
    }
    for (const AxisPoint& p : points) {
        if (*p.pos >= p.size) return false;
        len = std::min(len, p.size - *p.pos);
    }
    return len > 0;
}

// A blit rectangle: destination point, size, source point.
struct Rect {
    int dstX, dstY, w, h, srcX, srcY;
};

// Clips r to the destination and keeps it inside the source, both 32-bit surfaces
// (anything else draws nothing).
template <class Dst, class Src>
bool Clip32(const Dst& dst, const Src& src, Rect& r) {
    if (!dst.Is32() || !src.Is32()) return false;
    return ClipAxis(r.w, {{&r.dstX, dst.Width()}, {&r.srcX, src.Width()}}) &&
           ClipAxis(r.h, {{&r.dstY, dst.Height()}, {&r.srcY, src.Height()}});
}

// Clips r to the destination and keeps it inside the source and the base, whose point moves
// with the source point; all three 32-bit surfaces.
template <class Dst, class Src, class Base>
bool Clip32WithBase(const Dst& dst, const Src& src, const Base& base, Rect& r, int& baseX, int& baseY) {
    if (!dst.Is32() || !src.Is32() || !base.Is32()) return false;
    return ClipAxis(r.w, {{&r.dstX, dst.Width()}, {&r.srcX, src.Width()}, {&baseX, base.Width()}}) &&
           ClipAxis(r.h, {{&r.dstY, dst.Height()}, {&r.srcY, src.Height()}, {&baseY, base.Height()}});
}

}  // namespace blitclip
