// The weather layers: the particles' start table and layout, their moves, fades and golden
// frames of every kind; the filter overlay's pattern, scroll wrap, fades and picture checks.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ImageEncode.h"
#include "PngIo.h"
#include "graphics/CBuffer.h"
#include "graphics/MmxFlag.h"
#include "graphics/engine/weather/FilterOverlay.h"
#include "graphics/engine/weather/Particle.h"
#include "support/GraphicsEngineScope.h"
#include "support/ServicesScope.h"

namespace {

constexpr int kW = 1280, kH = 720;

// The pixel comes back as one number, with blue in the low byte on a little-endian machine. memcpy
// does the read because Row hands out bytes, and a cast to uint32_t* could break alignment and
// aliasing rules.
uint32_t Px(const CBuffer& b, int x, int y) {
    uint32_t v;
    std::memcpy(&v, b.Row(y) + 4 * x, 4);
    return v;
}

void Clear(CBuffer& b, uint32_t v) {
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) std::memcpy(b.Row(y) + 4 * x, &v, 4);
}

// Goes row by row through Row, over Width * 4 bytes, so padding between rows never counts. All
// four bytes of a pixel enter, the fourth too. Order matters: the golden numbers below hold only
// for this seed, this multiplier and this top-down walk.
uint64_t Hash(const CBuffer& b) {
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < b.Height(); ++y)
        for (int i = 0; i < b.Width() * 4; ++i) h = (h ^ b.Row(y)[i]) * 1099511628211ull;
    return h;
}

// Called inside the << part of an expectation, which gtest evaluates only on a failure, so a
// passing run writes no picture. Returning the path puts it into the failure text.
std::string DumpPng(const CBuffer& b, const std::string& name) {
    tools::RgbaImage image;
    image.w = b.Width();
    image.h = b.Height();
    image.rgba.resize(static_cast<size_t>(image.w) * image.h * 4);
    for (int y = 0; y < image.h; ++y)
        for (int x = 0; x < image.w; ++x) {
            uint8_t* o = &image.rgba[(static_cast<size_t>(y) * image.w + x) * 4];
            const uint8_t* p = b.Row(y) + 4 * x;
            // The buffer holds B, G, R and the PNG wants R, G, B, so bytes 0 and 2 change places.
            // Alpha is forced to 255, so a frame with zero alpha can still be seen.
            o[0] = p[2], o[1] = p[1], o[2] = p[0], o[3] = 255;
        }
    const auto path = std::filesystem::temp_directory_path() / (name + ".png");
    tools::WritePng(path, image, nullptr);
    return path.string();
}

// The layers and the screen get the addresses of effectsOff and mmx, not their values. A test can
// therefore write either field after SetUp and the next Frame or Draw goes by it. Both fields must
// live as long as the objects that point to them.
class Weather : public ::testing::Test {
protected:
    void SetUp() override {
        SetProcessMmxFlag(&mmx);
        ASSERT_EQ(screen.Create(CBuffer::kKindHeap, kW, kH, &mmx), CBuffer::kOk);
        ASSERT_EQ(particle.Init(&effectsOff), 1);
        overlay.Init(&effectsOff);
    }
    int mmx = 1;
    int32_t effectsOff = 0;
    CBuffer screen;
    CParticle particle;
    CFilterOverlay overlay;
    testing_support::ServicesScope services;
    testing_support::GraphicsEngineScope engine;
};

TEST_F(Weather, StartTableAndLayout) {
    const std::vector<int32_t> head(g_anParticleStart.begin(), g_anParticleStart.begin() + 5);
    EXPECT_EQ(head, (std::vector<int32_t>{38, 7719, 21238, 2437, 8855}));
    // The table's two ends are pinned because the start positions and sway counters derive from
    // it, and with them the golden frames.
    const std::vector<int32_t> tail(g_anParticleStart.end() - 3, g_anParticleStart.end());
    EXPECT_EQ(tail, (std::vector<int32_t>{14136, 26928, 1102}));

    ASSERT_EQ(particle.m_Particles.size(), 64u);
    const ParticleRecord& p0 = particle.m_Particles[0];
    EXPECT_EQ(p0.x, 40);
    EXPECT_EQ(p0.y, -32);
    EXPECT_EQ(p0.big, 1);
    const ParticleRecord& p16 = particle.m_Particles[16];
    EXPECT_EQ(p16.x, 13);
    EXPECT_EQ(p16.y, -378);
    EXPECT_EQ(p16.big, 0);
    EXPECT_EQ(p16.swayPhase, 0);
    EXPECT_EQ(particle.m_Particles[17].swayPhase, 1);
    // The big ones stand 80 apart from x = 40: record 15 lies at 40 + 1200 = 1240, still inside
    // the 1280 wide screen. Record 16 begins the small ones.
    EXPECT_EQ(particle.m_Particles[15].x, 40 + 80 * 15);
    // Record 1 takes table entry 1, reduced to the range 0 to 64: 7719 - 118 * 65 = 49.
    EXPECT_EQ(particle.m_Particles[1].swayCounter, 7719 % 65);
}

