// The blocking loops of "anmnum" and "raster": they run the display update on the clock until
// the animation reaches a seamless frame or the wave settles, with their pass limits.
#include <gtest/gtest.h>

#include <functional>

#include "central/CentralFlags.h"
#include "story/present/sprite/SpriteCommandFixture.h"
#include "graphics/engine/SpriteSlots.h"

using namespace sprite_test;

namespace {

// The story screen's display update, as the loops see it.
struct Display : IStoryScreenHandlers {
    int updates = 0;
    std::function<void()> onUpdate;
    void UpdateDisplay() override {
        ++updates;
        if (onUpdate) onUpdate();
    }
};

class SpriteCommandWaitTest : public SpriteWorld {
protected:
    void SetUp() override {
        SpriteWorld::SetUp();
        AppSeams seams;
        seams.story = &display;
        SetAppSeams(seams);
    }
    // Slot 1 as a strip of 6 frames with the sequences {0, 1, 2, 3} and the given second one.
    GrpImage& Strip(std::vector<uint16_t> second) {
        Run("spr", "(2)");
        GrpImage& s = *g_apSprite[1];
        std::strcpy(s.name, "anim");
        s.format = 1;
        s.frameCount = 6;
        s.sequenceCount = 2;
        const auto table = tools::EncodeSequenceTable({{0, {0, 1, 2, 3}}, {0, std::move(second)}});
        s.sequenceTable.resize(table.size());
        std::memcpy(s.sequenceTable.data(), table.data(), table.size());
        // Each display update moves the animation one step on.
        display.onUpdate = [&s] { s.step = static_cast<uint16_t>((s.step + 1) % 4); };
        return s;
    }
    Display display;
};

TEST_F(SpriteCommandWaitTest, AnmnumWaitsForTheFirstFrameOfTheNewSequence) {
    GrpImage& s = Strip({2, 5});
    Run("anmnum", "(1, 1)");
    EXPECT_EQ(display.updates, 2) << "frames 0 and 1 pass, frame 2 is seamless";
    EXPECT_EQ(s.currentSequence, 1);
    EXPECT_EQ(s.step, 0);
}

TEST_F(SpriteCommandWaitTest, AnmnumSwitchesAtOnceWhileSkippingOrAfterASceneChange) {
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant);
        GrpImage& s = Strip({2, 5});
        display.updates = 0;
        g_nSkipState = variant == 0 ? SKIP_MODE : SKIP_NORMAL;
        g_CentralFlags.m_bSceneChanged = variant == 1 ? 1 : 0;
        Run("anmnum", "(1, 1)");
        EXPECT_EQ(display.updates, 0);
        EXPECT_EQ(s.currentSequence, 1);
    }
    g_CentralFlags.m_bSceneChanged = 0;
}

TEST_F(SpriteCommandWaitTest, AnmnumGivesUpAfterItsPassLimitAndClampsTheSequence) {
    GrpImage& s = Strip({5});
    const uint32_t start = services.clock.NowMs();
    Run("anmnum", "(1, 9)");  // clamped to sequence 1
    EXPECT_EQ(display.updates, 150);
    EXPECT_GE(services.clock.NowMs() - start, 150u * 64u) << "one pass every 64 ms";
    EXPECT_EQ(s.currentSequence, 1);

    // The current sequence: nothing happens.
    s.step = 3;
    display.updates = 0;
    Run("anmnum", "(1, 1)");
    EXPECT_EQ(display.updates, 0);
    EXPECT_EQ(s.step, 3);
}

TEST_F(SpriteCommandWaitTest, RasterZeroWaitsForTheWaveToSettle) {
    static int resets = 0;
    resets = 0;
    struct Wave final : IScreenWaveSeams {
        void ResetWaveOffsets() override { ++resets; }
    };
    static Wave wave;
    GraphicsSeams seams = GetGraphicsSeams();
    seams.screenWave = &wave;
    SetGraphicsSeams(seams);
    Run("spr", "(1)");
    std::strcpy(g_apSprite[0]->name, "bg");
    display.onUpdate = [this] {
        if (display.updates == 3) VS_ScreenPassState() = 0;
    };
    Run("raster", "(1)");
    EXPECT_EQ(VS_ScreenPassState(), 1);
    EXPECT_EQ(CentralScreenPassKind(), 0);
    Run("raster", "(0)");
    EXPECT_EQ(display.updates, 3);
    EXPECT_EQ(VS_ScreenPassState(), 0);
    EXPECT_EQ(resets, 0);

    // Skipping resets the offsets first and still lets the wave run out.
    display.updates = 0;
    g_nSkipState = SKIP_CTRL;
    Run("raster", "(0)");
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(display.updates, 3);

    // A wave that never settles: 150 frames.
    g_nSkipState = SKIP_NORMAL;
    display.updates = 0;
    display.onUpdate = nullptr;
    Run("raster", "(0)");
    EXPECT_EQ(display.updates, 150);
    EXPECT_EQ(VS_ScreenPassState(), 3);

    // Without a background the offsets are reset and nothing waits.
    g_apSprite[0]->name[0] = '\0';
    display.updates = 0;
    Run("raster", "(0)");
    EXPECT_EQ(display.updates, 0);
    EXPECT_EQ(resets, 2);
}

}  // namespace
