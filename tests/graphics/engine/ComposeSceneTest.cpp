// Scene composition: order and routing of the layers, particles and overlay, the order warning,
// buttons and their captions, and a golden frame.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "graphics/engine/ComposeTestSupport.h"
#include "graphics/engine/ComposeScene.h"
#include "graphics/engine/DrawSprite.h"
#include "graphics/engine/DrawSpriteCell.h"
#include "graphics/engine/ScriptButtons.h"
#include "graphics/engine/weather/FilterOverlay.h"
#include "graphics/engine/weather/Particle.h"

using namespace compose_test;
using testing_support::Sj;

namespace {

// The caption colours of the world, as the button commands would provide them.
struct World {
    COLORREF fill = 0xFFFFFF, outline = 0;
};
World* g_world = nullptr;

constexpr uint32_t kParticle = Bgra(1, 250, 1, 255);

class WorldSeams final : public ISpriteLayerSeams, public IButtonSeams {
public:
    COLORREF TextFill() override { return g_world->fill; }
    COLORREF TextOutline() override { return g_world->outline; }
};
WorldSeams g_seams;

// A weather layer of one small snow particle: a 10x10 square that one step brings to (0, 0).
void OneParticle(CParticle& layer) {
    layer.m_nKind = 0;
    ASSERT_EQ(layer.m_pcPix[0].Create(CBuffer::kKindHeap, 10, 10, nullptr), CBuffer::kOk);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) std::memcpy(layer.m_pcPix[0].Row(y) + 4 * x, &kParticle, 4);
    layer.m_Particles.assign(1, ParticleRecord{});
    layer.m_Particles[0].y = layer.m_Particles[0].homeY = -2;
    layer.ApplyKind();
}

void InstallHooks(World& w, CParticle& particle, CFilterOverlay& overlay) {
    g_world = &w;
    SetGraphicsSeams({.spriteLayers = &g_seams, .particle = &particle, .overlay = &overlay, .buttons = &g_seams});
}

class Compose : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        OneParticle(particle);
        InstallHooks(world, particle, overlay);
        mmx = 0;  // exact pixel values below
    }
    void TearDown() override {
        g_world = nullptr;
        SceneFixture::TearDown();
    }
    GrpImage& Slot(size_t i, int w, int h, uint32_t pixel, int layer, int x = 0, int y = 0) {
        GrpImage& s = *g_apSprite[i];
        s = Image32(w, h, pixel);
        s.layer = static_cast<int8_t>(layer);
        s.x = static_cast<int16_t>(x);
        s.y = static_cast<int16_t>(y);
        return s;
    }
    // A script button with that picture and caption (offset 4, 2); the table's own record.
    static GrpImage& Button(const GrpImage& picture, std::string_view caption = {}) {
        g_apScriptButton.push_back(std::make_unique<ScriptButton>());
        ScriptButton& b = *g_apScriptButton.back();
        b.image = picture;
        b.m_nCaptionX = 4;
        b.m_nCaptionY = 2;
        std::snprintf(b.m_szCaption, sizeof b.m_szCaption, "%.*s", static_cast<int>(caption.size()), caption.data());
        return b.image;
    }
    World world;
    CParticle particle;
    CFilterOverlay overlay;
    // Switches the particle layer on at full level.
    void ParticlesOn() {
        particle.m_nState = 1;
        particle.m_nAlpha = 255;
    }
};

TEST_F(Compose, LayersLandInOrderWithParticlesBetween) {
    CreateSpriteSlots(4);
    GrpImage& bg = *g_apSprite[0];
    bg = Image24(kW, kH, Bgra(10, 10, 10, 255));
    Slot(1, 20, 20, Bgra(0, 0, 200, 255), 0);      // normal, under the particles
    Slot(2, 5, 5, Bgra(200, 0, 0, 255), 1);        // system, over them
    Slot(3, 3, 3, Bgra(0, 200, 0, 255), 0x80 - 256);  // hidden system layer: not drawn
    g_apSprite[3]->x = 50;
    ParticlesOn();
    ComposeScene();
    EXPECT_EQ(Px(g_pvsScene, 2, 2), Bgra(200, 0, 0, 255));  // system sprite over particles
    EXPECT_EQ(Px(g_pvsScene, 7, 7), kParticle);             // particles over the normal sprite
    EXPECT_EQ(Px(g_pvsScene, 15, 15), Bgra(0, 0, 200, 255));
    EXPECT_EQ(Px(g_pvsScene, 51, 1), Bgra(10, 10, 10, 255));
    // The next scene holds the normal sprites alone.
    EXPECT_EQ(Px(g_pvsNext, 2, 2), Bgra(0, 0, 200, 255));
    EXPECT_EQ(particle.m_Particles[0].y, 0) << "the composition steps the particles";
}

