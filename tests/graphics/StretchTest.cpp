/*
 * Checks the stretch and rotate operations of CBuffer against results worked out pixel by pixel,
 * together with the index tables that map output positions to source positions. Most sources are
 * random pictures from fixed seeds, so a wrong column or row shows up as a different colour and a
 * failure can be repeated. Destinations start with a known alpha, which shows whether an operation
 * writes that byte.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "BlitReference.h"
#include "graphics/CBuffer.h"
#include "graphics/StretchTable.h"

using namespace surface_test;

namespace {

// The expected 1280x720 -> 320x180 results, per output pixel.
Px BoxAverage(const CBuffer& src, int x, int y, int k, uint8_t alpha) {
    // Averages the k x k source block of one output pixel, each colour on its own, with the
    // fraction cut off: for k = 4 a sum of 1000 gives 62. The alpha is passed in because the
    // stretch leaves the destination's own value.
    Px p{0, 0, 0, alpha};
    for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int j = 0; j < k; ++j)
            for (int i = 0; i < k; ++i) sum += Get(src, k * x + i, k * y + j)[c];
        p[c] = static_cast<uint8_t>(sum / (k * k));
    }
    return p;
}

TEST(StretchTables, EntriesRoundAndNeverPassTheSource) {
    EXPECT_EQ(BuildStretchTable(1280, 320, 0)[3], 12);
    // The last argument is a start offset added to each entry: 10 + trunc(0.5) = 10, then 10 + 2 =
    // 12.
    EXPECT_EQ(BuildStretchTable(3, 2, 10), (std::vector<int32_t>{10, 12}));  // trunc(1.5 + 0.5) = 2
    const std::vector<int32_t> up = BuildStretchTable(640, 1280, 0);
    EXPECT_EQ(up[1278], 639);
    EXPECT_EQ(up[1279], 639);  // trunc(640.0) held to the last column
    // Entries here are byte offsets of 4-byte pixels: column 639 plus the start of 1, times 4.
    EXPECT_EQ(BuildStretchTableX(640, 1280, 1)[1279], 640 * 4);
    // Row 719 would map to trunc(360.0) and is held to 359, then multiplied by the stride of 2560
    // bytes.
    EXPECT_EQ(BuildStretchTableRows(360, 720, 0, 2560)[719], 359 * 2560);
}

TEST(StretchBltAuto, QuarterSizeAveragesWithFastFlagAndSamplesWithout) {
    std::mt19937 rng(42);
    CBuffer src = RandomSurface(1280, 720, rng);
    struct Case {
        // Averaging is expected only with the fast flag and an exact ratio of 2 or 4. The 426 x
        // 240 case has the flag, but 1280 / 426 is not a whole number, so it falls back to the
        // nearest pixel.
        int w, h, fast, box;  // box 0: nearest neighbour
    } cases[] = {{320, 180, 1, 4}, {320, 180, 0, 0}, {640, 360, 1, 2}, {640, 360, 0, 0}, {426, 240, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " fast " << c.fast);
        CBuffer dst = Filled(c.w, c.h, {1, 2, 3, 99});
        CBuffer::StretchBltAuto(dst, 0, 0, c.w, c.h, src, 0, 0, 1280, 720, c.fast);
        for (int y = 0; y < c.h; y += 7)
            for (int x = 0; x < c.w; x += 5) {
                Px want;
                if (c.box != 0) {
                    want = BoxAverage(src, x, y, c.box, 99);
                } else {
                    const int sx = StretchIndex(x, 1280, c.w), sy = StretchIndex(y, 720, c.h);
                    want = Get(src, sx, sy);
                    want[3] = 99;  // alpha never written
                }
                ASSERT_EQ(Get(dst, x, y), want) << x << "," << y;
            }
    }
}

TEST(StretchBltAuto, ThreeToOneTakesNearestNeighbour) {
    std::mt19937 rng(4);
    CBuffer src = RandomSurface(96, 48, rng);
    CBuffer dst = Filled(32, 16, {0, 0, 0, 0});
    CBuffer::StretchBltAuto(dst, 0, 0, 32, 16, src, 0, 0, 96, 48, 1);
    // Output pixel (1, 2) maps to trunc(3.5) = 3 and trunc(6.5) = 6. An average over 3 x 3 pixels
    // would give another colour.
    Px want = Get(src, 3, 6);
    want[3] = 0;
    EXPECT_EQ(Get(dst, 1, 2), want);
}

TEST(StretchBlt, DoublingReadsTheLastColumnAndRowAtTheEdge) {
    std::mt19937 rng(8);
    CBuffer src = RandomSurface(640, 360, rng);
    CBuffer dst = Filled(1280, 720, {0, 0, 0, 5});
    CBuffer::StretchBlt(dst, 0, 0, 1280, 720, src, 0, 0, 640, 360, 0);
    Px want = Get(src, 639, 359);
    want[3] = 5;
    EXPECT_EQ(Get(dst, 1279, 719), want);
}

TEST(StretchBlt, BlendsByAlphaAndClippedOutputKeepsTheWholeMapping) {
    std::mt19937 rng(9);
    CBuffer src = RandomSurface(50, 30, rng);
    // Reference: the full 70x45 stretch drawn into a big picture.
    CBuffer big = RandomSurface(100, 80, rng);
    CBuffer small = Make(40, 30);
    // The small picture starts as the window of the big one at (20, 20). This has to happen before
    // the big stretch, because blending mixes in the old pixels and both must start alike.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) Put(small, x, y, Get(big, x + 20, y + 20));
    CBuffer::StretchBlt(big, 0, 5, 70, 45, src, 0, 0, 50, 30, 1);
    // The same stretch placed partly off the left, top, right and bottom of the small picture.
    CBuffer::StretchBlt(small, -20, -15, 70, 45, src, 0, 0, 50, 30, 1);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(Get(small, x, y), Get(big, x + 20, y + 20)) << x << "," << y;
    // blend by alpha: d + ((s - d) x a >> 8), alpha not written
    CBuffer one = Filled(1, 1, {200, 0, 0, 128});
    CBuffer out = Filled(2, 2, {0, 100, 0, 7});
    CBuffer::StretchBlt(out, 0, 0, 2, 2, one, 0, 0, 1, 1, 1);
    // Blue is 0 + (200 * 128 >> 8) = 100, and green is 100 + (-100 * 128 >> 8) = 50.
    EXPECT_EQ(Get(out, 1, 1), (Px{100, 50, 0, 7}));
}

TEST(StretchCopy, BottomUpRuleImageComesOutUpright) {
    std::vector<uint8_t> rule(640 * 360);
    // The value changes with both row and column, so a shift by one in either direction is
    // noticed: stored(0, 359) is 359 mod 256 = 103 and stored(2, 358) is 364 mod 256 = 108.
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 640; ++x) rule[static_cast<size_t>(y) * 640 + x] = static_cast<uint8_t>(y + 3 * x);
    CBuffer src, dst;
    src.Attach(640, 360, 8, rule.data());
    std::vector<uint8_t> out(1280 * 720, 0);
    dst.Attach(1280, 720, 8, out.data());
    CBuffer::StretchCopy(dst, 1280, 720, src, 640, 360);
    auto at = [&](int x, int y) { return out[static_cast<size_t>(y) * 1280 + x]; };
    auto stored = [&](int x, int y) { return rule[static_cast<size_t>(y) * 640 + x]; };
    EXPECT_EQ(at(0, 0), stored(0, 359));      // output row 0 from the last stored row
    EXPECT_EQ(at(3, 1), stored(2, 358));      // table[1] = 1, column trunc(1.5 + 0.5) = 2
    EXPECT_EQ(at(1279, 719), stored(639, 0)); // held to the first stored row, never row -1
}

TEST(StretchBlend, GreyWithAlphaWhereNonZero) {
    std::vector<uint8_t> plane = {1, 200, 0, 0, 3, 255, 0, 0};  // 2x2, stride 4
    CBuffer src;
    src.Attach(2, 2, 8, plane.data());
    CBuffer dst = Filled(4, 5, {9, 9, 9, 9});
    // The leading 1 is the destination row where the output starts, so the 4 x 4 result fills rows
    // 1 to 4 of the five.
    CBuffer::StretchBlend(1, dst, 4, 4, src, 2, 2, 0.5f);
    EXPECT_EQ(Get(dst, 0, 0), (Px{9, 9, 9, 9}));       // above the destination row
    EXPECT_EQ(Get(dst, 0, 1), (Px{0, 0, 0, 0}));       // 1 x 0.5 -> 0: transparent
    EXPECT_EQ(Get(dst, 2, 1), (Px{100, 100, 100, 255}));
    // Row 3 is output row 2, which maps to source row trunc(1.5) = 1; the grey there is 3, and 3 x
    // 0.5 is cut to 1.
    EXPECT_EQ(Get(dst, 0, 3), (Px{1, 1, 1, 255}));
    // Column 3 and output row 3 both map to 2 and are held to 1, the last source pixel: 255 x 0.5
    // is cut to 127.
    EXPECT_EQ(Get(dst, 3, 4), (Px{127, 127, 127, 255}));
    CBuffer::StretchBlend(1, dst, 4, 4, src, 2, 2, 7.0f);  // factor held to 1
    EXPECT_EQ(Get(dst, 3, 4), (Px{255, 255, 255, 255}));
}

TEST(RotateBlt, ZeroDegreesCopiesAndTheConstantTruncatesSineAndCosine) {
    std::mt19937 rng(12);
    CBuffer src = RandomSurface(20, 20, rng);
    CBuffer dst = Filled(30, 30, {1, 1, 1, 1});
    CBuffer::RotateBlt(dst, 5, 5, src, 20, 20, 10, 10, 0.0, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            Px want = Get(src, x, y);
            want[3] = 1;
            ASSERT_EQ(Get(dst, x + 5, y + 5), want);
        }
    EXPECT_EQ(Get(dst, 4, 4), (Px{1, 1, 1, 1}));

    // 90 degrees: sn = 128, cs = 0, a quarter turn. 30 degrees: the constant is a hair below
    // 2 pi, so sin x 128 truncates to 63, not 64; cs = 110.
    struct Case {
        double angle;
        int sn, cs;
    } cases[] = {{90.0, 128, 0}, {30.0, 63, 110}, {-30.0, -63, 110}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        CBuffer out = Filled(20, 20, {1, 1, 1, 1});
        CBuffer::RotateBlt(out, 0, 0, src, 20, 20, 10, 10, c.angle, 0);
        for (int j = 0; j < 20; ++j)
            for (int i = 0; i < 20; ++i) {
                // Goes backwards from an output pixel to its source pixel, turning about (10, 10).
                // At 90 degrees output (12, 10) reads source (10, 8). The division must round
                // down: at 30 degrees i = 9, j = 10 gives -110 / 128, which has to become -1 and
                // so column 9; cutting toward zero would read column 10 twice.
                const int sx = FloorDiv((i - 10) * c.cs + (j - 10) * c.sn, 128) + 10;
                const int sy = FloorDiv((j - 10) * c.cs - (i - 10) * c.sn, 128) + 10;
                // Output pixels whose source position falls outside the picture keep their old
                // value, alpha included.
                Px want{1, 1, 1, 1};
                if (Inside(src, sx, sy)) {
                    want = Get(src, sx, sy);
                    want[3] = 1;
                }
                ASSERT_EQ(Get(out, i, j), want) << i << "," << j;
            }
    }
}

TEST(RotateBlt, BlendsByAlphaAndClipsAtTheEdges) {
    CBuffer src = Filled(4, 4, {200, 0, 0, 128});
    CBuffer dst = Filled(4, 4, {0, 100, 0, 3});
    // Placed at (-2, -2), the 4 x 4 picture covers only output columns and rows 0 and 1, so (2, 2)
    // is the first diagonal pixel left alone.
    CBuffer::RotateBlt(dst, -2, -2, src, 4, 4, 0, 0, 0.0, 1);
    EXPECT_EQ(Get(dst, 0, 0), (Px{100, 50, 0, 3}));
    EXPECT_EQ(Get(dst, 2, 2), (Px{0, 100, 0, 3}));
}

}  // namespace
