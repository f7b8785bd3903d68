/*
 * Checks the transition kernels that filter or reshape a single picture: mosaic, row blur, sine
 * shift, curtains and smear. A kernel runs from a random picture into p.out, and the result is
 * compared with one worked out pixel by pixel, in the test or by a reference function. The sine
 * phase and the smear's generator live outside the pictures and carry over from call to call, so
 * the order of calls in those tests matters.
 */
#include <cmath>
#include <cstring>

#include "TransitionReferences.h"
#include "TransitionTestSupport.h"

namespace {

using namespace transition_test;
using transition_ref::SineReference;
using transition_ref::SmearReference;

class TransitionFiltersTest : public TransitionTest {};

TEST_F(TransitionFiltersTest, MosaicPaintsEachBlockItsAverage) {
    for (float t : {0.0f, 0.4f, 1.0f}) {
        Pictures p(101, 67);
        EffectMosaic(p.out, p.from, t);
        // The block side is 8, 20 and 40 for the three times. None divides 101 or 67, so the last
        // blocks are cut, for n = 8 to 5 columns and 3 rows, and are averaged over the pixels they
        // really hold.
        const int n = static_cast<int>(t * 32 + 8);
        for (int y = 0; y < 67; ++y)
            for (int x = 0; x < 101; ++x) {
                const int bx = x / n * n, by = y / n * n;
                int sum[3] = {0, 0, 0}, count = 0;
                for (int yy = by; yy < std::min(by + n, 67); ++yy)
                    for (int xx = bx; xx < std::min(bx + n, 101); ++xx, ++count)
                        for (int c = 0; c < 3; ++c) sum[c] += Get(p.from, xx, yy)[c];
                const Px o = Get(p.out, x, y);
                for (int c = 0; c < 3; ++c) ASSERT_EQ(o[c], sum[c] / count) << x << "," << y << " n " << n;
                ASSERT_EQ(o[3], Pictures::kMarker[3]);
            }
    }
}

TEST_F(TransitionFiltersTest, BlurAveragesTheRowWindowAndWritesAlphaZero) {
    for (float t : {0.01f, 0.3f, 1.0f}) {
        Pictures p(700, 3);
        EffectBlur(p.out, p.from, t);
        // Radii 3, 96 and 320. The window loses what lies outside the row: at x = 0 with r = 3 it
        // holds 4 pixels, and the divisor is then 4, not 7.
        const int r = static_cast<int>(t * 320);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 700; ++x) {
                int sum[3] = {0, 0, 0}, count = 0;
                for (int xx = std::max(0, x - r); xx <= std::min(699, x + r); ++xx, ++count)
                    for (int c = 0; c < 3; ++c) sum[c] += Get(p.from, xx, y)[c];
                const Px o = Get(p.out, x, y);
                for (int c = 0; c < 3; ++c) ASSERT_EQ(o[c], sum[c] / count) << x << " r " << r;
                ASSERT_EQ(o[3], 0);
            }
    }
}

TEST_F(TransitionFiltersTest, BlurOfRadiusZeroOrOneCopies) {
    // 0.005 x 320 truncates to radius 1. SameSurface compares alpha too, so a copy keeps the
    // source's alpha where a real blur writes 0.
    for (float t : {0.0f, 0.005f}) {
        Pictures p(40, 5);
        EffectBlur(p.out, p.from, t);
        EXPECT_TRUE(SameSurface(p.out, p.from));
    }
}

TEST_F(TransitionFiltersTest, SineWaveShiftsRowsAndKeepsItsPhaseAcrossUses) {
    Pictures p(300, 130);  // enough rows for both directions of the shift
    EXPECT_EQ(SineWavePhase(), 0.0f);
    EffectSineWave(p.out, p.from, 0.1f);
    EXPECT_TRUE(SameSurface(p.out, SineReference(p.from, 0.1f, 0.0f)));
    EXPECT_FLOAT_EQ(SineWavePhase(), 0.1f);
    // A new transition continues where the last stopped; t = 0 copies and keeps the phase.
    EffectSineWave(p.out, p.to, 0.0f);
    EXPECT_TRUE(SameSurface(p.out, p.to));
    EXPECT_FLOAT_EQ(SineWavePhase(), 0.1f);
    EffectSineWave(p.out, p.to, 0.02f);
    EXPECT_TRUE(SameSurface(p.out, SineReference(p.to, 0.02f, 0.1f)));
    // A shift of the whole width or more makes the row black.
    EffectSineWave(p.out, p.to, 1.0f);
    // The phase is 0.2 after two calls with t above 0. Row 0 moves by sin(0.2) x 1280 = 254 and
    // keeps part of the picture; row 1 moves by 316, past the width of 300.
    EXPECT_TRUE(SameSurface(p.out, SineReference(p.to, 1.0f, 0.2f)));
}