TEST_F(Compose, WithoutBackgroundOrSpritesTheFillColourAndParticlesLast) {
    CreateSpriteSlots(3);
    g_crBackFill = 0x00332211;  // COLORREF: red 0x11
    Slot(2, 5, 5, Bgra(200, 0, 0, 255), 1);
    GrpImage& button = Button(Image32(30, 30, Bgra(0, 90, 0, 255)));  // three cells of 10 rows
    button.currentCell = 1;
    button.x = 3;
    overlay.m_nState = 2;
    overlay.m_nAlpha = 200;
    ParticlesOn();
    ComposeScene();
    EXPECT_EQ(Px(g_pvsScene, 2, 2), kParticle);                    // over the system sprite
    EXPECT_EQ(Px(g_pvsScene, 9, 9), kParticle);                    // over the button
    EXPECT_EQ(Px(g_pvsScene, 20, 5), Bgra(0, 90, 0, 255));         // the button, cell 0
    EXPECT_EQ(Px(g_pvsScene, 20, 10), Bgra(0x33, 0x22, 0x11, 0));  // the fill colour below it
    EXPECT_EQ(Px(g_pvsNext, 500, 500), Bgra(0x33, 0x22, 0x11, 0));
    EXPECT_EQ(button.currentCell, 0);                               // hover becomes normal
    EXPECT_EQ(overlay.m_nState, 0);                                 // a button switches the overlay off
    // The overlay was already off when the particles ran; they still ran, one step on.
    EXPECT_EQ(particle.m_Particles[0].y, 0);
}

TEST_F(Compose, EmptyTableAndHiddenButtons) {
    g_crBackFill = 0x000000FF;
    GrpImage& hidden = Button(Image32(30, 30, Bgra(0, 90, 0, 255)));
    hidden.currentCell = 3;
    GrpImage& unnamed = Button(Image32(30, 30, Bgra(0, 90, 0, 255)));
    unnamed.name[0] = 0;
    overlay.m_nState = 1;
    ComposeScene();
    EXPECT_EQ(Px(g_pvsScene, 5, 5), Bgra(0, 0, 255, 0));
    EXPECT_EQ(hidden.currentCell, 3);
    EXPECT_EQ(overlay.m_nState, 1);  // no button drawn, the overlay stays
}

TEST_F(Compose, NormalSpriteAfterSystemSpriteWarnsEachTime) {
    CreateSpriteSlots(6);
    Slot(3, 4, 4, Bgra(1, 1, 1, 255), 1);
    Slot(4, 4, 4, Bgra(0, 0, 77, 255), 0, 100, 100);
    // Slot 5 is unnamed and of layer 0: it is warned about as well.
    ComposeScene();
    ComposeScene();
    const auto boxes = services.boxes.Boxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].caption, "IXA");
    EXPECT_EQ(boxes[0].text,
              "スプライトナンバー 4 より後のスプライトで通常スプライトを使用しています。\n"
              "システムスプライトを指定してください。");
    EXPECT_NE(boxes[1].text.find(" 5 "), std::string::npos);
    EXPECT_EQ(boxes[0].flags, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    EXPECT_EQ(Px(g_pvsScene, 101, 101), Bgra(0, 0, 77, 255));  // drawn all the same
}

TEST_F(Compose, ScreenWaveRendersTheNextSceneInstead) {
    CreateSpriteSlots(1);
    g_apSprite[0]->operator=(Image24(kW, kH, Bgra(10, 10, 10, 255)));
    static int calls;
    calls = 0;
    VsWavePasses passes;
    passes.waveRows = [](CBuffer&, int, int) { ++calls; return 0; };
    VS_SetWavePasses(passes);
    Fill(g_pvsScene, Bgra(5, 5, 5, 5));
    VS_ScreenPassState() = 2;
    ComposeScene();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Px(g_pvsScene, 600, 600), Bgra(5, 5, 5, 5));  // no copy: the wave pass draws it
}

