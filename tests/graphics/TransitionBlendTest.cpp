/*
 * Runs the kernels that blend or dissolve one picture into another and checks their output against
 * plain per-pixel arithmetic. A test fills two random pictures, lets a kernel write into a
 * marker-filled output, works out the expected colour from the same two pictures and compares. The
 * mix fade and the splits are mostly compared as whole surfaces, while the mask fade and the
 * blocks go pixel by pixel so that untouched alpha and untouched rows can be held against the
 * marker.
 */
#include <cstring>
#include <vector>

#include "TransitionTestSupport.h"

namespace {

using namespace transition_test;

class TransitionBlendTest : public TransitionTest {};

TEST_F(TransitionBlendTest, MixFadeBlendsTheNewPictureOverTheOldAtTheProgressLevel) {
    // The last two values lie outside 0 to 1 and must give the same result as the nearer end.
    for (float t : {0.0f, 0.25f, 0.7f, 1.0f, 1.5f, -1.0f}) {
        Pictures p(67, 13);
        EffectMixFade(p.out, p.from, p.to, t);
        const float tc = t < 0 ? 0 : t > 1 ? 1 : t;
        // Level 256 is held to 255, so even t = 1 keeps a trace of the old picture: old 0 and new
        // 255 give 255 * 255 / 256, which is 254.
        const int level = std::min(255, static_cast<int>(tc * 256));
        CBuffer want = Clone(p.from);
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 67; ++x) {
                Px f = Get(p.from, x, y), n = Get(p.to, x, y);
                Px w = f;
                for (int c = 0; c < 3; ++c) w[c] = Mix(f[c], n[c], level);
                Put(want, x, y, w);
            }
        EXPECT_TRUE(SameSurface(p.out, want)) << "t " << t;
        if (t <= 0) {
            EXPECT_TRUE(SameSurface(p.out, p.from));
        }
    }
}

// Row (column) i of the split is mixed half and half when it lies in a band, else plain.
CBuffer SplitReference(const Pictures& p, float t, bool vertical) {
    const int w = p.from.Width(), h = p.from.Height();
    const int size = vertical ? h : w;
    // With h = 40 and t = 0.33, v is 13, so rows 0 to 12 and 27 to 39 are mixed over the old
    // picture. Columns are also rounded up to an even count.
    int v = static_cast<int>(size * t);
    if (!vertical && v % 2) ++v;
    const bool firstHalf = v <= size / 2;
    const CBuffer& base = firstHalf ? p.from : p.to;
    const CBuffer& band = firstHalf ? p.to : p.from;
    // In the second half the bands shrink again and the new picture shows between them. With w =
    // 50 and t = 0.61, v is 30 and the bands are 20 wide, leaving columns 20 to 29 plain new.
    const int bandSize = firstHalf ? v : 2 * (size / 2) - v;
    CBuffer want = Clone(base);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int i = vertical ? y : x;
            if (i >= bandSize && i < size - bandSize) continue;
            Px b = Get(base, x, y), s = Get(band, x, y);
            // Level 128 gives the mean rounded down whichever picture is the base: 10 and 13 make
            // 11 both ways.
            for (int c = 0; c < 3; ++c) b[c] = Mix(b[c], s[c], 128);
            Put(want, x, y, b);
        }
    return want;
}

TEST_F(TransitionBlendTest, SplitsGrowMixedBandsThenTheNewPictureFromTheMiddle) {
    for (bool vertical : {true, false})
        for (float t : {0.0f, 0.1f, 0.33f, 0.5f, 0.61f, 0.9f, 1.0f}) {
            Pictures p(50, 40);
            if (vertical)
                EffectSplitVertical(p.out, p.from, p.to, t);
            else
                EffectSplitHorizontal(p.out, p.from, p.to, t);
            EXPECT_TRUE(SameSurface(p.out, SplitReference(p, t, vertical))) << vertical << " t " << t;
        }
}

TEST_F(TransitionBlendTest, SplitAtHalfTimeMixesBothPicturesEverywhere) {
    // The height of 48 gives v = 24, exactly half, so the two bands meet and leave no plain row.
    Pictures p(64, 48);
    EffectSplitVertical(p.out, p.from, p.to, 0.5f);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const Px f = Get(p.from, x, y), n = Get(p.to, x, y), o = Get(p.out, x, y);
            for (int c = 0; c < 3; ++c) ASSERT_EQ(o[c], Mix(f[c], n[c], 128));
        }
}

