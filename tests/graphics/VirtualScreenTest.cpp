/*
 * Tests the 1280 x 720 virtual screens: creating, copying, clearing, drawing, presenting and the
 * wave entry points. The fixture installs a fake font engine and an MMX flag, then makes two
 * screens; a test writes pixels straight into their memory, calls a VS_ function and reads single
 * pixels back at and just beyond the expected edges. The current screen, the default present
 * target and the pass state are globals that a test sets before the call that depends on them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "graphics/CAntiFont.h"
#include "graphics/MmxFlag.h"
#include "graphics/VirtualScreen.h"
#include "support/GraphicsScope.h"
#include "support/FakeFontEngine.h"
#include "support/ServicesScope.h"

using testing_support::Sj;

namespace {

constexpr int kW = 1280, kH = 720;

// Reads the bytes B, G, R, A as one little-endian number, so the constants below read 0xAARRGGBB.
// Neither this nor SetPx checks its range: x and y must lie on the screen.
uint32_t Px(const VirtualScreen* vs, int x, int y) {
    uint32_t v;
    std::memcpy(&v, vs->pixels + (static_cast<size_t>(y) * kW + x) * 4, 4);
    return v;
}
void SetPx(VirtualScreen* vs, int x, int y, uint32_t v) { std::memcpy(vs->pixels + (static_cast<size_t>(y) * kW + x) * 4, &v, 4); }
void Fill(VirtualScreen* vs, uint32_t v) {
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) SetPx(vs, x, y, v);
}

// Records each blit and whether another thread could take the present lock meanwhile.
class RecordingTarget final : public IVsPresentTarget {
public:
    struct Blit {
        int dstX, dstY, w, h, srcX, srcY;
        uint32_t firstPixel;
        bool lockFree;
    };
    void BitBlt(int dstX, int dstY, int w, int h, const uint8_t* pixels, int stride, int srcX, int srcY) override {
        bool lockFree = false;
        // The probe needs a second thread: if the caller holds the lock, its own try_lock would be
        // undefined for a std::mutex and would succeed on a recursive one. After the join,
        // lockFree can be read without further synchronisation.
        std::thread([&] {
            if (VS_PresentLock().try_lock()) {
                lockFree = true;
                VS_PresentLock().unlock();
            }
        }).join();
        uint32_t first;
        std::memcpy(&first, pixels + static_cast<size_t>(srcY) * stride + static_cast<size_t>(srcX) * 4, 4);
        blits.push_back({dstX, dstY, w, h, srcX, srcY, first, lockFree});
    }
    std::vector<Blit> blits;
};

class VirtualScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        CAntiFont::StaticInit();
        platform::Services s = platform::GetServices();
        s.fonts = &engine;
        platform::SetServices(s);
        SetProcessMmxFlag(&mmx);
        a = VS_Create();
        b = VS_Create();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use a and b
        // without checking for null.
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
    }
    testing_support::ServicesScope scope;
    testing_support::FakeFontEngine engine;
    testing_support::GraphicsScope engineState;
    int mmx = 0;
    VirtualScreen* a = nullptr;
    VirtualScreen* b = nullptr;
};

TEST_F(VirtualScreenTest, CreateMakesAZeroedTopDownScreenOrReportsFailure) {
    EXPECT_EQ(a->header.biSize, 40u);
    EXPECT_EQ(a->header.biWidth, 1280);
    EXPECT_EQ(a->header.biHeight, -720);
    EXPECT_EQ(a->header.biBitCount, 32);
    EXPECT_EQ(a->header.biSizeImage, 3686400u);
    EXPECT_EQ(Px(a, 1279, 719), 0u);
    EXPECT_EQ(scope.boxes.Count(), 0u);

    // A depth of 0 makes creation fail. The box count was 0 just before, so the single box found
    // afterwards belongs to this call.
    g_nVsBitDepth = 0;
    EXPECT_EQ(VS_Create(), nullptr);
    ASSERT_EQ(scope.boxes.Count(), 1u);
    EXPECT_EQ(scope.boxes.Boxes()[0].caption, "vsライブラリエラー");
    EXPECT_EQ(scope.boxes.Boxes()[0].text, "VirtualScreen生成エラー");
}

TEST_F(VirtualScreenTest, CopyAtTheSamePlaceStopsAtTheEdges) {
    Fill(a, 0x11223344);
    // The rectangle is left, top, right, bottom with both ends included, followed by the
    // destination's x and y. Columns 100 to 199 are therefore copied and column 200 must stay 0.
    VS_Copy(100, 700, 199, 799, 100, 700, a, b);  // reaches 80 rows past the bottom
    EXPECT_EQ(Px(b, 100, 700), 0x11223344u);
    EXPECT_EQ(Px(b, 199, 719), 0x11223344u);
    EXPECT_EQ(Px(b, 200, 719), 0u);
    EXPECT_EQ(Px(b, 99, 700), 0u);
    EXPECT_EQ(Px(b, 100, 699), 0u);
    VS_Copy(0, 0, 1279, 719, 0, 0, a, b);  // the full-screen layer copy
    EXPECT_EQ(Px(b, 0, 0), 0x11223344u);
    VS_Copy(0, 0, 10, 10, 0, 0, nullptr, b);  // null screens are ignored
}

TEST_F(VirtualScreenTest, CopyToAnotherPlaceIsClippedAndHandlesOverlap) {
    for (int x = 0; x < kW; ++x) SetPx(a, x, 10, static_cast<uint32_t>(x));
    VS_Copy(0, 10, 9, 10, 1275, 20, a, b);  // only 5 columns fit
    EXPECT_EQ(Px(b, 1275, 20), 0u);
    EXPECT_EQ(Px(b, 1279, 20), 4u);
    for (int x = 0; x < 10; ++x) SetPx(b, x, 30, 0xEEEEEEEE);
    // Cutting the source does not slide the rest along: source columns 0 to 4 land at 5 to 9, so
    // column 6 shows the value 1.
    VS_Copy(-5, 10, 4, 10, 0, 30, a, b);  // source partly left of the picture: that part is cut
    EXPECT_EQ(Px(b, 4, 30), 0xEEEEEEEEu);
    EXPECT_EQ(Px(b, 6, 30), 1u);
    EXPECT_EQ(Px(b, 9, 30), 4u);
    // Moving a block down by one row within one screen.
    for (int y = 0; y < 4; ++y) SetPx(a, 500, 100 + y, 0xA0 + y);
    // Source rows 100 to 103 overlap target rows 101 to 104. A plain top-down copy would read rows
    // it had already overwritten and carry 0xA0 down to row 104, where 0xA3 is expected.
    VS_Copy(500, 100, 500, 103, 500, 101, a, a);
    EXPECT_EQ(Px(a, 500, 101), 0xA0u);
    EXPECT_EQ(Px(a, 500, 104), 0xA3u);
}

TEST_F(VirtualScreenTest, PresentClampsUnderTheLockAndShowsNothingForEmptyRectangles) {
    RecordingTarget window, other;
    g_pVsDC = &window;
    VS_Present(nullptr, 0, 0, 1279, 719, 0, 0);  // no current screen
    EXPECT_TRUE(window.blits.empty());
    g_pCurrentVS = a;
    SetPx(a, 10, 20, 0xDEADBEEF);
    VS_Present(nullptr, 10, 20, 19, 29, 30, 40);
    // The source is clamped to the whole screen, 1280 x 720, and the target position goes from -3
    // to 0 and from 2000 to 1280. A target passed in is used instead of g_pVsDC, which serves the
    // calls that pass null.
    VS_Present(&other, -50, -50, 5000, 5000, -3, 2000);
    VS_Present(nullptr, 30, 0, 20, 10, 0, 0);  // right < left
    VS_Present(nullptr, 0, 30, 10, 20, 0, 0);  // bottom < top
    ASSERT_EQ(window.blits.size(), 1u);
    const auto& w = window.blits[0];
    EXPECT_EQ((std::vector<int>{w.dstX, w.dstY, w.w, w.h, w.srcX, w.srcY}), (std::vector<int>{30, 40, 10, 10, 10, 20}));
    EXPECT_EQ(w.firstPixel, 0xDEADBEEFu);
    EXPECT_FALSE(w.lockFree);
    ASSERT_EQ(other.blits.size(), 1u);
    const auto& o = other.blits[0];
    EXPECT_EQ((std::vector<int>{o.dstX, o.dstY, o.w, o.h, o.srcX, o.srcY}), (std::vector<int>{0, 1280, 1280, 720, 0, 0}));
}

TEST_F(VirtualScreenTest, ClearFillsWithAlphaZero) {
    Fill(a, 0xFFFFFFFF);
    VS_Clear(a, 0x00332211);  // COLORREF: red 0x11, green 0x22, blue 0x33
    EXPECT_EQ(Px(a, 0, 0), 0x00112233u);
    EXPECT_EQ(Px(a, 1279, 719), 0x00112233u);
    VS_Clear(nullptr, 0);
}

TEST_F(VirtualScreenTest, Indexed8SkipsIndexZeroAndIsClipped) {
    Fill(a, 0xFF808080);
    RgbQuad palette[256] = {};
    palette[1] = {0x10, 0x20, 0x30, 0x99};
    palette[2] = {0x40, 0x50, 0x60, 0x99};
    const uint8_t image[] = {0, 1, 2, 1, 0, 2};  // 3 x 2
    // At x = 1278 two of the three columns fit. Palette entries are stored blue, green, red, so
    // entry 1 becomes 0x00302010, and its fourth byte 0x99 does not reach the pixel's alpha.
    VS_DrawIndexed8(a, palette, image, 1278, 0, 3, 2);
    EXPECT_EQ(Px(a, 1278, 0), 0xFF808080u);  // index 0
    EXPECT_EQ(Px(a, 1279, 0), 0x00302010u);  // alpha 0
    EXPECT_EQ(Px(a, 1278, 1), 0x00302010u);
    VS_DrawIndexed8(a, palette, image, -1, 719, 3, 2);  // only row 0, columns 1 and 2
    EXPECT_EQ(Px(a, 0, 719), 0x00302010u);
    EXPECT_EQ(Px(a, 1, 719), 0x00605040u);
    a->palette[1] = {1, 2, 3, 4};
    VS_DrawIndexed8(a, nullptr, image, 600, 300, 3, 2);  // the screen's own table
    EXPECT_EQ(Px(a, 601, 300), 0x00030201u);
}

TEST_F(VirtualScreenTest, DrawImageCopiesFadesAndAdds) {
    Fill(a, 0x40404040);
    std::vector<uint8_t> image(4 * 4 * 4);
    for (size_t i = 0; i < image.size(); i += 4) {
        image[i] = 0xC0;
        image[i + 1] = 0x80;
        image[i + 2] = 0xF0;
        image[i + 3] = 0x7F;
    }
    VS_DrawImage(a, image, 4, 4, -2, -2, 0, 255);  // copy: the alpha byte too, cut at the left and top
    EXPECT_EQ(Px(a, 0, 0), 0x7FF080C0u);
    EXPECT_EQ(Px(a, 1, 1), 0x7FF080C0u);
    EXPECT_EQ(Px(a, 2, 0), 0x40404040u);
    VS_DrawImage(a, image, 4, 4, 100, 100, 0, 128);  // fade: the screen's alpha stays
    const uint32_t faded = Px(a, 100, 100);
    EXPECT_EQ(faded >> 24, 0x40u);
    // Red moves from 0x40 towards 0xF0 by 176 x 128 / 256 = 88, giving 0x98; blue moves by 64,
    // giving 0x80.
    EXPECT_EQ((faded >> 16) & 0xFF, 0x40u + ((0xF0 - 0x40) * 128 >> 8));
    EXPECT_EQ(faded & 0xFF, 0x40u + ((0xC0 - 0x40) * 128 >> 8));
    VS_DrawImage(a, image, 4, 4, 200, 200, 1, 255);  // add with saturation
    // Red 0x40 + 0xF0 and blue 0x40 + 0xC0 pass 255 and stop at 0xFF, while green makes 0xC0. The
    // mask leaves alpha out of the comparison.
    EXPECT_EQ(Px(a, 200, 200) & 0x00FFFFFF, 0x00FFC0FFu);
}

TEST_F(VirtualScreenTest, GlyphsBlendInTheTextColourAndAreSkippedAtTheEdges) {
    VS_InitViews(a, b);
    VS_CreateFont(a, Sj("ＭＳ ゴシック"), -8);  // fake: cell width 8
    EXPECT_EQ(a->logFont.lfHeight, -8);
    EXPECT_EQ(a->logFont.lfCharSet, platform::SHIFTJIS_CHARSET);
    EXPECT_EQ(CAntiFont::PixelSize(), 8);
    EXPECT_EQ(a->glyphBufferSize, 10 * 8 * 8);
    a->textColour[0] = 0xFF;  // red
    const std::string ch = Sj("あ");
    VS_DrawGlyph(a, ch, 100, 100);
    EXPECT_EQ(Px(a, 101, 102), 0x00FE0000u);
    ASSERT_NE(VS_LastGlyph(a), nullptr);
    VS_DrawGlyph(a, ch, kW - 8, 200);  // x + 8 would reach 1280: skipped
    VS_DrawGlyph(a, ch, 300, kH - 8);
    // The row checked is two below the glyph's top, where the glyph at 100, 100 showed ink, so
    // zeros mean that the glyph was skipped. The draw at kW - 9 has to come after this loop,
    // because its cell covers columns 1271 to 1278.
    for (int x = kW - 8; x < kW; ++x) EXPECT_EQ(Px(a, x, 202), 0u);
    for (int x = 300; x < 308; ++x) EXPECT_EQ(Px(a, x, kH - 6), 0u);
    VS_DrawGlyph(a, ch, kW - 9, 200);
    EXPECT_NE(Px(a, kW - 9, 202), 0u);
    CAntiFont::ClearCache();  // a flush drops the mask: the remembered glyph goes with it
    EXPECT_EQ(VS_LastGlyph(a), nullptr);
}

TEST_F(VirtualScreenTest, InitViewsAimsTheViewsWithTheMmxFlag) {
    VS_InitViews(a, b);
    EXPECT_TRUE(CAntiFont::IsCreated());
    // Equal pointers show that the views share the screens' memory: drawing through a view changes
    // the screen itself.
    EXPECT_EQ(g_cbScreenView.Pixels(), a->pixels);
    EXPECT_EQ(g_cbBackView.Pixels(), b->pixels);
    EXPECT_EQ(g_cbBackView.Width(), 1280);
    EXPECT_EQ(g_cbBackView.Height(), 720);
    EXPECT_EQ(g_cbBackView.MMXFlag(), &mmx);
}

int g_lastPhase = -1;
int g_restAtStop = 0;
// A pass is a plain function, so the phase it was given and the answer it returns travel through
// the two globals above.
int RecordingPass(CBuffer& source, int phase, int) {
    g_lastPhase = phase;
    EXPECT_EQ(source.Width(), 1280);
    return phase == 2 ? g_restAtStop : 0;
}

TEST_F(VirtualScreenTest, WaveEntryPointsDriveThePassState) {
    int& state = VS_ScreenPassState();
    state = 1;
    VS_SetWavePasses({RecordingPass, RecordingPass, RecordingPass});
    // The three entries share one pass state. State 1 runs phase 0 and becomes 2, state 2 runs
    // phase 1, and state 3 runs phase 2 until the pass returns 1, which resets it to 0. State 0
    // still runs phase 1 but stays 0.
    struct Step {
        int stateBefore, restAtStop, phase, result, stateAfter;
    } steps[] = {
        {1, 0, 0, 0, 2},  // just started
        {2, 0, 1, 0, 2},  // running
        {3, 0, 2, 0, 3},  // stopping, not yet at rest
        {3, 1, 2, 1, 0},  // at rest
        {0, 0, 1, 0, 0},
    };
    int (*entries[])(VirtualScreen*, int) = {VS_WaveEffect0, VS_WaveEffect1, VS_WaveEffect2};
    for (auto* entry : entries) {
        for (const Step& s : steps) {
            state = s.stateBefore;
            g_restAtStop = s.restAtStop;
            EXPECT_EQ(entry(a, 1), s.result);
            EXPECT_EQ(g_lastPhase, s.phase);
            EXPECT_EQ(state, s.stateAfter);
        }
    }
    VS_SetWavePasses({});  // no passes installed: a stop comes to rest at once
    state = 3;
    EXPECT_EQ(VS_WaveEffect1(a, 0), 1);
    EXPECT_EQ(state, 0);
}

}  // namespace
