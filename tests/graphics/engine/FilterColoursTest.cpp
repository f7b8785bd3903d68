// Colour filters and the engine blitters (silhouette tint, mix with subtraction, colour offset).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/engine/EngineBlit.h"
#include "graphics/engine/FilterColours.h"
#include "graphics/MmxFlag.h"
#include "graphics/SurfaceTestSupport.h"

using namespace surface_test;

namespace {

struct FilterCase {
    int number;
    Px in;
    Px out;
};

TEST(FilterColours, FixedPixelsByNumber) {
    // B, G, R, A; alpha must survive every filter.
    const FilterCase cases[] = {
        {0, {0, 0, 255, 9}, {76, 76, 76, 9}},        // mono red
        {1, {0, 255, 0, 9}, {150, 150, 150, 9}},     // mono green
        {9, {255, 0, 0, 9}, {27, 27, 27, 9}},        // mono blue
        {-1, {255, 255, 255, 9}, {255, 255, 255, 9}},  // mono white
        {2, {100, 100, 100, 7}, {79, 97, 129, 7}},   // sepia of grey 100
        {3, {200, 100, 50, 1}, {161, 81, 50, 1}},
        {4, {200, 100, 50, 1}, {206, 75, 38, 1}},
        {5, {200, 100, 50, 1}, {55, 155, 205, 1}},
        {6, {200, 100, 50, 1}, {200, 69, 126, 1}},
        {7, {200, 100, 50, 1}, {125, 119, 32, 1}},
        {8, {200, 100, 50, 1}, {50, 25, 75, 1}},
    };
    for (const FilterCase& c : cases) {
        CBuffer b = Filled(3, 2, c.in);
        FilterByNumber(c.number, b, 3, 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(Get(b, x, y), c.out) << "filter " << c.number;
    }
}

TEST(FilterColours, NegativeTwiceRestoresAndRectangleIsHeld) {
    std::mt19937 rng(5);
    CBuffer b = RandomSurface(17, 9, rng);
    CBuffer before = Clone(b);
    FilterNegative(b, 17, 9);
    FilterNegative(b, 17, 9);
    EXPECT_TRUE(SameSurface(b, before));

    // Only the top-left width x rows pixels change; sizes past the view are held to it.
    CBuffer part = Clone(before);
    FilterNegative(part, 4, 3);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 17; ++x) {
            const Px was = Get(before, x, y), now = Get(part, x, y);
            const bool inside = x < 4 && y < 3;
            EXPECT_EQ(now[0], inside ? 255 - was[0] : was[0]);
            EXPECT_EQ(now[3], was[3]);
        }
    FilterMono(part, 1000, 1000);  // no write past the view (ASan watches)
}

TEST(EngineBlit, SilhouetteTint) {
    std::mt19937 rng(11);
    CBuffer dst = RandomSurface(8, 4, rng);
    const CBuffer before = Clone(dst);
    CBuffer src = Filled(8, 4, {1, 2, 3, 255});
    for (int x = 0; x < 8; ++x) Put(src, x, 1, {1, 2, 3, 0});
    Put(src, 0, 2, {9, 9, 9, 128});
    TintThroughAlphaRGB(0xFFFFFF, dst, 0, 0, 8, 4, src, 0, 0);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(Get(dst, x, 0), (Px{255, 255, 255, Get(before, x, 0)[3]}));  // exactly white, alpha kept
        EXPECT_EQ(Get(dst, x, 1), Get(before, x, 1));                           // alpha 0: unchanged
    }
    const Px d = Get(before, 0, 2);
    EXPECT_EQ(Get(dst, 0, 2)[0], d[0] + ((255 - d[0]) * 128 >> 8));
    // A colour as COLORREF: red acts on byte 2.
    CBuffer one = Filled(1, 1, {0, 0, 0, 0});
    CBuffer opaque = Filled(1, 1, {0, 0, 0, 255});
    TintThroughAlphaRGB(0x0000FF, one, 0, 0, 1, 1, opaque, 0, 0);
    EXPECT_EQ(Get(one, 0, 0), (Px{0, 0, 255, 0}));
}

TEST(EngineBlit, SilhouetteTintClipsAllEdges) {
    CBuffer dst = Filled(4, 4, {0, 0, 0, 0});
    CBuffer src = Filled(6, 6, {0, 0, 0, 255});
    Put(src, 2, 2, {0, 0, 0, 0});  // the hole marks which source pixel lands where
    TintThroughAlpha(dst, -2, -2, 6, 6, src, 0, 0, 255, 255, 255);
    EXPECT_EQ(Get(dst, 0, 0)[0], 0);  // source (2, 2) at destination (0, 0)
    EXPECT_EQ(Get(dst, 1, 0)[0], 255);
    EXPECT_EQ(Get(dst, 3, 3)[0], 255);
    TintThroughAlpha(dst, 3, 3, 100, 100, src, 0, 0, 1, 1, 1);  // cut at right and bottom
    EXPECT_EQ(Get(dst, 3, 3), (Px{1, 1, 1, 0}));
}