TEST_F(Weather, EachKindTakesOneFrameOfItsPictures) {
    const struct {
        int kind, bigW, bigH, smallW, smallH;
    } cases[] = {{0, 24, 24, 16, 16}, {1, 24, 128, 16, 64}, {2, 24, 24, 16, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        particle.Start(c.kind);
        EXPECT_EQ(particle.m_Particles[0].width, c.bigW);
        EXPECT_EQ(particle.m_Particles[0].height, c.bigH) << "one frame, not the whole strip";
        EXPECT_EQ(particle.m_Particles[63].width, c.smallW);
        EXPECT_EQ(particle.m_Particles[63].height, c.smallH);
    }
    // Petals start on frames 0, 1, 2, ... in each size, wrapping at 16.
    EXPECT_EQ(particle.m_Particles[0].frame, 0);
    // These checks lean on the loop's last case having left kind 2 in force, so a case added after
    // it would change what they look at.
    EXPECT_EQ(particle.m_Particles[15].frame, 15);
    EXPECT_EQ(particle.m_Particles[16].frame, 0);
    // The small ones count afresh from record 16: 33 - 16 = 17, and 17 % 16 = 1.
    EXPECT_EQ(particle.m_Particles[33].frame, 1) << "the 18th small one";
    // The kind is written straight into the field and ApplyKind called on its own, to reach the
    // size choice with a number outside the table of kinds.
    particle.m_nKind = 3;
    particle.ApplyKind();
    EXPECT_EQ(particle.m_Particles[0].width, 0) << "no such kind: nothing to draw";
}

TEST_F(Weather, MovesOfFlakesAndRain) {
    particle.Start(0);
    ParticleRecord& above = particle.m_Particles[16];  // small, above the top edge
    // Copies, because above is a reference into the record that Frame is about to change.
    const int x = above.x, y = above.y;
    particle.Frame(screen, 1);
    EXPECT_EQ(above.x, x) << "no sway above the screen";
    EXPECT_EQ(above.y, y + 2);
    ParticleRecord& big = particle.m_Particles[0];
    // Put on the screen by hand, since sway works only there. A big flake falls 3 a step, 100 to
    // 103, where the small one above fell 2.
    big.y = 100;
    big.swayCounter = 16;  // the sway table's top: +1
    particle.Frame(screen, 1);
    EXPECT_EQ(big.y, 103);
    EXPECT_EQ(big.x, 41);
    EXPECT_EQ(big.swayCounter, 17);
    // The second argument tells a step (1) from a mere redraw (0), so a frame can be painted again
    // without speeding up the weather.
    particle.Frame(screen, 0);
    EXPECT_EQ(big.y, 103) << "a redraw does not move";

    particle.Start(1);
    ParticleRecord& rain = particle.m_Particles[0];
    rain.y = 10;
    particle.Frame(screen, 1);
    EXPECT_EQ(rain.y, 138);
    // The snow part left this record at x = 41. The sum works from 40 because Start puts the
    // record back to its starting x.
    EXPECT_EQ(rain.x, 40 - 24);
    rain.x = 0;
    particle.Frame(screen, 1);
    // A step from 0 would reach -24, a whole drop's width past the edge. The drop is set to the
    // screen width itself, with no carry of the 24.
    EXPECT_EQ(rain.x, 1280) << "off the left edge, it comes in from the right";

    // Past the bottom: hidden for one step's fall, then back home.
    rain.y = 700;
    // 700 + 128 = 828 lies below the 720 high screen. The drop is left there for this step, and
    // the next one sends it to homeY instead of adding another 128.
    particle.Frame(screen, 1);
    EXPECT_EQ(rain.y, 828);
    particle.Frame(screen, 1);
    EXPECT_EQ(rain.y, rain.homeY);
}

TEST_F(Weather, FadeOutEndsEvenWithEffectsOff) {
    for (int off : {0, 1}) {
        SCOPED_TRACE(off);
        effectsOff = off;
        particle.Start(2);
        // State 2 is fading out and state 0 is idle. From alpha 20 a single step reaches 0, and
        // the state must drop to 0 in that same step. Were the fade skipped with effects off, the
        // layer would hang in state 2.
        particle.m_nState = 2;
        particle.m_nAlpha = 20;
        particle.Frame(screen, 0);
        EXPECT_EQ(particle.m_nAlpha, 20) << "only steps fade";
        particle.Frame(screen, 1);
        EXPECT_EQ(particle.m_nAlpha, 0);
        EXPECT_EQ(particle.m_nState, 0);

        overlay.m_nState = 2;
        overlay.m_nAlpha = 20;
        overlay.Draw(screen, 1);  // no picture at all
        EXPECT_EQ(overlay.m_nAlpha, 0);
        EXPECT_EQ(overlay.m_nState, 0);
    }
    // With effects off an active layer neither draws nor moves.
    particle.Start(0);
    // effectsOff is still 1 from the loop's last pass, and the checks below depend on that.
    Clear(screen, 0);
    particle.m_Particles[0].y = 100;
    particle.Frame(screen, 1);
    EXPECT_EQ(particle.m_Particles[0].y, 100);
    // The comparison counts on Create handing out zeroed pixels, the same as Clear(screen, 0)
    // leaves.
    EXPECT_EQ(Hash(screen), [&] {
        CBuffer black;
        black.Create(CBuffer::kKindHeap, kW, kH, nullptr);
        return Hash(black);
    }());
}

TEST_F(Weather, GoldenFramesOfEveryKind) {
    const struct {
        int kind;
        const char* name;
        int steps;
        uint64_t hash;
    } cases[] = {{0, "snow", 300, 3254539346948296990ull},
                 {1, "rain", 12, 12291502886409667648ull},
                 {2, "petals", 300, 12969734630382030409ull}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lays the records out anew, so a kind's golden frame doesn't depend on what the case
        // before it left behind.
        particle.Layout();
        particle.Start(c.kind);
        // Snow needs many steps before the picture is full: a small flake at y = -378 falling 2 a
        // step takes 189 steps just to reach the top edge.
        for (int i = 0; i < c.steps; ++i) {
            // Cleared before each step, so the hash sees the last frame alone and not the trails
            // of the earlier ones.
            Clear(screen, 0xFF302018);
            particle.Frame(screen, 1);
        }
        EXPECT_EQ(Hash(screen), c.hash) << DumpPng(screen, std::string("weather-") + c.name);
    }
}

// A picture whose every pixel tells where it lies: B, G = x, y (low bytes), R = x >> 8 | y >> 8 << 4.
std::vector<uint8_t> Numbered(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x >> 8 | (y >> 8) << 4), p[3] = 255;
        }
    return px;
}
// The value Numbered stores at (x, y), as Px reads it. For (1299, 729): blue 1299 & 255 = 19,
// green 729 & 255 = 217, red 5 | 2 << 4 = 0x25, together 0xFF25D913. Positions stay unique while x
// and y are below 4096; beyond that the high bits no longer fit their half of the red byte.
uint32_t NumberedAt(int x, int y) {
    return static_cast<uint32_t>(x & 0xFF) | static_cast<uint32_t>(y & 0xFF) << 8 |
           static_cast<uint32_t>(x >> 8 | (y >> 8) << 4) << 16 | 0xFF000000u;
}

