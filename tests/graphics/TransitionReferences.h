#pragma once
// Plain references of the transition kernels whose frames depend on state kept outside the
// pictures (the sine wave's phase, the smear's generator), shared by the kernel tests and the
// transition-stepper tests.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/CBuffer.h"
#include "graphics/SurfaceTestSupport.h"

namespace transition_ref {

// Row y shifted by trunc(sin(phase) x A) with the phase advancing 0.05 a row; A = t x 1280.
inline CBuffer SineReference(const CBuffer& src, float t, float phase) {
    using namespace surface_test;
    const int w = src.Width();
    CBuffer want = Make(w, src.Height());
    for (int y = 0; y < src.Height(); ++y, phase += 0.05f) {
        const int s = static_cast<int>(std::sin(phase) * (t * 1280.0f));
        for (int x = 0; x < w; ++x) {
            const int from = x - s;
            Put(want, x, y, from >= 0 && from < w ? Get(src, from, y) : Px{0, 0, 0, 0});
        }
    }
    return want;
}

// The smear: run lengths from its own copy of the generator, seeded as the kernel's was.
inline CBuffer SmearReference(const CBuffer& src, float t, bool rows, uint32_t seed) {
    using namespace surface_test;
    uint32_t state = seed;
    auto next = [&] {
        state = state * 214013u + 2531011u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    };
    const int n = static_cast<int>(t * 256 + 16);
    const int w = src.Width(), h = src.Height();
    CBuffer want = Make(w, h);
    const int lines = rows ? h : w, length = rows ? w : h;
    for (int line = 0; line < lines; ++line)
        for (int i = 0; i < length;) {
            const int run = std::min(next() % n + 1, length - i);
            int sum[3] = {0, 0, 0};
            for (int k = i; k < i + run; ++k) {
                const Px s = rows ? Get(src, k, line) : Get(src, line, k);
                for (int c = 0; c < 3; ++c) sum[c] += s[c];
            }
            const Px avg = {static_cast<uint8_t>(sum[0] / run), static_cast<uint8_t>(sum[1] / run),
                            static_cast<uint8_t>(sum[2] / run), 0};
            for (int k = i; k < i + run; ++k) Put(want, rows ? k : line, rows ? line : k, avg);
            i += run;
        }
    return want;
}

}  // namespace transition_ref
