/*
 * Tests the screen-wave passes, which draw a distorted copy of a 1280 x 720 source into
 * g_cbBackView and keep their progress in g_ScreenWave between calls. A pass takes a phase (0
 * starts, 1 runs, 2 stops) and a step count, and returns 1 once it is at rest. Expected frames are
 * rebuilt from g_anWaveTable by slow references, and the last test drives a pass through the
 * virtual-screen entry point.
 */
#include <cmath>
#include <cstring>

#include "graphics/TransitionKernels.h"
#include "graphics/VirtualScreen.h"
#include "graphics/WavePasses.h"
#include "TransitionTestSupport.h"
#include "support/GraphicsScope.h"

namespace {

using namespace transition_test;

constexpr int kW = 1280, kH = 720;
constexpr Px kMarker = {1, 2, 3, 4};

// The passes draw into g_cbBackView: here a view over a picture of the test's own.
class WavePassesTest : public ::testing::Test {
protected:
    std::mt19937 rng{11};
    CBuffer source = RandomSurface(kW, kH, rng);
    CBuffer back = Filled(kW, kH, kMarker);

    testing_support::GraphicsScope engine;

    // The view is given back's own memory, so a pass's output can be read from back, which must
    // not be reallocated meanwhile.
    void SetUp() override { g_cbBackView.Attach(kW, kH, 32, back.Pixels()); }
};

TEST_F(WavePassesTest, TableIsOnePeriodOfTheSineWithTheClosingValueRepeated) {
    // Entry 64 has to exist because the bands read entry 2 x k with k up to 32.
    for (int k = 0; k <= 64; ++k)
        EXPECT_EQ(g_anWaveTable[k], static_cast<int>(std::lround(32 + 32 * std::sin(2 * M_PI * k / 64)))) << k;
    EXPECT_EQ(g_anWaveTable[1], 35);
    EXPECT_EQ(g_anWaveTable[16], 64);
    EXPECT_EQ(g_anWaveTable[48], 0);
    EXPECT_EQ(g_anWaveTable[64], 32);
}

// Row y of WaveRows at the current amplitude and index, from the rule of the entries: two rows
// an entry, the row of entry 63 once.
CBuffer RowsReference(const CBuffer& src, int amplitude, int index) {
    CBuffer want = Make(kW, kH);
    std::vector<int> entry;
    // Lists the table entry of each row. From index 41, rows 0 to 43 take entries 41 to 62 in
    // pairs, row 44 takes 63 alone and row 45 begins again at 0. The inner size test ends the list
    // at exactly kH rows.
    for (int k = index; static_cast<int>(entry.size()) < kH;) {
        entry.push_back(k);
        if (k == 63) {
            k = 0;
        } else {
            if (static_cast<int>(entry.size()) < kH) entry.push_back(k);
            ++k;
        }
    }
    for (int y = 0; y < kH; ++y) {
        const int k = entry[static_cast<size_t>(y)];
        // A positive shift reads further right and so moves the picture left. At amplitude 64 the
        // extremes are 32 x 64 / 128 = 16 pixels either way, at entries 16 and 48.
        const int shift = k < 32 ? (g_anWaveTable[k] - 32) * amplitude / 128 : -((32 - g_anWaveTable[k]) * amplitude / 128);
        for (int x = 0; x < kW; ++x) {
            const int from = x + shift;
            Put(want, x, y, from >= 0 && from < kW ? Get(src, from, y) : Px{0, 0, 0, 0});
        }
    }
    return want;
}

TEST_F(WavePassesTest, WaveRowsGrowsShiftsRowsAndShrinksToRestWhenStopped) {
    EXPECT_EQ(WaveRows(source, 0, 1), 0);
    EXPECT_EQ(g_ScreenWave.amplitude, 2);
    EXPECT_EQ(g_ScreenWave.index, 1);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(WaveRows(source, 1, 1), 0);
    EXPECT_EQ(g_ScreenWave.amplitude, 64);  // held at 64
    EXPECT_EQ(g_ScreenWave.index, 41);
    EXPECT_TRUE(SameSurface(back, RowsReference(source, 64, 41)));
    for (int i = 0; i < 30; ++i) WaveRows(source, 1, 1);
    EXPECT_EQ(g_ScreenWave.index, 7);  // 63 wraps to 0
    EXPECT_TRUE(SameSurface(back, RowsReference(source, 64, 7)));
    WaveRows(source, 1, 0);
    EXPECT_EQ(g_ScreenWave.index, 7);  // no step, no movement
    // Stopped with steps: 2 down a step until it reports rest at 0.
    int expected = 64, steps = 0;
    while (true) {
        // A stopped call takes 4 off and adds 2 for its step, so the amplitude falls by 2 net and
        // 64 needs 32 calls.
        expected -= 2;
        const int rest = WaveRows(source, 2, 1);
        ++steps;
        ASSERT_EQ(g_ScreenWave.amplitude, expected);
        if (expected == 0) {
            EXPECT_EQ(rest, 1);
            break;
        }
        ASSERT_EQ(rest, 0);
    }
    EXPECT_EQ(steps, 32);
    EXPECT_TRUE(SameSurface(back, source));  // amplitude 0 moves nothing
}

TEST_F(WavePassesTest, WaveRowsAtAmplitudeMinusTwoMovesNoRow) {
    WaveRows(source, 0, 1);
    WaveRows(source, 2, 0);  // 2 - 4, held to -2
    EXPECT_EQ(g_ScreenWave.amplitude, -2);
    // The largest shift is 32 x -2 / 128, which integer division truncates to 0.
    EXPECT_TRUE(SameSurface(back, source));
    EXPECT_EQ(WaveRows(source, 2, 1), 1);  // -2 - 4 held to -2, then + 2
}

// The band reference: each band's height from the table, bands of one height grouped unless k
// passes 16 (from below) or wraps after 32, each group one nearest-neighbour stretch.
CBuffer BandsReference(const CBuffer& src, const CBuffer& before, int counter) {
    // Alpha, and rows that the bands do not reach, keep what the previous frame left.
    CBuffer want = Clone(before);
    const int b = kH / 60;
    int dstY = 0, j = 0;
    while (j < 60 && dstY < kH) {
        const int k0 = (counter + j) % 33;
        // A source band is 12 rows high. With counter 8, band 0 reads table value 64 and shrinks
        // to 12 - 32 / 16 = 10 rows; a table value of 0 stretches a band to 14.
        const int height = b - (g_anWaveTable[2 * k0] - 32) / 16;
        int n = 1;
        while (j + n < 60) {
            const int prev = (counter + j + n - 1) % 33, next = (counter + j + n) % 33;
            if ((prev == 16 && k0 < 16) || prev == 32 || b - (g_anWaveTable[2 * next] - 32) / 16 != height) break;
            ++n;
        }
        const int dh = std::min(height * n, kH - dstY), sh = std::min(b * n, kH - b * j);
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < kW; ++x) {
                Px o = Get(want, x, dstY + y);
                const Px s = Get(src, x, b * j + Nearest(y, sh, dh));
                for (int c = 0; c < 3; ++c) o[c] = s[c];
                Put(want, x, dstY + y, o);
            }
        dstY += dh;
        j += n;
    }
    return want;
}

