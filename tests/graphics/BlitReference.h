#pragma once
// Plain per-pixel reference of the blending blits, written straight from their formulas.
#include <algorithm>

#include "SurfaceTestSupport.h"

namespace surface_test {

enum class Op { Alpha, Fade, Level, Add, Sub };

inline uint8_t Sat(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }
inline int Mix256(int d, int s, int a) { return d + FloorDiv((s - d) * a, 256); }
inline int Mix128(int d, int s, int w) { return d + FloorDiv((s - d) * w, 128); }

// One destination pixel d under source pixel s.
inline void RefPixel(Op op, Px& d, const Px& s, int level, bool pair) {
    switch (op) {
    case Op::Alpha: {
        const int a = s[3];
        if (pair) {
            for (int k = 0; k < 4; ++k) d[k] = Sat(Mix128(d[k], s[k], a / 2));
        } else if (a == 255) {
            d = s;
        } else if (a != 0) {
            for (int k = 0; k < 3; ++k) d[k] = Sat(Mix256(d[k], s[k], a));
            d[3] = static_cast<uint8_t>(a);
        }
        return;
    }
    case Op::Fade: {
        const int l = std::clamp(level, 0, 255);
        if (pair)
            for (int k = 0; k < 4; ++k) d[k] = Sat(Mix128(d[k], s[k], l / 2));
        else
            for (int k = 0; k < 3; ++k) d[k] = Sat(Mix256(d[k], s[k], l));
        return;
    }
    case Op::Level: {
        if (level >= 255) return RefPixel(Op::Alpha, d, s, 0, pair);
        const int a = s[3] * std::max(level, 0) / 256;
        if (pair) {
            for (int k = 0; k < 4; ++k) d[k] = Sat(Mix128(d[k], s[k], a / 2));
        } else {
            for (int k = 0; k < 3; ++k) d[k] = Sat(Mix256(d[k], s[k], a));
            d[3] = static_cast<uint8_t>(a);
        }
        return;
    }
    case Op::Add:
        for (int k = 0; k < (pair ? 4 : 3); ++k) d[k] = Sat(d[k] + s[k]);
        return;
    case Op::Sub:
        for (int k = 0; k < (pair ? 4 : 3); ++k) d[k] = Sat(d[k] - s[k]);
        return;
    }
}

// The additive mix over a base pixel b.
inline void RefAddAlphaPixel(Px& d, const Px& s, const Px& b, bool pair) {
    const int a = s[3];
    if (pair) {
        for (int k = 0; k < 4; ++k) d[k] = Sat(d[k] + Sat(Mix128(b[k], s[k], a / 2)));
    } else {
        for (int k = 0; k < 3; ++k) d[k] = Sat(d[k] + Mix256(b[k], s[k], a));
        d[3] = static_cast<uint8_t>(a);
    }
}

// The source over the base, the destination's pixel replaced.
inline void RefBlendOverPixel(Px& d, const Px& s, const Px& b, bool pair) {
    const int a = s[3];
    if (pair) {
        for (int k = 0; k < 4; ++k) d[k] = Sat(Mix128(b[k], s[k], a / 2));
    } else {
        for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>(Mix256(b[k], s[k], a));
        d[3] = static_cast<uint8_t>(a);
    }
}

inline bool Inside(const CBuffer& b, int x, int y) { return x >= 0 && y >= 0 && x < b.Width() && y < b.Height(); }

// The whole blit: a pixel is drawn when its destination and source positions both lie inside
// their surfaces; the two-pixel rule applies when the flag is set and the visible width is even.
inline void RefBlit(Op op, CBuffer& dst, const CBuffer& src, int dstX, int dstY, int w, int h, int srcX, int srcY,
                    int level) {
    int visible = 0;
    for (int i = 0; i < w; ++i)
        if (dstX + i >= 0 && dstX + i < dst.Width() && srcX + i >= 0 && srcX + i < src.Width()) ++visible;
    const bool pair = dst.UseMMX() && visible % 2 == 0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            if (!Inside(dst, dstX + i, dstY + j) || !Inside(src, srcX + i, srcY + j)) continue;
            Px d = Get(dst, dstX + i, dstY + j);
            RefPixel(op, d, Get(src, srcX + i, srcY + j), level, pair);
            Put(dst, dstX + i, dstY + j, d);
        }
}

}  // namespace surface_test
