/*
 * Exercises the rectangle fill, tint and copy routines on full-screen buffers with four bytes per
 * pixel. Buffers start as constant bytes that differ between source and destination, so a probed
 * byte tells whether it was written and from where. Probes sit at the last pixel inside a
 * rectangle and the first one outside, because right and bottom edges are inclusive.
 */
#include <gtest/gtest.h>

#include <vector>

#include "graphics/engine/ScreenRect.h"

namespace {

std::vector<uint8_t> Screen(uint8_t v) { return std::vector<uint8_t>(kScreenBytes, v); }

// Byte offset of a pixel's blue byte; green, red and the fourth byte follow at +1, +2 and +3.
size_t At(int x, int y) { return (static_cast<size_t>(y) * kScreenW + x) * 4; }

TEST(GrpScreenRect, FillCoversExactlyTheInclusiveRectangle) {
    auto dst = Screen(9);
    const auto src = Screen(100);
    FillOrTintRect({0, 0, 9, 0}, 0, 1, 2, 3, dst, src);
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(dst[At(x, 0)], 3);  // blue
        EXPECT_EQ(dst[At(x, 0) + 2], 1);
        EXPECT_EQ(dst[At(x, 0) + 3], 0);
    }
    EXPECT_EQ(dst[At(10, 0)], 9);
    EXPECT_EQ(dst[At(0, 1)], 9);
}

TEST(GrpScreenRect, TintAddsAndSaturates) {
    struct Case {
        int percent, r, g, b;
        uint8_t src, wantB, wantG, wantR;
    } cases[] = {
        {50, 100, 200, 10, 100, 105, 200, 150},   // d = colour x 50 / 100
        {100, 255, 255, 255, 200, 255, 255, 255}, // clamped at 255
        {-50, 255, 55, 0, 100, 0, 0, 100},        // d = (255 - colour) x -50 / 100
    };
    // Third case: green is 100 + (255 - 55) x -50 / 100 = 0, blue would be -27 and is held at 0,
    // and red adds (255 - 255) and stays 100.
    for (const auto& c : cases) {
        auto dst = Screen(0);
        const auto src = Screen(c.src);
        FillOrTintRect({5, 5, 6, 6}, c.percent, c.r, c.g, c.b, dst, src);
        EXPECT_EQ(dst[At(6, 6)], c.wantB) << c.percent;
        EXPECT_EQ(dst[At(6, 6) + 1], c.wantG) << c.percent;
        EXPECT_EQ(dst[At(6, 6) + 2], c.wantR) << c.percent;
        EXPECT_EQ(dst[At(6, 6) + 3], 0);
        EXPECT_EQ(dst[At(7, 6)], 0);
    }
}

TEST(GrpScreenRect, CopiesHoldRectanglesToTheScreen) {
    auto dst = Screen(0);
    auto src = Screen(7);
    FillOrTintRect({-5, 710, 3000, 3000}, 0, 1, 1, 1, dst, src);  // held to the screen
    EXPECT_EQ(dst[At(1279, 719)], 1);
    CopyScreenRectA({1270, 715, 1400, 800}, dst, src);
    EXPECT_EQ(dst[At(1279, 719)], 7);
    // One pixel left of the copied block, so the earlier fill must still show.
    EXPECT_EQ(dst[At(1269, 719)], 1);
    const ScreenRectLTRB fallback{0, 0, 1, 0};
    CopyScreenRect(nullptr, src.data(), dst, fallback);
    EXPECT_EQ(dst[At(1, 0)], 7);
    EXPECT_EQ(dst[At(2, 0)], 0);
    CopyScreenRect(nullptr, nullptr, dst, {0, 0, 1279, 719});  // no source: nothing
    EXPECT_EQ(dst[At(5, 5)], 0);
}

}  // namespace
