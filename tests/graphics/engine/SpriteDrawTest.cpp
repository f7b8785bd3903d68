// Sprite cells by format and blend mode, cells and clipping, layer routing and the background rule.
#include <gtest/gtest.h>

#include "graphics/engine/ComposeTestSupport.h"
#include "graphics/engine/DrawSprite.h"
#include "graphics/engine/DrawSpriteCell.h"

using namespace compose_test;

namespace {

// Adds nothing to the scene fixture except a suite name of its own.
class SpriteDraw : public SceneFixture {};

// One row of the blend table: the sprite's settings, the two possible sources of its level, and
// the exact screen pixel expected.
struct BlendCase {
    const char* what;
    int blendMode;
    int layer;
    // Matters for layer 2 only, where it replaces the caller's level: 50 percent gives the same
    // pixel as level 127.
    int opacity;  // window opacity in percent
    // Layer 2 ignores it: with level 3 and an opacity of 100 the sprite is still drawn at full
    // strength.
    int alpha;    // the caller's level
    uint32_t want;
};

// For "0 at 128" the sprite's alpha becomes 128 * 128 / 255 = 64, and blue is (200 * 64 + 100 *
// 192) / 256 = 125. Modes 1 to 4 keep the screen's alpha of 50, while the others store the scaled
// sprite alpha. Adding and subtracting clamp: blue 100 + 200 becomes 255 and 100 - 200 becomes 0.
TEST_F(SpriteDraw, BlendModesOverFixedPixels) {
    // Screen pixel (B 100, G 150, R 200, A 50) under a one-pixel sprite (200, 50, 0, A 128);
    // width 1 keeps every blit on its plain path.
    const BlendCase cases[] = {
        {"0 at 255", 0, 0, 100, 255, Bgra(150, 100, 100, 128)},
        {"0 at 128", 0, 0, 100, 128, Bgra(125, 125, 150, 64)},
        {"1 additive", 1, 0, 100, 255, Bgra(255, 200, 200, 50)},
        {"2 black", 2, 0, 100, 255, Bgra(50, 75, 100, 50)},
        {"3 white", 3, 0, 100, 255, Bgra(177, 202, 227, 50)},
        {"4 subtractive", 4, 0, 100, 255, Bgra(0, 100, 200, 50)},
        {"5 level 127", 5, 0, 100, 255, Bgra(124, 125, 150, 63)},
        {"7 as 0", 7, 0, 100, 128, Bgra(125, 125, 150, 64)},
        {"-3 as 0", -3, 0, 100, 255, Bgra(150, 100, 100, 128)},
        {"layer 2 at opacity 50", 0, 2, 50, 255, Bgra(124, 125, 150, 63)},
        {"layer 2 at opacity 100", 7, 2, 100, 3, Bgra(150, 100, 100, 128)},
        {"layer 1 keeps the alpha", 0, 1, 50, 128, Bgra(125, 125, 150, 64)},
    };
    for (const BlendCase& c : cases) {
        // The previous case has changed this pixel, so it is repainted each time.
        SetPx(g_pvsScreen, 10, 10, Bgra(100, 150, 200, 50));
        GrpImage image = Image32(1, 1, Bgra(200, 50, 0, 128));
        image.blendMode = static_cast<int8_t>(c.blendMode);
        image.layer = static_cast<int8_t>(c.layer);
        g_nWindowOpacity = c.opacity;
        // After the target come the cell, the number of cell rows minus one, the level and the
        // redirect flag, here switched off.
        DrawSprite(image, 10, 10, g_pvsScreen, 0, 0, c.alpha, 0, 0);
        EXPECT_EQ(Px(g_pvsScreen, 10, 10), c.want) << c.what;
    }
}

// A blend divided by 256 would give 255 * 255 / 256 = 254 over black, so full white has to be
// exact. The sprite's own colour must not matter, and the screen keeps its alpha of 77.
TEST_F(SpriteDraw, WhiteSilhouetteAtFullAlphaIsExactlyWhite) {
    Fill(g_pvsScreen, Bgra(0, 0, 0, 77));
    GrpImage image = Image32(6, 3, Bgra(9, 9, 9, 255));
    // Row 1 starts after 6 pixels of 4 bytes. Its alpha of 0 must leave the screen untouched
    // instead of painting white.
    std::memset(&image.pixels[4 * 6], 0, 4 * 6);  // row 1 fully transparent
    image.blendMode = 3;
    DrawSprite(image, 0, 0, g_pvsScreen, 0, 0, 255, 0, 0);
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(Px(g_pvsScreen, x, 0), Bgra(255, 255, 255, 77));
        EXPECT_EQ(Px(g_pvsScreen, x, 1), Bgra(0, 0, 0, 77));
    }
}

