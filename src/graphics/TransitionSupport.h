#pragma once
// Helpers shared by the transition kernels (not part of their interface).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "graphics/CBuffer.h"

namespace transition {

inline float ClampT(float t) {
    if (!(t > 0.0f)) return 0.0f;  // also NaN
    return t < 1.0f ? t : 1.0f;
}

// trunc(v) held to the int range (a huge or NaN progress never overflows).
inline int Trunc(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

// The area two pictures share: what a kernel reading one and writing the other may touch.
struct Extent {
    int w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
};

inline Extent Common(const CBuffer& a, const CBuffer& b) {
    if (!a.Is32() || !b.Is32()) return {};
    return {std::min(a.Width(), b.Width()), std::min(a.Height(), b.Height())};
}

inline Extent Common(const CBuffer& a, const CBuffer& b, const CBuffer& c) {
    Extent e = Common(a, b);
    if (e.Empty() || !c.Is32()) return {};
    return {std::min(e.w, c.Width()), std::min(e.h, c.Height())};
}

// 32-bit pixel words read and written through memcpy (the pixels are byte storage).
inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Copies columns [x0, x1) of row y from src to out (all four bytes), clipped to both pictures.
inline void CopySpan(CBuffer& out, const CBuffer& src, int y, int x0, int x1) {
    if (y < 0 || y >= out.Height() || y >= src.Height()) return;
    x0 = std::max(x0, 0);
    x1 = std::min({x1, out.Width(), src.Width()});
    if (x1 <= x0) return;
    std::memmove(out.Row(y) + 4 * x0, src.Row(y) + 4 * x0, static_cast<size_t>(x1 - x0) * 4);
}

inline void CopyWhole(CBuffer& out, const CBuffer& src) {
    CBuffer::CopyRect32(src, out, 0, 0, out.Width(), out.Height(), 0, 0);
}

}  // namespace transition