TEST_F(Compose, CaptionsAreOutlinedAndClippedAtEveryEdge) {
    platform::LOGFONT lf;
    lf.lfHeight = 16;
    lf.lfCharSet = platform::SHIFTJIS_CHARSET;
    CAntiFont::SetFont(lf);
    world.fill = 0x0000FF;             // red
    world.outline = 0x02000000 | 0xFF0000;  // blue, 2 pixels
    GrpImage button = Image32(60, 90, Bgra(0, 0, 0, 0));  // transparent cells
    button.x = 100;
    button.y = 100;
    GrpImage left = button, top = button, right = button, bottom = button;
    left.x = -10;
    top.y = -8;
    right.x = kW - 8;
    bottom.y = kH - 3;
    const std::string a = Sj("あ");
    for (const GrpImage* b : {&button, &left, &top, &right, &bottom}) Button(*b, a);
    ComposeScene();
    // Ink of the fill in the middle of the glyph, outline only around it.
    const int cx = 100 + 4 + 8, cy = 100 + 2 + 8;
    const uint32_t mid = Px(g_pvsScene, cx, cy);
    EXPECT_GT(mid >> 16 & 0xFF, 200u) << std::hex << mid;  // red
    bool blueEdge = false;
    for (int x = 100; x < 140; ++x)
        if ((Px(g_pvsScene, x, cy) & 0xFF) > 200) blueEdge = true;
    EXPECT_TRUE(blueEdge);
    // The captions reaching past the edges leave the screens intact (ASan watches) and draw
    // what lies inside: the left one shows ink at column 0.
    bool inkAtLeft = false;
    for (int y = 100; y < 130; ++y)
        if ((Px(g_pvsScene, 0, y) & 0xFFFFFF) != 0) inkAtLeft = true;
    EXPECT_TRUE(inkAtLeft);
}

// The composition draws its layers a band of rows at a time; each picture format, cell and blend
// mode, at places that cross the bands and the screen's edges, gives the pixels of drawing each
// layer whole in the composition's order.
TEST_F(Compose, BandsGiveThePixelsOfWholeLayers) {
    std::mt19937 rng(7);
    auto noise = [&](std::vector<uint8_t>& bytes) {
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    };
    struct Layer {
        int format, w, h, cellRowsMinus1, cell, blend, layer, x, y;
    };
    const Layer layers[] = {
        {ABM_RGB24, 1200, 700, 0, 0, BLEND_ALPHA, 0, 30, 17},         // a background that does not cover: cleared
        {ABM_RGBA32, 301, 500, 0, 0, BLEND_ALPHA, 0, -13, -45},       // odd width: the plain rule
        {ABM_RGBA32, 300, 3 * 150, 2, 2, BLEND_ALPHA, 0, 1000, 633},  // cell 2, past the bottom
        {ABM_RGBA32, 200, 97, 0, 0, BLEND_ADD, 0, 100, 31},
        {ABM_RGBA32, 200, 97, 0, 0, BLEND_SUB, 0, 180, 63},
        {ABM_RGBA32, 200, 97, 0, 0, BLEND_HALF, 0, 260, 95},
        {ABM_RGBA32, 200, 97, 0, 0, BLEND_BLACK, 0, 340, 127},
        {ABM_PAL8_ALPHA, 150, 2 * 90, 1, 1, BLEND_ALPHA, 0, 700, 1},
        {ABM_PAL8, 150, 2 * 90, 1, 0, BLEND_ALPHA, 0, 710, 300},
        {ABM_RGB24, 64, 64, 0, 0, BLEND_ADD, 0, 900, 64},             // not the background: copied
        {ABM_RGBA32, 1100, 180, 0, 0, BLEND_ALPHA, 1, 90, 520},       // system sprites
        {ABM_RGBA32, 400, 80, 0, 0, BLEND_ALPHA, 2, 440, 600},
    };
    const size_t count = std::size(layers);
    g_nWindowOpacity = 60;
    CreateSpriteSlots(static_cast<int>(count));
    for (size_t i = 0; i < count; ++i) {
        const Layer& l = layers[i];
        GrpImage& g = *g_apSprite[i];
        const bool indexed = l.format == ABM_PAL8 || l.format == ABM_PAL8_ALPHA;
        g = indexed ? Image8(l.w, l.h, l.format, 0, 0) : Image32(l.w, l.h, 0);
        g.format = static_cast<int8_t>(l.format);
        noise(g.pixels);
        noise(g.alpha);
        g.cellRowsMinus1 = static_cast<int8_t>(l.cellRowsMinus1);
        g.currentCell = static_cast<int8_t>(l.cell);
        g.blendMode = static_cast<int8_t>(l.blend);
        g.layer = static_cast<int8_t>(l.layer);
        g.x = static_cast<int16_t>(l.x);
        g.y = static_cast<int16_t>(l.y);
    }
    // Transparent and opaque runs in the first sprite, as characters have.
    std::vector<uint8_t>& runs = g_apSprite[1]->pixels;
    for (size_t i = 0; i < runs.size(); i += 4) {
        const size_t column = (i / 4) % 301;
        if (column < 200) runs[i + 3] = column < 100 ? 0 : 255;
    }

    for (const int flag : {1, 0}) {
        SCOPED_TRACE(::testing::Message() << "mmx " << flag);
        mmx = flag;
        Fill(g_pvsScene, Bgra(1, 2, 3, 4));
        Fill(g_pvsNext, Bgra(5, 6, 7, 8));
        for (size_t i = 0; i < count; ++i)
            if (layers[i].layer == 0) {
                GrpImage& g = *g_apSprite[i];
                DrawSprite(g, g.x, g.y, g_pvsScene, g.currentCell, g.cellRowsMinus1, 255, 1, 1);
            }
        for (size_t i = 0; i < count; ++i)
            if (layers[i].layer != 0) {
                GrpImage& g = *g_apSprite[i];
                DrawSprite(g, g.x, g.y, g_pvsScene, g.currentCell, g.cellRowsMinus1, 255, 1, 1);
            }
        const uint64_t wantNext = Hash(g_pvsNext), wantScene = Hash(g_pvsScene);
        Fill(g_pvsScene, Bgra(1, 2, 3, 4));
        Fill(g_pvsNext, Bgra(5, 6, 7, 8));
        ComposeScene();
        EXPECT_EQ(Hash(g_pvsNext), wantNext);
        EXPECT_EQ(Hash(g_pvsScene), wantScene);
    }
}

