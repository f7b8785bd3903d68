#include "graphics/GlyphBlend.h"

#include <algorithm>

namespace {

inline uint8_t Mix8(int d, int c, int a) { return static_cast<uint8_t>(d + ((c - d) * a >> 8)); }
inline uint8_t Mix7(int d, int c, int w) { return static_cast<uint8_t>(std::clamp(d + ((c - d) * w >> 7), 0, 255)); }

}  // namespace

void BlendGlyphMask(std::span<uint8_t> screen, int x, int y, const uint8_t* mask, int maskW, int rows, uint8_t r,
                    uint8_t g, uint8_t b, bool pairPath) {
    if (!mask || maskW <= 0 || rows <= 0 || screen.size() < static_cast<size_t>(kScreenStride) * kScreenH) return;
    const int y0 = std::max(0, -y), y1 = std::min(rows, kScreenH - y);
    const int x0 = std::max(0, -x), x1 = std::min(maskW, kScreenW - x);
    if (y0 >= y1 || x0 >= x1) return;
    for (int j = y0; j < y1; ++j) {
        const uint8_t* m = mask + static_cast<size_t>(j) * maskW;
        uint8_t* row = screen.data() + static_cast<size_t>(y + j) * kScreenStride + static_cast<size_t>(x) * 4;
        if (!pairPath) {
            for (int i = x0; i < x1; ++i) {
                const int a = m[i];
                if (a == 0) continue;
                uint8_t* p = row + i * 4;
                p[0] = Mix8(p[0], b, a);
                p[1] = Mix8(p[1], g, a);
                p[2] = Mix8(p[2], r, a);
            }
            continue;
        }
        // Pairs are the mask's own column pairs; a pixel of a pair outside the picture is not drawn.
        for (int i = x0 & ~1; i < x1; i += 2) {
            if (m[i] == 0 && (i + 1 >= maskW || m[i + 1] == 0)) continue;
            for (int k = i; k < i + 2 && k < x1; ++k) {
                if (k < x0) continue;
                const int w = m[k] >> 1;
                uint8_t* p = row + k * 4;
                p[0] = Mix7(p[0], b, w);
                p[1] = Mix7(p[1], g, w);
                p[2] = Mix7(p[2], r, w);
                p[3] = Mix7(p[3], 0, w);
            }
        }
    }
}