TEST_F(TransitionFiltersTest, SineWavePhaseReturnsToZeroAtTwoPi) {
    Pictures p(8, 2);
    float phase = 0.0f;
    for (int i = 0; i < 200; ++i) {
        EffectSineWave(p.out, p.from, 0.5f);
        phase += 0.1f;
        // The phase restarts at exactly 0 instead of losing two pi, so the excess is dropped. The
        // 63rd call reaches about 6.3 and is the first to wrap.
        if (phase >= 6.2831854f) phase = 0.0f;
        ASSERT_FLOAT_EQ(SineWavePhase(), phase) << i;
    }
}

// The curtain reference: black bands, the cut source stretched between them (alpha kept).
CBuffer CurtainReference(const Pictures& p, float t, bool vertical) {
    const int w = p.from.Width(), h = p.from.Height();
    CBuffer want = Clone(p.out);
    // For 90 x 60 at t = 0.5, b = 15 and s = 22. The vertical curtain then squeezes the 60 source
    // rows into rows 15 to 44, and widens source columns 22 to 67 to the full width. The
    // horizontal one swaps the two roles.
    const int b = static_cast<int>(h * t * 0.5f), s = static_cast<int>(w * t * 0.5f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Px o = Get(want, x, y);
            const bool band = vertical ? (y < b || y >= h - b) : (x < s || x >= w - s);
            if (band) {
                Put(want, x, y, {0, 0, 0, 0});
                continue;
            }
            int sx, sy;
            if (vertical) {
                sx = s + Nearest(x, w - 2 * s, w);
                sy = Nearest(y - b, h, h - 2 * b);
            } else {
                sx = Nearest(x - s, w, w - 2 * s);
                sy = b + Nearest(y, h - 2 * b, h);
            }
            const Px src = Get(p.from, sx, sy);
            for (int c = 0; c < 3; ++c) o[c] = src[c];
            Put(want, x, y, o);
        }
    return want;
}

TEST_F(TransitionFiltersTest, CurtainsSqueezeThePictureBetweenBlackBands) {
    for (bool vertical : {true, false})
        for (float t : {0.15f, 0.5f, 0.8f}) {
            Pictures p(90, 60);
            (vertical ? EffectCurtainV : EffectCurtainH)(p.out, p.from, t);
            EXPECT_TRUE(SameSurface(p.out, CurtainReference(p, t, vertical))) << vertical << " t " << t;
        }
}

TEST_F(TransitionFiltersTest, CurtainsCopyAtTheStartAndAreBlackAtTheEnd) {
    for (auto kernel : {EffectCurtainV, EffectCurtainH}) {
        Pictures p(20, 10);
        kernel(p.out, p.from, 0.0f);
        EXPECT_TRUE(SameSurface(p.out, p.from));
        kernel(p.out, p.from, 1.0f);
        EXPECT_TRUE(SameSurface(p.out, Filled(20, 10, {0, 0, 0, 0})));
    }
}

TEST_F(TransitionFiltersTest, SmearsAverageRandomRunsAndChangeEveryFrame) {
    for (bool rows : {true, false})
        for (float t : {0.0f, 0.6f}) {
            Pictures p(300, 200);
            // Seeding right before the call lets the reference draw the same run lengths, one draw
            // a run. The second call below is not seeded again, so the generator goes on and the
            // runs differ.
            TransitionRandomSeed(12345);
            (rows ? EffectSmearH : EffectSmearV)(p.out, p.from, t);
            EXPECT_TRUE(SameSurface(p.out, SmearReference(p.from, t, rows, 12345))) << rows << " t " << t;
            const uint64_t first = Hash(p.out);
            (rows ? EffectSmearH : EffectSmearV)(p.out, p.from, t);
            EXPECT_NE(Hash(p.out), first);
        }
}

}  // namespace