TEST_F(TransitionBlendTest, MaskFadeFollowsTheMaskOverBothHalvesOfTheDuration) {
    // A non-null flag pointer selects the variant whose weight stops at 127 instead of 128.
    const int kMmxOn = 1;
    for (const int* mmx : {static_cast<const int*>(nullptr), &kMmxOn})
        for (float t : {0.0f, 0.2f, 0.49f, 0.5f, 0.75f, 0.999f, 1.0f}) {
            Pictures p(33, 9, 3, mmx);
            std::vector<uint8_t> mask(33 * 9);
            for (auto& m : mask) m = static_cast<uint8_t>(p.rng());
            // Both extremes of the mask are forced in, so the clamps are reached whatever the
            // generator drew.
            mask[0] = 0;
            mask[1] = 255;
            EffectMaskFade(p.out, p.from, p.to, mask, t);
            const int q = static_cast<int>(t * 512);
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 33; ++x) {
                    const int m = mask[static_cast<size_t>(y * 33 + x)];
                    // The weight is the share of the old picture in 128ths. At t = 0.2, q is 102:
                    // mask 0 gives 77 and mask 255 gives 204, held to 128. At t = 0.75, q is 384:
                    // mask 0 falls below 0 and mask 255 leaves 63.
                    int weight = q < 256 ? FloorDiv(m + 256 - q, 2) : FloorDiv(m - (q - 256), 2);
                    weight = std::clamp(weight, 0, mmx ? 127 : 128);
                    const Px f = Get(p.from, x, y), n = Get(p.to, x, y), o = Get(p.out, x, y);
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(o[c], n[c] + FloorDiv((f[c] - n[c]) * weight, 128)) << x << "," << y << " t " << t;
                    ASSERT_EQ(o[3], Pictures::kMarker[3]) << "alpha is not written";
                }
            // Only a weight of 128 returns the old picture exactly; at 127, old 255 over new 0
            // comes out as 253.
            if (!mmx && t == 0.0f) {
                for (int x = 0; x < 33; ++x) EXPECT_EQ(Get(p.out, x, 0)[0], Get(p.from, x, 0)[0]);
            }
        }
}

TEST_F(TransitionBlendTest, MaskFadeLeavesRowsTheMaskDoesNotCover) {
    Pictures p(16, 8);
    // Three whole rows plus five bytes: the partial fourth row counts as not covered, so even its
    // first five pixels keep the marker.
    std::vector<uint8_t> mask(16 * 3 + 5, 0);
    EffectMaskFade(p.out, p.from, p.to, mask, 1.0f);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            if (y < 3)
                EXPECT_EQ(Get(p.out, x, y)[1], Get(p.to, x, y)[1]);
            else
                EXPECT_EQ(Get(p.out, x, y), Pictures::kMarker);
        }
}

TEST_F(TransitionBlendTest, BlocksDissolveTilesInTheTableOrder) {
    const char* rows[16] = {
        "################", "####.###########", "####.#########.#", "####.#.#######.#",
        "####.#.#####.#.#", "####.#.##.##.#.#", "###..#.##.##.#.#", "#.#..####.#..#.#",
        "#.#..#.#..#..#.#", "#....#.#..#..#.#", ".....#.#..#..#.#", ".....#.#.....#.#",
        ".....#.#.......#", ".....#.........#", ".....#..........", "................",
    };
    for (int level = 0; level < 16; ++level) {
        Pictures p(37, 23);  // edge tiles cut on both axes
        // The new picture comes before the old one here, unlike in the fades above. The added half
        // puts t in the middle of a level, away from rounding at its borders.
        EffectBlocks(p.out, p.to, p.from, (level + 0.5f) / 16.0f);
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x) {
                // The table index runs down a column of 4-pixel tiles first and repeats every 16
                // pixels: index 4, the first to change, is the tile at x 4 to 7, y 0 to 3.
                const bool old = rows[level][(x / 4 % 4) * 4 + (y / 4 % 4)] == '#';
                Px want = Get(old ? p.from : p.to, x, y);
                want[3] = Pictures::kMarker[3];
                ASSERT_EQ(Get(p.out, x, y), want) << "level " << level << " at " << x << "," << y;
            }
    }
    Pictures p(8, 8);
    EffectBlocks(p.out, p.to, p.from, 1.0f);  // level 16 is held to 15: the new picture
    EXPECT_EQ(Get(p.out, 5, 5)[0], Get(p.to, 5, 5)[0]);
}

}  // namespace