TEST_F(Weather, OverlayRepeatsItsPictureAtTheScrollOffset) {
    mmx = 0;  // exact copies at full level
    // Larger than the screen by 20 and 10, so a mix-up of picture size and screen size shows up as
    // a wrong pixel.
    constexpr int W = 1300, H = 730;
    services.files.AddFile("GRP/haze.abm", tools::EncodeAbm32(W, H, Numbered(W, H)));
    ASSERT_EQ(overlay.Set("haze"), 1);
    EXPECT_EQ(overlay.m_nState, 1);
    EXPECT_EQ(overlay.m_nAlpha, 1);
    EXPECT_EQ(overlay.m_nScrollX, W);
    EXPECT_EQ(overlay.m_nScrollY, H);
    // Set leaves alpha at 1, the start of the fade in. Full level is forced so that the pixels can
    // be compared exactly.
    overlay.m_nAlpha = 255;
    overlay.m_nState = 1;
    const struct {
        int sx, sy;
    } offsets[] = {{0, 0}, {W, H}, {37, 5}, {-1280, -720}, {-3, -700}, {100, -2}, {1299, 729}};
    for (const auto& o : offsets) {
        SCOPED_TRACE(testing::Message() << o.sx << "," << o.sy);
        overlay.m_nScrollX = o.sx;
        overlay.m_nScrollY = o.sy;
        Clear(screen, 0);
        overlay.Draw(screen, 0);
        for (auto [X, Y] : {std::pair{0, 0}, {1279, 719}, {640, 360}, {3, 717}, {1278, 1}, {2, 2}, {1200, 20}}) {
            // % keeps the sign of its left side, hence the added W and second %. For X = 0 and sx
            // = -1280: -1280 % 1300 = -1280, plus 1300 gives column 20.
            const int px = ((X + o.sx) % W + W) % W, py = ((Y + o.sy) % H + H) % H;
            ASSERT_EQ(Px(screen, X, Y), NumberedAt(px, py)) << X << "," << Y;
        }
        EXPECT_EQ(overlay.m_nScrollX, o.sx) << "a redraw does not scroll";
    }
}