TEST_F(Compose, GoldenFrame) {
    mmx = 1;  // the production paths
    platform::LOGFONT lf;
    lf.lfHeight = 24;
    lf.lfCharSet = platform::SHIFTJIS_CHARSET;
    CAntiFont::SetFont(lf);
    CreateSpriteSlots(4);
    // Background: a gradient.
    GrpImage& bg = *g_apSprite[0];
    bg = Image24(kW, kH, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint32_t v = Bgra(x * 255 / kW, y * 255 / kH, 128, 255);
            std::memcpy(&bg.pixels[(static_cast<size_t>(y) * kW + x) * 4], &v, 4);
        }
    // A -8 palette sprite: a disc with a soft rim.
    GrpImage& pal = *g_apSprite[1];
    pal = Image8(200, 200, ABM_PAL8_ALPHA, 0, 0);
    std::strcpy(pal.name, "pal");
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            const int d2 = (x - 100) * (x - 100) + (y - 100) * (y - 100);
            const size_t i = static_cast<size_t>(y) * 200 + x;
            pal.pixels[i] = static_cast<uint8_t>((x + y) & 0xFF);
            pal.alpha[i] = d2 < 80 * 80 ? 255 : d2 < 100 * 100 ? static_cast<uint8_t>(255 - (d2 - 6400) * 255 / 3600) : 0;
        }
    pal.x = 100;
    pal.y = 200;
    // A soft 32-bit sprite: alpha ramps across.
    GrpImage& soft = *g_apSprite[2];
    soft = Image32(300, 400, 0);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 300; ++x) {
            const uint32_t v = Bgra(40, 200, 240, x * 255 / 299);
            std::memcpy(&soft.pixels[(static_cast<size_t>(y) * 300 + x) * 4], &v, 4);
        }
    soft.x = 500;
    soft.y = 150;
    // A system sprite at the window opacity.
    GrpImage& sys = *g_apSprite[3];
    sys = Image32(400, 80, Bgra(30, 30, 30, 255));
    sys.layer = 2;
    sys.x = 440;
    sys.y = 600;
    g_nWindowOpacity = 60;
    // A button with an outlined caption.
    GrpImage& button = Button(Image32(160, 120, Bgra(200, 120, 60, 230)), Sj("はじめる"));
    button.x = 1000;
    button.y = 40;
    world.fill = 0xFFFFFF;
    world.outline = 0x02000000 | 0x402000;
    ComposeScene();
    const uint64_t hash = Hash(g_pvsScene);
    constexpr uint64_t kGolden = 4217028017208776961ull;
    EXPECT_EQ(hash, kGolden) << "frame written to " << DumpPng(g_pvsScene, "ixa-compose-golden");
}

}  // namespace
