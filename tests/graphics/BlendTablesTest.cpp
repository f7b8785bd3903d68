/*
 * Checks the blending tables against their integer formula, at the ends and at seeded random
 * points, and the multiply rows through freeing, building and freeing again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "graphics/BlendTables.h"

namespace {

TEST(BlendTables, MultiplyAndBlendEnds) {
    const auto mul = MulTable();
    const auto blend = BlendTable();
    for (int v = 0; v < 256; ++v) {
        EXPECT_EQ(mul[255 * 256 + v], v);
        EXPECT_EQ(mul[v], 0);
        for (int d = 0; d < 256; d += 17) {
            EXPECT_EQ(blend[255 * 65536 + v * 256 + d], v);
            EXPECT_EQ(blend[v * 256 + d], d);
        }
    }
    std::mt19937 rng(1);
    for (int i = 0; i < 10000; ++i) {
        const int a = static_cast<int>(rng() % 256), s = static_cast<int>(rng() % 256), d = static_cast<int>(rng() % 256);
        // With a = 255 this is s * 256 / 256 = s, as d * 1 / 256 truncates to 0. With a = 0 the s
        // term vanishes and d stays whole.
        const int want = std::min(255, s * (a + 1) / 256 + d * (256 - a) / 256);
        ASSERT_EQ(blend[static_cast<size_t>(a) * 65536 + s * 256 + d], want) << a << " " << s << " " << d;
        ASSERT_EQ(BlendSlice(a)[s * 256 + d], want);
    }
}

TEST(BlendTables, MulDivRows) {
    FreeMulDivTable();
    EXPECT_EQ(g_apMulDivRows[0], nullptr);
    InitMulDivTable();
    // Dividing by 256 would give 254 here.
    EXPECT_EQ(g_apMulDivRows[255][255], 255);
    EXPECT_EQ(g_apMulDivRows[128][128], 64);
    EXPECT_EQ(g_apMulDivRows[200][100], 78);
    for (int a = 0; a < 256; ++a) EXPECT_EQ(g_apMulDivRows[a][0], 0);
    FreeMulDivTable();
    EXPECT_EQ(g_apMulDivRows[255], nullptr);
}

}  // namespace