TEST(EngineBlit, MixSubtractBothPaths) {
    const int mmx = 1;
    // Source alpha 128 over base: m = b + ((s - b) * 128 >> 8).
    CBuffer src = Filled(2, 1, {200, 100, 0, 128});
    CBuffer base = Filled(2, 1, {0, 100, 200, 0});
    CBuffer plain = Filled(2, 1, {150, 150, 50, 90});
    MixSubtractBlit(src, 0, plain, 0, 2, 1, 0, 0, base, 0, 0);
    EXPECT_EQ(Get(plain, 0, 0), (Px{50, 50, 0, 128}));  // m = 100, 100, 100
    CBuffer pairs = Filled(2, 1, {150, 150, 50, 90}, &mmx);
    MixSubtractBlit(src, 0, pairs, 0, 2, 1, 0, 0, base, 0, 0);
    // Weight 64, shift 7, on all four bytes: m = 100, 100, 100, 64.
    EXPECT_EQ(Get(pairs, 1, 0), (Px{50, 50, 0, 26}));
    // Odd clipped width takes the plain path even with the flag.
    CBuffer odd = Filled(3, 1, {150, 150, 50, 90}, &mmx);
    CBuffer src3 = Filled(3, 1, {200, 100, 0, 128}), base3 = Filled(3, 1, {0, 100, 200, 0});
    MixSubtractBlit(src3, 0, odd, 0, 3, 1, 0, 0, base3, 0, 0);
    EXPECT_EQ(Get(odd, 2, 0), (Px{50, 50, 0, 128}));
    // The base moves with the source when clipped on the left.
    CBuffer dst = Filled(2, 1, {255, 255, 255, 0});
    CBuffer s2 = Filled(3, 1, {0, 0, 0, 0});
    CBuffer b2 = Filled(3, 1, {0, 0, 0, 0});
    Put(b2, 1, 0, {10, 20, 30, 0});
    MixSubtractBlit(s2, -1, dst, 0, 3, 1, 0, 0, b2, 0, 0);
    EXPECT_EQ(Get(dst, 0, 0), (Px{245, 235, 225, 0}));
}

class OffsetRect : public ::testing::Test {
protected:
    OffsetRect() : src(1280 * 720 * 4), dst(1280 * 720 * 4, 0xEE) {
        std::mt19937 rng(3);
        for (auto& b : src) b = static_cast<uint8_t>(rng());
    }
    ~OffsetRect() override { SetProcessMmxFlag(nullptr); }
    const uint8_t* At(const std::vector<uint8_t>& v, int x, int y) const { return v.data() + (y * 1280 + x) * 4; }
    std::vector<uint8_t> src, dst;
};

TEST_F(OffsetRect, BlackAndMixedOffsetsAndPaths) {
    const int on = 1, off = 0;
    for (const int* flag : {&on, &off}) {
        SetProcessMmxFlag(flag);
        ScreenRectLTRB r{10, 10, 13, 11};  // even width 4
        OffsetRectColours(r, dst, src, -300, -255, -255);
        for (int x = 10; x <= 13; ++x) {
            const uint8_t* d = At(dst, x, 10);
            EXPECT_EQ(d[0] | d[1] | d[2], 0);
            EXPECT_EQ(d[3], *flag ? At(src, x, 10)[3] : 0);  // pair path keeps the source alpha
        }
        // Mixed signs take the scalar path whatever the flag: alpha 0.
        ScreenRectLTRB m{20, 20, 21, 20};
        OffsetRectColours(m, dst, src, 10, -10, 10);
        const uint8_t* s = At(src, 20, 20);
        const uint8_t* d = At(dst, 20, 20);
        EXPECT_EQ(d[2], std::min(255, s[2] + 10));
        EXPECT_EQ(d[1], std::max(0, s[1] - 10));
        EXPECT_EQ(d[3], 0);
    }
}

TEST_F(OffsetRect, CutAtScreenEdgeAndInPlace) {
    SetProcessMmxFlag(nullptr);
    ScreenRectLTRB r{1270, 715, 1400, 800};
    OffsetRectColours(r, dst, src, 5, 5, 5);
    EXPECT_EQ(r.right, 1279);
    EXPECT_EQ(r.bottom, 719);
    EXPECT_EQ(At(dst, 1279, 719)[0], std::min(255, At(src, 1279, 719)[0] + 5));
    EXPECT_EQ(At(dst, 1269, 719)[0], 0xEE);
    // The same block as source and destination.
    std::vector<uint8_t> same = src;
    ScreenRectLTRB all{-5, -5, 2000, 2000};
    OffsetRectColours(all, same, same, 0, 0, 0);
    EXPECT_EQ(same[0], src[0]);
    EXPECT_EQ(same[3], src[3]);  // offsets all 0 with the flag: pair path keeps alpha
}

}  // namespace
