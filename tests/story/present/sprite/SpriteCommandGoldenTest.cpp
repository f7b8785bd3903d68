// Golden frames: scripts of bgon, chon and choff composed through the real loader and scene
// composition. Spot pixels say what each frame must show; the hash pins the whole frame.
#include <gtest/gtest.h>

#include <cstdio>

#include "story/present/sprite/SpriteCommandFixture.h"
#include "graphics/engine/ComposeScene.h"

using namespace sprite_test;
using compose_test::Hash;
using compose_test::Px;

namespace {

// A 200x300 32-bit sprite: opaque red, its right half at alpha 128.
std::vector<std::byte> HalfTransparentSprite() {
    // The buffer holds four bytes a pixel, in blue, green, red, alpha order, rows from the top.
    std::vector<uint8_t> px(static_cast<size_t>(200) * 300 * 4);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 200; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * 200 + x) * 4];
            p[0] = 0;
            p[1] = 0;
            p[2] = 255;
            // Columns 0..99 are opaque and 100..199 half transparent. Drawn from x 540, the seam
            // falls at screen x 640, so the probe at 560 reads column 20 and the one at 700 reads
            // column 160.
            p[3] = x < 100 ? 255 : 128;
        }
    return tools::EncodeAbm32(200, 300, px);
}

uint32_t Background(int x, int y) { return PatternPixel(x, y); }

class SpriteCommandGoldenTest : public SpriteWorld {
protected:
    // Composes the scene itself, so the hash covers the sprite records as they stand at the call.
    // On a mismatch it first prints the new hash and dumps the frame as a PNG, then fails the
    // expectation.
    void Frame(const char* name, uint64_t golden) {
        ComposeScene();
        const uint64_t h = Hash(g_pvsScene);
        if (h != golden) {
            std::printf("frame %s: hash 0x%016llxull, written to %s\n", name, static_cast<unsigned long long>(h),
                        compose_test::DumpPng(g_pvsScene, std::string("golden_") + name).c_str());
        }
        EXPECT_EQ(h, golden) << name;
    }
};

TEST_F(SpriteCommandGoldenTest, BackgroundThenSpritesOnAndOff) {
    services.files.AddFile("GRP/room.bmp", PatternBackground());
    services.files.AddFile("GRP/girl.abm", HalfTransparentSprite());
    services.files.AddFile("GRP/box.bmp", SolidBmp(100, 100, Bgra(0, 200, 0, 255)));
    Run("spr", "(4)");
    Run("fill", "(0, 0, 255)");
    ComposeScene();
    EXPECT_EQ(Px(g_pvsScene, 640, 360), Bgra(255, 0, 0, 0)) << "no background: the fill colour";

    Run("bgon", "(\"room\", 0, 0)");
    ComposeScene();
    // The pattern pixel carries alpha 0, while a drawn background leaves alpha 255 in the scene,
    // hence the OR.
    EXPECT_EQ(Px(g_pvsScene, 300, 500), Background(300, 500) | 0xFF000000u);
    Frame("bgon", 0x8a6484a0af8ed783ull);

    // Slot 1 centred (anchor 1): x 540..739, y 100..399; slot 2 at LEFT: x 320..419.
    Run("ch", "(1, 6, 1)");
    // "ch" has to set the anchor before this, because "chon" applies it while placing: 640 less
    // half of 200 gives 540.
    Run("chon", "(1, \"girl\", " + std::to_string(kSpriteCenter) + ", 100, 0, 0)");
    Run("chon", "(2, \"box\", " + std::to_string(kSpriteLeft) + ", 600, 0, 0)");
    ComposeScene();
    EXPECT_EQ(g_apSprite[1]->x, 540);
    EXPECT_EQ(Px(g_pvsScene, 560, 200) & 0xFFFFFFu, 0xFF0000u) << "opaque half of the sprite";
    const uint32_t half = Px(g_pvsScene, 700, 200);
    const uint32_t under = Background(700, 200);
    // At (700, 200) the pattern's red is 116, so alpha 128 should bring it to roughly 185. Only
    // the direction is checked here; the hash pins the exact value.
    EXPECT_GT((half >> 16) & 0xFF, (under >> 16) & 0xFF) << "the half-transparent half blends towards red";
    EXPECT_EQ(Px(g_pvsScene, 500, 200) & 0xFFFFFFu, Background(500, 200)) << "left of the sprite";
    EXPECT_EQ(Px(g_pvsScene, 330, 650) & 0xFFFFFFu, 0x00C800u) << "the box";
    Frame("chon", 0x4c0995fac938f2ffull);

    Run("choff", "(1)");
    ComposeScene();
    EXPECT_EQ(Px(g_pvsScene, 560, 200) & 0xFFFFFFu, Background(560, 200));
    EXPECT_EQ(Px(g_pvsScene, 330, 650) & 0xFFFFFFu, 0x00C800u) << "the other sprite stays";
    Frame("choff", 0xafd4580aa3fdb513ull);

    // The fill was blue at the start, but "bgon" set it to 0, so an empty scene is now black.
    Run("choff", "(-1)");
    Run("bgoff");
    ComposeScene();
    EXPECT_EQ(Px(g_pvsScene, 330, 650), Bgra(0, 0, 0, 0)) << "fill 0 after bgon";
}

}  // namespace
