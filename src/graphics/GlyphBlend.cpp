#include "graphics/GlyphBlend.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace {

inline uint8_t Mix8(int d, int c, int a) { return static_cast<uint8_t>(d + ((c - d) * a >> 8)); }
inline uint8_t Mix7(int d, int c, int w) { return static_cast<uint8_t>(std::clamp(d + ((c - d) * w >> 7), 0, 255)); }

// The pair rule on four pixels at once: each byte d + ((c - d) * (a >> 1) >> 7) in 16-bit
// lanes. The products fit in 16 bits (255 x 127) and the shift is arithmetic, so every byte
// equals the scalar form; pairs whose mask bytes are 0 come out unchanged as the rule skips them.
inline void Pairs4(uint8_t* p, const uint8_t* m, __m128i colour16) {
    uint32_t m4;
    std::memcpy(&m4, m, 4);
    if (m4 == 0) return;
    const __m128i zero = _mm_setzero_si128();
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Weights a >> 1, each repeated over the four bytes of its pixel.
    __m128i w = _mm_cvtsi32_si128(static_cast<int>(m4));
    w = _mm_and_si128(_mm_srli_epi16(_mm_unpacklo_epi8(w, zero), 1), _mm_set1_epi16(0x7F));
    const __m128i wlo = _mm_unpacklo_epi16(w, w);  // a0 a0 a1 a1 a2 a2 a3 a3
    const __m128i wl = _mm_unpacklo_epi32(wlo, wlo), wh = _mm_unpackhi_epi32(wlo, wlo);
    const __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
    const __m128i rlo = _mm_add_epi16(dlo, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(colour16, dlo), wl), 7));
    const __m128i rhi = _mm_add_epi16(dhi, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(colour16, dhi), wh), 7));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(rlo, rhi));
}

}  // namespace

void BlendGlyphMask(std::span<uint8_t> screen, int x, int y, const uint8_t* mask, int maskW, int rows, uint8_t r,
                    uint8_t g, uint8_t b, bool pairPath) {
    if (!mask || maskW <= 0 || rows <= 0 || screen.size() < static_cast<size_t>(kScreenStride) * kScreenH) return;
    const int y0 = std::max(0, -y), y1 = std::min(rows, kScreenH - y);
    const int x0 = std::max(0, -x), x1 = std::min(maskW, kScreenW - x);
    if (y0 >= y1 || x0 >= x1) return;
    for (int j = y0; j < y1; ++j) {
        const uint8_t* m = mask + static_cast<size_t>(j) * maskW;
        // The glyph's column i is the screen's column x + i; columns left of the screen (x < 0)
        // are never addressed.
        uint8_t* line = screen.data() + static_cast<size_t>(y + j) * kScreenStride;
        auto at = [&](int i) { return line + static_cast<ptrdiff_t>(x + i) * 4; };
        if (!pairPath) {
            for (int i = x0; i < x1; ++i) {
                const int a = m[i];
                if (a == 0) continue;
                uint8_t* p = at(i);
                p[0] = Mix8(p[0], b, a);
                p[1] = Mix8(p[1], g, a);
                p[2] = Mix8(p[2], r, a);
            }
            continue;
        }
        // Pairs are the mask's own column pairs; a pixel of a pair outside the picture is not drawn.
        int i = x0 & ~1;
        if (i == x0) {
            const __m128i colour16 = _mm_setr_epi16(b, g, r, 0, b, g, r, 0);
            for (; i + 4 <= x1; i += 4) Pairs4(at(i), m + i, colour16);
        }
        for (; i < x1; i += 2) {
            if (m[i] == 0 && (i + 1 >= maskW || m[i + 1] == 0)) continue;
            for (int k = i; k < i + 2 && k < x1; ++k) {
                if (k < x0) continue;
                const int w = m[k] >> 1;
                uint8_t* p = at(k);
                p[0] = Mix7(p[0], b, w);
                p[1] = Mix7(p[1], g, w);
                p[2] = Mix7(p[2], r, w);
                p[3] = Mix7(p[3], 0, w);
            }
        }
    }
}