TEST_F(SpriteDraw, PaletteSpriteThroughMulDivRows) {
    Fill(g_pvsScreen, Bgra(40, 80, 120, 99));
    GrpImage image = Image8(4, 1, ABM_PAL8_ALPHA, 200, 128);
    image.alpha[1] = 0;
    image.alpha[2] = 255;
    image.pixels[3] = 0;  // index 0 is a colour like any other in format -8
    image.alpha[3] = 255;
    // The low level of 17 has no effect on format -8: the pixel with alpha 255 still comes out as
    // its full palette colour.
    DrawSprite(image, 0, 0, g_pvsScreen, 0, 0, 17, 0, 0);
    // Each product is truncated before the sum, so the order matters. For blue, 128 * 200 / 255 =
    // 100 and 127 * 40 / 255 = 19 give 119.
    auto mix = [](int p, int d) { return 128 * p / 255 + 127 * d / 255; };
    EXPECT_EQ(Px(g_pvsScreen, 0, 0), Bgra(mix(200, 40), mix(55, 80), mix(100, 120), 0));
    EXPECT_EQ(Px(g_pvsScreen, 1, 0), Bgra(40, 80, 120, 99));
    EXPECT_EQ(Px(g_pvsScreen, 2, 0), PaletteColour(200));
    EXPECT_EQ(Px(g_pvsScreen, 3, 0), PaletteColour(0));

    // Format 8: index 0 is transparent.
    GrpImage eight = Image8(2, 1, ABM_PAL8, 7, 0);
    eight.pixels[1] = 0;
    DrawSprite(eight, 0, 1, g_pvsScreen, 0, 0, 255, 0, 0);
    EXPECT_EQ(Px(g_pvsScreen, 0, 1), PaletteColour(7));
    EXPECT_EQ(Px(g_pvsScreen, 1, 1), Bgra(40, 80, 120, 99));
}

// Cell c of a three-cell picture: row r of the block holds index (or colour) 10 + r.
GrpImage ThreeCells(int format) {
    GrpImage image = format == ABM_PAL8 || format == ABM_PAL8_ALPHA ? Image8(3, 9, format, 0, 255)
                                                                    : Image32(3, 9, 0);
    // Image32 also serves for the 24-bit case, since both formats keep four bytes per pixel, so
    // the format is set afterwards.
    image.format = static_cast<int8_t>(format);
    for (int r = 0; r < 9; ++r)
        for (int x = 0; x < 3; ++x) {
            if (image.format == ABM_PAL8 || image.format == ABM_PAL8_ALPHA)
                image.pixels[static_cast<size_t>(r) * 3 + x] = static_cast<uint8_t>(10 + r);
            else {
                // The alpha byte is forced to 255 so that the 32-bit variant is drawn opaque.
                const uint32_t v = PaletteColour(10 + r) | 0xFF000000u;
                std::memcpy(&image.pixels[(static_cast<size_t>(r) * 3 + x) * 4], &v, 4);
            }
        }
    return image;
}