TEST_F(Weather, OverlayScrollWrapsAndFades) {
    services.files.AddFile("GRP/filter01.abm", tools::EncodeAbm32(kW, kH, Numbered(kW, kH)));
    ASSERT_EQ(overlay.Set(kFilterOverlayPicture), 1);
    // Each axis begins exactly on its limit, so one step crosses it: -1281 and 721 are the first
    // values past the range.
    overlay.m_nSpeedX = -1;
    overlay.m_nSpeedY = 1;
    overlay.m_nScrollX = -1280;
    overlay.m_nScrollY = 720;
    overlay.Draw(screen, 1);
    EXPECT_EQ(overlay.m_nScrollX, 1280) << "past -1280 it restarts at the width";
    EXPECT_EQ(overlay.m_nScrollY, -720) << "past the height it restarts at -720";
    // One step adds a quarter of the distance to 255, in whole numbers: 254 / 4 = 63, so alpha
    // goes from 1 to 64.
    EXPECT_EQ(overlay.m_nAlpha, 1 + 254 / 4);
    for (int i = 0; i < 40; ++i) overlay.Draw(screen, 1);
    // At 252 the distance is 3 and 3 / 4 = 0, so alpha stands still there. Code that waits for 255
    // would never see it.
    EXPECT_EQ(overlay.m_nAlpha, 252) << "(255 - alpha) / 4 stops short of 255";
    overlay.m_nState = 2;
    // The count keeps a fade that never ends from hanging the test; the check on steps below then
    // reports it.
    int steps = 0;
    while (overlay.m_nState != 0 && steps < 50) overlay.Draw(screen, 1), ++steps;
    EXPECT_EQ(overlay.m_nAlpha, 0);
    EXPECT_LT(steps, 50);
}

TEST_F(Weather, OverlayPicturesThatCannotServe) {
    // A negative height: the size is taken whatever the sign.
    std::vector<std::byte> file = tools::EncodeAbm32(kW, kH, Numbered(kW, kH));
    int32_t height;
    // The height is patched in place as four bytes at offset 22. Reading it first proves that the
    // offset still hits that field, should the encoder's layout change.
    std::memcpy(&height, file.data() + 22, 4);
    ASSERT_EQ(height, kH);
    height = -kH;
    std::memcpy(file.data() + 22, &height, 4);
    services.files.AddFile("GRP/up.abm", file);
    ASSERT_EQ(overlay.Set("up"), 1);
    EXPECT_EQ(overlay.m_pcPixFr.Width(), kW);
    EXPECT_EQ(overlay.m_pcPixFr.Height(), kH);
    EXPECT_EQ(overlay.m_nScrollY, kH);

    height = 0;
    std::memcpy(file.data() + 22, &height, 4);
    services.files.AddFile("GRP/flat.abm", file);
    // A fresh overlay, because the fixture's one already holds a picture and is in state 1, which
    // would hide whether a failed Set leaves the state at 0.
    CFilterOverlay flat;
    EXPECT_EQ(flat.Set("flat"), 0);
    EXPECT_EQ(flat.m_nState, 0);
    EXPECT_EQ(flat.Set("missing"), 0);

    // A picture smaller than the screen is never drawn.
    services.files.AddFile("GRP/small.abm", tools::EncodeAbm32(640, 720, Numbered(640, 720)));
    // Set accepts the narrow picture, so the size check shows only in Draw: the height fits and
    // the width falls 640 short.
    ASSERT_EQ(overlay.Set("small"), 1);
    overlay.m_nAlpha = 255;
    Clear(screen, 0x11223344);
    overlay.Draw(screen, 1);
    EXPECT_EQ(Px(screen, 5, 5), 0x11223344u);
    EXPECT_EQ(overlay.m_nScrollX, 640) << "nor scrolled";

    // Reload brings the kept name back.
    ASSERT_EQ(overlay.Set("up"), 1);
    // Releasing drops the picture but not its name, so Reload can fetch "up" from the files again.
    // The name must come from the last successful Set, not from "small".
    overlay.ReleaseImage();
    EXPECT_EQ(overlay.Reload(), 1);
    EXPECT_EQ(overlay.m_pcPixFr.Width(), kW);
}

}  // namespace