TEST_F(WavePassesTest, WaveBandsStretchesBandsAlongTheTable) {
    WaveBands(source, 0, 0);
    for (int counter = 0; counter < 40; ++counter) {
        // The copy must come before the call, which overwrites back. A frame is drawn with the
        // counter as it stood before its own step, so frame 0 uses 0.
        CBuffer before = Clone(back);
        EXPECT_EQ(WaveBands(source, 1, 1), 0);
        ASSERT_TRUE(SameSurface(back, BandsReference(source, before, counter % 33))) << "counter " << counter;
    }
    EXPECT_EQ(g_ScreenWave.bandCounter, 7);  // 33 and above start again at 0
    EXPECT_EQ(WaveBands(source, 2, 0), 1);   // a stop rests at once
}

TEST_F(WavePassesTest, ShakeScreenMovesThePictureToOneSideAndTheOther) {
    for (int frame = 0; frame < 4; ++frame) {
        EXPECT_EQ(ShakeScreen(source, frame == 0 ? 0 : 1, 1), 0);
        // The picture is 1264 source columns stretched to 1280, so with offset 16 the last column
        // read is 1279, still inside the source.
        const int offset = frame % 2 == 0 ? 0 : 16;
        for (int y = 0; y < kH; y += 31)
            for (int x = 0; x < kW; ++x) {
                const Px s = Get(source, offset + Nearest(x, kW - 16, kW), y), o = Get(back, x, y);
                for (int c = 0; c < 3; ++c) ASSERT_EQ(o[c], s[c]) << "frame " << frame << " x " << x;
            }
    }
    EXPECT_EQ(ShakeScreen(source, 2, 0), 1);
}

TEST_F(WavePassesTest, InstalledPassesRunThroughTheVirtualScreensUntilRest) {
    VS_SetWavePasses(ScreenWavePasses());
    int& state = VS_ScreenPassState();
    state = 1;  // start requested
    VirtualScreen screen;
    screen.header.biBitCount = 32;
    screen.bits.assign(static_cast<size_t>(kW) * kH * 4, 0);
    // pixels points into bits, so bits must keep its size from here on. The copy below treats the
    // source as packed rows of 1280 x 4 bytes.
    screen.pixels = screen.bits.data();
    std::memcpy(screen.pixels, source.Pixels(), screen.bits.size());
    EXPECT_EQ(VS_WaveEffect0(&screen, 1), 0);
    EXPECT_EQ(state, 2);
    for (int i = 0; i < 10; ++i) VS_WaveEffect0(&screen, 1);
    EXPECT_FALSE(SameSurface(back, source));
    state = 3;  // stop requested
    // The amplitude is at most 64 and falls by 2 a call, so rest comes within 32 calls; the limit
    // of 100 ends the loop if it never does.
    int frames = 0;
    while (VS_WaveEffect0(&screen, 1) == 0) ASSERT_LT(++frames, 100);
    EXPECT_EQ(state, 0);
    EXPECT_TRUE(SameSurface(back, source));
}

}  // namespace