TEST_F(SpriteDraw, CellsStartWholeCellHeightsDownForEveryFormat) {
    for (int format : {ABM_PAL8_ALPHA, ABM_PAL8, ABM_RGB24, ABM_RGBA32}) {
        Fill(g_pvsScreen, 0);
        GrpImage image = ThreeCells(format);
        // Cell 2 of three cell rows: 9 picture rows / 3 = 3 rows per cell, so the cell starts at
        // row 6 and its first index is 16.
        DrawSprite(image, 100, 50, g_pvsScreen, 2, 2, 255, 0, 0);
        for (int r = 0; r < 3; ++r) {
            uint32_t got = Px(g_pvsScreen, 101, 50 + r);
            // The four-byte formats may leave an alpha value on the screen, so only the colour is
            // compared.
            if (format == ABM_RGB24 || format == ABM_RGBA32) got &= 0xFFFFFF;
            EXPECT_EQ(got, PaletteColour(16 + r)) << "format " << format << " row " << r;
        }
        // The row under the cell must stay empty, which shows that drawing stops at the cell's
        // height.
        EXPECT_EQ(Px(g_pvsScreen, 101, 53), 0u) << "format " << format;
    }
}

TEST_F(SpriteDraw, CellsAndRowCountsThePictureDoesNotHoldDrawNothing) {
    struct Bad {
        int cell, rowsMinus1;
    };
    // The pairs cover a row count of zero (-1), a cell just past the last one, a negative cell, a
    // far negative count, and 21 cell rows in 9 picture rows, which leaves a cell height of 0.
    for (int format : {ABM_PAL8_ALPHA, ABM_PAL8, ABM_RGB24, ABM_RGBA32})
        for (Bad b : {Bad{0, -1}, Bad{3, 2}, Bad{-1, 2}, Bad{0, -128}, Bad{0, 20}}) {
            Fill(g_pvsScreen, 0);
            GrpImage image = ThreeCells(format);
            DrawSprite(image, 0, 0, g_pvsScreen, b.cell, b.rowsMinus1, 255, 0, 0);
            // Nothing draws on the previous screen here, so it serves as the blank reference for
            // the whole surface.
            EXPECT_EQ(Hash(g_pvsScreen), Hash(g_pvsPrev)) << format << " cell " << b.cell << " rows " << b.rowsMinus1;
        }
    // A pixel block shorter than its header says (a damaged record) is not read past.
    GrpImage shortBlock = Image32(3, 4, Bgra(1, 2, 3, 255));
    // A row takes 3 * 4 = 12 bytes, so the 24 bytes left hold two of the four rows. Row 1 must
    // still be drawn and row 2 must not.
    shortBlock.pixels.resize(3 * 4 * 2);
    DrawSprite(shortBlock, 0, 0, g_pvsScreen, 0, 0, 255, 0, 0);
    EXPECT_EQ(Px(g_pvsScreen, 0, 1), Bgra(1, 2, 3, 255));
    EXPECT_EQ(Px(g_pvsScreen, 0, 2), 0u);
    GrpImage shortEight = Image8(4, 4, ABM_PAL8_ALPHA, 5, 255);
    // Three alpha values do not cover even the first row of four pixels, so nothing at all is
    // drawn.
    shortEight.alpha.resize(3);
    DrawSprite(shortEight, 0, 10, g_pvsScreen, 0, 0, 255, 0, 0);
    EXPECT_EQ(Px(g_pvsScreen, 0, 10), 0u);
}

