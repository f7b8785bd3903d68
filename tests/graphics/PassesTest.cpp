#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "SurfaceTestSupport.h"
#include "graphics/BlendTables.h"
#include "graphics/CBuffer.h"

using namespace surface_test;

namespace {

TEST(FillRect, WritesTheColourWithAlphaZeroAndClipsAllEdges) {
    for (const int w : {4, 3}) {  // even and odd widths give the same picture
        CBuffer b = Filled(6, 4, {9, 9, 9, 200});
        CBuffer::FillRect(w, b, 0x00332211, -1, -2, 4);  // COLORREF 0x00BBGGRR
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool in = x < w - 1 && y < 2;
                EXPECT_EQ(Get(b, x, y), in ? (Px{0x33, 0x22, 0x11, 0}) : (Px{9, 9, 9, 200})) << x << "," << y;
            }
    }
}

TEST(Tint, CopyAndBlendAtTheCallersStrengths) {
    struct Case {
        uint32_t colour;
        int mode;
        Px src, dst, want;
    } cases[] = {
        // black at 0x80 halves the source, copied with the source alpha
        {0x80000000u, 0, {200, 100, 0, 77}, {1, 2, 3, 4}, {100, 50, 0, 77}},
        // strength 0: a plain copy
        {0x00000000u, 0, {200, 100, 0, 77}, {1, 2, 3, 4}, {200, 100, 0, 77}},
        // white (COLORREF 0xFFFFFF) at 0x40: s + (255 - s) x 64 >> 8
        {0x40FFFFFFu, 0, {0, 100, 255, 5}, {1, 2, 3, 4}, {63, 138, 255, 5}},
        // mode 1: t blended over d by the source alpha, destination alpha := source alpha
        {0x80000000u, 1, {200, 100, 0, 128}, {0, 0, 100, 4}, {50, 25, 50, 128}},
        // colour channel order: red is byte 0 of the COLORREF
        {0xFF0000FFu, 0, {0, 0, 0, 255}, {1, 2, 3, 4}, {0, 0, 254, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        CBuffer src = Filled(2, 2, c.src);
        CBuffer dst = Filled(3, 3, c.dst);
        CBuffer::TintBltClipped(c.colour, 2, 2, dst, 1, 1, src, 0, 0, c.mode);
        EXPECT_EQ(Get(dst, 2, 2), c.want);
        EXPECT_EQ(Get(dst, 0, 0), c.dst);
    }
}

TEST(Tint, ClipsTheLeftAndTopEdgesToo) {
    CBuffer src = Make(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) Put(src, x, y, {static_cast<uint8_t>(10 * x), static_cast<uint8_t>(10 * y), 0, 255});
    CBuffer dst = Filled(3, 3, {1, 1, 1, 1});
    CBuffer::TintBlt(dst, -1, -2, 3, 3, src, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(Get(dst, 0, 0), (Px{10, 20, 0, 255}));
    EXPECT_EQ(Get(dst, 1, 0), (Px{20, 20, 0, 255}));
    EXPECT_EQ(Get(dst, 0, 1), (Px{1, 1, 1, 1}));
}

TEST(Convert, TwentyFourAndEightBitRowsBecomeTopDown32Bit) {
    // 2 x 3 24-bit source, stride 8; row y holds B = y.
    std::vector<uint8_t> bits24(8 * 3, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) {
            bits24[8 * y + 3 * x] = static_cast<uint8_t>(y);
            bits24[8 * y + 3 * x + 1] = static_cast<uint8_t>(x);
            bits24[8 * y + 3 * x + 2] = 5;
        }
    CBuffer src24;
    src24.Attach(2, 3, 24, bits24.data());
    CBuffer dst = Filled(2, 3, {0, 0, 0, 42});
    CBuffer::Convert24To32(src24, 2, -3, dst);
    EXPECT_EQ(Get(dst, 0, 0), (Px{2, 0, 5, 42}));  // bottom-up rows; alpha kept
    EXPECT_EQ(Get(dst, 1, 2), (Px{0, 1, 5, 42}));
    CBuffer::Convert24To32(src24, 2, 3, dst);
    EXPECT_EQ(Get(dst, 0, 0), (Px{0, 0, 5, 42}));

    // 8-bit, stride 4: indices 0, 1, 2 and one past a two-entry palette.
    std::vector<uint8_t> bits8 = {0, 1, 0, 0, 2, 1, 0, 0};
    CBuffer src8;
    src8.Attach(2, 2, 8, bits8.data());
    const RgbQuad palette[2] = {{10, 20, 30, 0}, {40, 50, 60, 0}};
    CBuffer dst8 = Filled(2, 2, {9, 9, 9, 7});
    CBuffer::Convert8To32(src8, -2, dst8, 5, palette);  // width held to 2
    EXPECT_EQ(Get(dst8, 0, 0), (Px{0, 0, 0, 7}));        // index 2: past the palette, black
    EXPECT_EQ(Get(dst8, 1, 0), (Px{40, 50, 60, 7}));
    EXPECT_EQ(Get(dst8, 0, 1), (Px{10, 20, 30, 7}));
}

TEST(BlendThroughTable8, EqualBytesPassAndOthersGoThroughTheTable) {
    std::vector<uint8_t> table(65536, 0xEE);
    table[5 * 256 + 6] = 77;
    // 3 x 2 planes with skips 1, 2, 0.
    const uint8_t a[] = {5, 9, 200, 0, 5, 1, 2, 0};
    const uint8_t b[] = {6, 9, 200, 0, 0, 5, 1, 3};
    uint8_t out[6] = {};
    BlendThroughTable8(a, b, out, 3, 2, 1, 2, 0, table.data());
    const uint8_t want[6] = {77, 9, 200, 5, 1, 0xEE};  // row 2 starts past each skip
    EXPECT_EQ(std::vector<uint8_t>(out, out + 6), std::vector<uint8_t>(want, want + 6));
    // a blend-table slice: differing bytes become min(255, mul[a][A] + mul[255 - a][B])
    BlendThroughTable8(a, b, out, 1, 1, 0, 0, 0, BlendSlice(64));
    EXPECT_EQ(out[0], MulTable()[64 * 256 + 5] + MulTable()[191 * 256 + 6]);
}

}  // namespace
