/*
 * Draws one glyph mask at a time with BlendGlyphMask, for both values of its last argument and at
 * five positions, and compares the screen with a rule worked out here. The copy of the screen
 * taken just before each call supplies the old bytes for that rule.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "graphics/GlyphBlend.h"

namespace {

// Every byte of both paths against the written-out rule, on random masks and pixels, at
// positions that cut the glyph at each edge.
TEST(GlyphBlend, BothPathsMatchTheRuleByteForByte) {
    std::mt19937 rng(7);
    std::vector<uint8_t> screen(static_cast<size_t>(kScreenStride) * kScreenH);
    const int w = 32, rows = 24;
    std::vector<uint8_t> mask(static_cast<size_t>(w) * rows);
    for (bool pairs : {false, true}) {
        for (auto [x, y] : {std::pair{100, 100}, {-5, 3}, {-6, -7}, {1270, 710}, {640, -20}}) {
            for (auto& v : screen) v = static_cast<uint8_t>(rng());
            for (auto& v : mask) v = rng() % 3 == 0 ? 0 : static_cast<uint8_t>(rng());
            const std::vector<uint8_t> before = screen;
            const uint8_t r = static_cast<uint8_t>(rng()), g = static_cast<uint8_t>(rng()), b = static_cast<uint8_t>(rng());
            BlendGlyphMask(screen, x, y, mask.data(), w, rows, r, g, b, pairs);
            for (int j = 0; j < rows; ++j)
                for (int i = 0; i < w; ++i) {
                    const int px = x + i, py = y + j;
                    if (px < 0 || py < 0 || px >= kScreenW || py >= kScreenH) continue;
                    const size_t at = (static_cast<size_t>(py) * kScreenW + px) * 4;
                    const int a = mask[j * w + i];
                    const int c[4] = {b, g, r, 0};
                    for (int k = 0; k < 4; ++k) {
                        const int d = before[at + k];
                        int want = d;
                        // The shift rounds down for negative differences too: d = 1, c = 0, a = 1
                        // gives -1 >> 8 = -1, so the byte becomes 0.
                        if (!pairs && a > 0 && k < 3) want = d + ((c[k] - d) * a >> 8);
                        // Halving a drops its lowest bit: d = 0, c = 255, a = 255 gives 255 * 127
                        // >> 7 = 253, where the other rule gives 254. Here k is not limited to 3,
                        // so the fourth byte moves toward 0 as well.
                        if (pairs) want = std::clamp(d + ((c[k] - d) * (a >> 1) >> 7), 0, 255);
                        ASSERT_EQ(screen[at + k], want) << pairs << " at " << px << "," << py << " byte " << k;
                    }
                }
        }
    }
}

}  // namespace