TEST_F(SpriteDraw, ClippedOnAllFourEdges) {
    mmx = 0;  // exact copies of opaque pixels (the two-pixel path moves them by its halved weight)
    for (int format : {ABM_PAL8_ALPHA, ABM_PAL8, ABM_RGB24, ABM_RGBA32}) {
        Fill(g_pvsScreen, 0);
        GrpImage image = ThreeCells(format);  // 3 x 9, one cell
        // Cut on the left and the top: column 1, row 5 lands at (0, 0).
        DrawSprite(image, -1, -5, g_pvsScreen, 0, 0, 255, 0, 0);
        EXPECT_EQ(Px(g_pvsScreen, 0, 0) & 0xFFFFFF, PaletteColour(15)) << format;
        // Two of the three columns remain visible, so column 2 of the screen stays empty.
        EXPECT_EQ(Px(g_pvsScreen, 2, 0), 0u) << format;
        // Cut on the right and the bottom.
        DrawSprite(image, kW - 1, kH - 2, g_pvsScreen, 0, 0, 255, 0, 0);
        // Only column 0 with rows 0 and 1 fits on the screen, so the last screen pixel shows row
        // 1, colour 11.
        EXPECT_EQ(Px(g_pvsScreen, kW - 1, kH - 1) & 0xFFFFFF, PaletteColour(11)) << format;
        // Entirely outside.
        DrawSprite(image, -3, 0, g_pvsScreen, 0, 0, 255, 0, 0);
        DrawSprite(image, 0, kH, g_pvsScreen, 0, 0, 255, 0, 0);
    }
    // A multi-cell format-8 picture at x = -10 shows columns 10.. of the same cell.
    Fill(g_pvsScreen, 0);
    GrpImage wide = Image8(20, 4, ABM_PAL8, 0, 0);
    // Values run from 1 to 80, each used once, so a pixel names its source exactly and none is the
    // transparent index 0.
    for (int r = 0; r < 4; ++r)
        for (int x = 0; x < 20; ++x) wide.pixels[static_cast<size_t>(r) * 20 + x] = static_cast<uint8_t>(1 + x + 20 * r);
    // Cell 1 of two starts at row 2. With ten columns cut off, the first pixel is column 10 of row
    // 2: 1 + 10 + 40 = 51.
    DrawSprite(wide, -10, 0, g_pvsScreen, 1, 1, 255, 0, 0);
    EXPECT_EQ(Px(g_pvsScreen, 0, 0), PaletteColour(1 + 10 + 40));
    EXPECT_EQ(Px(g_pvsScreen, 9, 1), PaletteColour(1 + 19 + 60));
    EXPECT_EQ(Px(g_pvsScreen, 10, 0), 0u);
}

TEST_F(SpriteDraw, LayerRouting) {
    struct Route {
        int layer, redirect;
        // The address of the global is stored, so the screen is looked up when the case runs.
        VirtualScreen** lands;
    };
    for (Route r : {Route{0, 1, &g_pvsNext}, Route{0, 0, &g_pvsScene}, Route{1, 1, &g_pvsScene},
                    Route{2, 1, &g_pvsScene}}) {
        Fill(g_pvsScene, 0);
        Fill(g_pvsNext, 0);
        GrpImage image = Image32(1, 1, Bgra(1, 2, 3, 255));
        image.layer = static_cast<int8_t>(r.layer);
        // Layer 2 takes its level from the window opacity, so full opacity is needed for an exact
        // colour there.
        g_nWindowOpacity = 100;
        // The scene is always the target passed in. Only layer 0 with the redirect flag set lands
        // in the next scene instead.
        DrawSprite(image, 5, 5, g_pvsScene, 0, 0, 255, r.redirect, 1);
        EXPECT_EQ(Px(*r.lands, 5, 5), Bgra(1, 2, 3, 255)) << r.layer << "/" << r.redirect;
        VirtualScreen* other = *r.lands == g_pvsNext ? g_pvsScene : g_pvsNext;
        EXPECT_EQ(Px(other, 5, 5), 0u) << r.layer << "/" << r.redirect;
    }
}

class Background : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        CreateSpriteSlots(2);
        GrpImage& bg = *g_apSprite[0];
        // This replaces the whole record, so the name that marks it as the background has to be
        // set afterwards.
        bg = Image24(kW, kH, Bgra(10, 20, 30, 255));
        std::strcpy(bg.name, "bg");
        // The value 99 occurs neither in the picture nor in a cleared screen, so leftovers of the
        // old contents are recognisable.
        Fill(g_pvsNext, Bgra(99, 99, 99, 99));
    }
    void Draw(int x, int alpha) {
        GrpImage& bg = *g_apSprite[0];
        bg.x = static_cast<int16_t>(x);
        // The scene is passed, but with the redirect flag set the picture is drawn into the next
        // scene, where the tests look.
        DrawSprite(bg, bg.x, 0, g_pvsScene, 0, 0, alpha, 1, 1);
    }
};

TEST_F(Background, CoveringPictureIsCopiedAndCarriedIntoTheScene) {
    Draw(0, 255);
    EXPECT_EQ(Px(g_pvsNext, 0, 0), Bgra(10, 20, 30, 255));
    EXPECT_EQ(Px(g_pvsNext, kW - 1, kH - 1), Bgra(10, 20, 30, 255));
    EXPECT_EQ(Hash(g_pvsScene), Hash(g_pvsNext));  // the last normal sprite copies the next scene over
}

TEST_F(Background, UncoveredColumnIsBlack) {
    Draw(1, 255);
    // Moving the picture one column right bares column 0. It must read 0 and not the 99 filled in
    // before, from the top row to the bottom.
    EXPECT_EQ(Px(g_pvsNext, 0, 0), 0u);
    EXPECT_EQ(Px(g_pvsNext, 0, kH - 1), 0u);
    EXPECT_EQ(Px(g_pvsNext, 1, 0), Bgra(10, 20, 30, 255));
}

TEST_F(Background, AdditiveOrFadedBackgroundStartsFromBlack) {
    g_apSprite[0]->blendMode = BLEND_ADD;
    Draw(0, 255);
    EXPECT_EQ(Px(g_pvsNext, 7, 7) & 0xFFFFFF, Bgra(10, 20, 30, 0));  // added onto black: as a copy
    // The slot keeps its settings between draws, so the blend mode is put back before the fading
    // case.
    g_apSprite[0]->blendMode = 0;
    Fill(g_pvsNext, Bgra(99, 99, 99, 99));
    Draw(0, 128);
    // Half of (10, 20, 30) over black is (5, 10, 15). Over the old 99s, blue would have been about
    // 54.
    EXPECT_EQ(Px(g_pvsNext, 7, 7), Bgra(5, 10, 15, 0));  // faded from black
    // Not the background: no clear, whatever the blend mode.
    GrpImage other = Image24(kW, kH, Bgra(1, 1, 1, 255));
    std::strcpy(other.name, "x");
    other.blendMode = BLEND_ADD;
    Fill(g_pvsNext, Bgra(99, 99, 99, 99));
    DrawSprite(other, 0, 0, g_pvsNext, 0, 0, 255, 0, 0);
    EXPECT_EQ(Px(g_pvsNext, 7, 7), Bgra(1, 1, 1, 255));
}

TEST_F(Background, StripBackgroundClearsOnlyWhenNotCovering) {
    // A one-frame strip of the background's own pixels: what shows beside it or under an
    // additive draw tells whether the target was cleared first.
    GrpImage& bg = *g_apSprite[0];
    // Changing the record in place keeps the pixels and the name "bg", so the background rule
    // still applies to the strip.
    bg.format = ABM_STRIP1;
    bg.frameCount = 1;
    bg.sequenceCount = 1;
    bg.sequenceTable = {0, 0, 1, 0, 0, 0};
    struct Case {
        // probeX is the column read on row 360: 640 lies inside the picture, while 0 is the column
        // left bare when x is 1.
        int x, blendMode, probeX;
        uint32_t want;
    };
    for (Case c : {Case{0, 0, 640, Bgra(10, 20, 30, 255)}, Case{1, 0, 0, 0u}, Case{1, 5, 0, 0u},
                   Case{0, 1, 640, Bgra(10, 20, 30, 255)}}) {
        Fill(g_pvsNext, Bgra(99, 99, 99, 99));
        bg.blendMode = static_cast<int8_t>(c.blendMode);
        DrawSprite(bg, c.x, 0, g_pvsScene, 0, 0, 255, 1, 1);
        EXPECT_EQ(Px(g_pvsNext, c.probeX, 360), c.want) << c.x << "/" << c.blendMode;
    }
}

}  // namespace
