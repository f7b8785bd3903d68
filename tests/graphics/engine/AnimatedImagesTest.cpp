// Strips and part pictures: frames by step, blend over the base, clipping, the blink, the
// voice-synchronised parts and the colour filters of every frame.
#include <gtest/gtest.h>

#include "ImageEncode.h"
#include "graphics/engine/ComposeTestSupport.h"
#include "graphics/engine/AnimatedImages.h"
#include "graphics/engine/DrawSprite.h"
#include "graphics/engine/DrawSpriteCell.h"

using namespace compose_test;

namespace {

std::vector<uint8_t> Table(const std::vector<tools::SequenceSpec>& sequences) {
    const auto bytes = tools::EncodeSequenceTable(sequences);
    return {reinterpret_cast<const uint8_t*>(bytes.data()), reinterpret_cast<const uint8_t*>(bytes.data()) + bytes.size()};
}

void Put(std::vector<uint8_t>& pixels, size_t at, uint32_t v) { std::memcpy(&pixels[4 * at], &v, 4); }

// A strip of frames w x h, frame k filled with colours[k].
GrpImage Strip(int format, int w, int h, const std::vector<uint32_t>& colours,
               const std::vector<tools::SequenceSpec>& sequences) {
    GrpImage g;
    g.format = static_cast<int8_t>(format);
    g.width = static_cast<int16_t>(w);
    g.height = static_cast<int16_t>(h);
    g.frameCount = static_cast<uint16_t>(colours.size());
    g.sequenceCount = static_cast<uint16_t>(sequences.size());
    g.sequenceTable = Table(sequences);
    const size_t frame = static_cast<size_t>(w) * h;
    g.pixels.resize(frame * colours.size() * 4);
    for (size_t k = 0; k < colours.size(); ++k)
        for (size_t i = 0; i < frame; ++i) Put(g.pixels, k * frame + i, colours[k]);
    std::strcpy(g.name, "strip");
    return g;
}

// The plain (one-pixel) path of the blits, so that opaque pixels copy exactly.
class AnimatedImages : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        mmx = 0;
    }
};

TEST_F(AnimatedImages, StripStepsThroughItsSequenceOncePerDraw) {
    const uint32_t c[3] = {Bgra(10, 0, 0, 255), Bgra(20, 0, 0, 255), Bgra(30, 0, 0, 255)};
    GrpImage g = Strip(ABM_STRIP3, 2, 2, {c[0], c[1], c[2]}, {{0, {0}}, {0, {2, 1, 0}}});
    g.currentSequence = 1;
    const uint32_t want[] = {c[2], c[1], c[0], c[2], c[1], c[0], c[2]};
    for (uint32_t w : want) {
        DrawSprite(g, 5, 5, g_pvsScreen, 0, 0, 255, 0, 0);
        EXPECT_EQ(Px(g_pvsScreen, 5, 5), w);
    }
    EXPECT_EQ(SequenceLength(g, 1), 3);
    EXPECT_EQ(SequenceLength(g, 2), 0);

    // A sequence the picture does not have (from a save, say) shows frame 0 and stands still.
    g.currentSequence = 7;
    g.step = 4;
    DrawSprite(g, 5, 5, g_pvsScreen, 0, 0, 255, 0, 0);
    EXPECT_EQ(Px(g_pvsScreen, 5, 5), c[0]);
    EXPECT_EQ(g.step, 0);
    // A table cut short and pixels too small for the frame draw nothing.
    g.currentSequence = 1;
    g.sequenceTable.resize(7);
    Fill(g_pvsScreen, 0);
    DrawSprite(g, 5, 5, g_pvsScreen, 0, 0, 255, 0, 0);
    EXPECT_EQ(Px(g_pvsScreen, 5, 5), c[0]);
    g.sequenceTable = Table({{0, {0}}, {0, {2}}});
    g.pixels.resize(4 * 4 * 2);
    Fill(g_pvsScreen, 0);
    DrawSprite(g, 5, 5, g_pvsScreen, 0, 0, 255, 0, 0);
    EXPECT_EQ(Px(g_pvsScreen, 5, 5), 0u);
}

TEST_F(AnimatedImages, Format1FrameIsBlendedOverTheBaseReplacingTheTarget) {
    // Frame 1: column 0 transparent, column 1 opaque, column 2 half.
    GrpImage g = Strip(ABM_STRIP1, 4, 1, {Bgra(100, 100, 100, 255), 0}, {{0, {1}}});
    Put(g.pixels, 4 + 1, Bgra(200, 0, 50, 255));
    Put(g.pixels, 4 + 2, Bgra(200, 0, 50, 128));
    for (int pairs : {0, 1}) {
        mmx = pairs;
        Fill(g_pvsScreen, Bgra(7, 7, 7, 7));
        g.blendMode = 0;
        DrawSprite(g, 0, 0, g_pvsScreen, 0, 0, 40, 0, 0);  // the caller's alpha is not used
        EXPECT_EQ(Px(g_pvsScreen, 0, 0), pairs ? Bgra(100, 100, 100, 255) : Bgra(100, 100, 100, 0)) << pairs;
        EXPECT_EQ(Px(g_pvsScreen, 1, 0), Bgra(199, 0, 50, 255)) << pairs;
        EXPECT_EQ(Px(g_pvsScreen, 2, 0), pairs ? Bgra(150, 50, 75, 191) : Bgra(150, 50, 75, 128)) << pairs;
        EXPECT_EQ(Px(g_pvsScreen, 4, 0), Bgra(7, 7, 7, 7));
    }
    // Blend 2: the black shape of frame 0, whatever the frame.
    mmx = 0;
    Fill(g_pvsScreen, Bgra(7, 7, 7, 7));
    g.blendMode = BLEND_BLACK;
    DrawSprite(g, 0, 0, g_pvsScreen, 0, 0, 255, 0, 0);
    EXPECT_EQ(Px(g_pvsScreen, 0, 0), Bgra(0, 0, 0, 7));
    EXPECT_EQ(Px(g_pvsScreen, 3, 0), Bgra(0, 0, 0, 7));
}

TEST_F(AnimatedImages, StripClippedAtTheLeftShowsItsRightColumns) {
    GrpImage g = Strip(ABM_STRIP3, 100, 2, {0}, {{0, {0}}});
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 2; ++y) Put(g.pixels, static_cast<size_t>(y) * 100 + x, Bgra(x, y, 0, 255));
    Fill(g_pvsScreen, Bgra(1, 1, 1, 1));
    DrawSprite(g, -50, -1, g_pvsScreen, 0, 0, 255, 0, 0);
    EXPECT_EQ(Px(g_pvsScreen, 0, 0), Bgra(50, 1, 0, 255));
    EXPECT_EQ(Px(g_pvsScreen, 49, 0), Bgra(99, 1, 0, 255));
    EXPECT_EQ(Px(g_pvsScreen, 50, 0), Bgra(1, 1, 1, 1));
    EXPECT_EQ(Px(g_pvsScreen, 0, 1), Bgra(1, 1, 1, 1));
}

// A part picture: a 4x4 base (buffer 0) and parts of 2x2 at (1, 1) and (1, 2); frame buffers
// 1 and 2 the part frames, then the rest images of parts 1 and 2.
class PartPicture : public AnimatedImages {
protected:
    static constexpr uint32_t kBase = Bgra(50, 50, 50, 255), kOpen = Bgra(0, 200, 0, 255),
                              kShut = Bgra(0, 0, 200, 255), kRest1 = Bgra(255, 255, 255, 255),
                              kRest2 = Bgra(9, 9, 9, 255);
    void Make(uint8_t mode1, uint8_t mode2) {
        g = GrpImage{};
        g.format = ABM_PARTS;
        g.width = g.height = 4;
        g.frameCount = 3;
        g.sequenceCount = 3;
        g.sequenceTable = Table({{0, {0}}, {mode1, {0, 1, 2}}, {mode2, {0, 1, 2}}});
        g.partStates.resize(3);
        g.partStates[0].rect = {0, 0, 4, 4};
        g.partStates[1].rect = {1, 1, 2, 2};
        g.partStates[2].rect = {1, 2, 2, -2};
        for (size_t p = 0; p < 3; ++p) {
            g.partStates[p].frameCount = 3;
            g.partStates[p].animate = p == 2 && mode2 == ANIM_VOICE ? 0 : 1;
        }
        auto block = [](int n, uint32_t c) {
            std::vector<uint8_t> b(static_cast<size_t>(n) * 4);
            for (int i = 0; i < n; ++i) Put(b, static_cast<size_t>(i), c);
            return b;
        };
        g.partBuffers = {block(16, kBase), block(4, kOpen), block(4, kShut), block(4, kRest1), block(4, kRest2)};
        std::strcpy(g.name, "parts");
    }
    void Draw() { DrawSprite(g, 100, 100, g_pvsScreen, 0, 0, 255, 0, 0); }
    uint32_t Part1() const { return Px(g_pvsScreen, 101, 101); }
    uint32_t Part2() const { return Px(g_pvsScreen, 102, 103); }
    GrpImage g;
};

TEST_F(PartPicture, BlinkRestsForTheSeededCountdownThenBlinksOnce) {
    Make(ANIM_BLINK, 0);
    services.clock.Set(123456);
    // The engine's generator seeded with now mod 32767, its first value mod 127, plus 1.
    const uint32_t seeded = (123456u % 32767u) * 214013u + 2531011u;
    const int countdown = static_cast<int>((seeded >> 16) & 0x7FFF) % 127 + 1;
    EXPECT_EQ(BlinkCountdown(123456), countdown);
    for (int i = 0; i <= countdown; ++i) {
        Draw();
        ASSERT_EQ(Part1(), kRest1) << i;
        EXPECT_EQ(g.partStates[1].step, i == countdown ? 1 : 0) << i;
    }
    Draw();
    EXPECT_EQ(Part1(), kOpen);
    Draw();
    EXPECT_EQ(Part1(), kShut);
    EXPECT_EQ(g.partStates[1].step, 0);
    Draw();
    EXPECT_EQ(Part1(), kRest1);
    EXPECT_GE(g.partStates[1].blinkCountdown, 1);
    EXPECT_EQ(Px(g_pvsScreen, 100, 100), kBase);
    for (uint32_t now : {0u, 1u, 32766u, 32767u, 4000000000u}) {
        EXPECT_GE(BlinkCountdown(now), 1);
        EXPECT_LE(BlinkCountdown(now), 127);
    }
}

TEST_F(PartPicture, VoicePartsMoveOnlyWhileSwitchedOnAndTheVoiceIsHeard) {
    struct Voice final : ILipSyncSeams {
        bool silent = false;
        int asked = 0;
        bool VoiceSilent() override {
            ++asked;
            return silent;
        }
    } voice;
    SetGraphicsSeams({.lipSync = &voice});
    Make(0, ANIM_VOICE);
    // Not switched on: at rest, nothing asked.
    Draw();
    Draw();
    EXPECT_EQ(Part2(), kRest2);
    EXPECT_EQ(voice.asked, 0);
    EXPECT_EQ(Part1(), kOpen) << "a continuous part plays its steps";
    g.partStates[2].animate = 1;
    g.partStates[2].step = 1;
    Draw();
    EXPECT_EQ(Part2(), kOpen);
    voice.silent = true;
    Draw();
    EXPECT_EQ(Part2(), kRest2);
    EXPECT_EQ(voice.asked, 2);
    EXPECT_EQ(g.partStates[2].step, 0) << "the step moves on while silent";
}

TEST_F(PartPicture, SilhouetteAndHalfModesApplyToBaseAndParts) {
    Make(0, 0);
    g.partStates[1].step = 1;
    g.blendMode = BLEND_WHITE;
    Fill(g_pvsScreen, Bgra(0, 0, 0, 5));
    Draw();
    EXPECT_EQ(Px(g_pvsScreen, 100, 100), Bgra(255, 255, 255, 5));
    EXPECT_EQ(Part1(), Bgra(255, 255, 255, 5));
    g.blendMode = BLEND_HALF;
    g.partStates[1].step = 1;
    Fill(g_pvsScreen, Bgra(0, 0, 0, 0));
    Draw();
    EXPECT_EQ(Px(g_pvsScreen, 100, 100), Bgra(24, 24, 24, 126));
    EXPECT_EQ(Part1(), Bgra(12, 110, 12, 126));  // over the base
}

TEST_F(PartPicture, FilterReachesEveryBufferOnceWithItsPartsSize) {
    Make(0, 0);
    g.sequenceTable = Table({{0, {0, 1}}, {0, {2, 1}}, {0, {2}}});
    // Buffers 1 and 2 are larger than a part: a wrong size would filter their tail too.
    g.partBuffers[1].resize(16 * 4, 0);
    g.partBuffers[2].resize(16 * 4, 0);
    FilterPartImage(g, 5);  // the negative: filtered twice would give the picture back
    auto px = [&](size_t buffer, size_t i) {
        uint32_t v;
        std::memcpy(&v, &g.partBuffers[buffer][4 * i], 4);
        return v;
    };
    EXPECT_EQ(px(0, 15), Bgra(205, 205, 205, 255));  // base frames 0 and 1 at the base size
    EXPECT_EQ(px(1, 15), Bgra(255, 255, 255, 0));
    EXPECT_EQ(px(2, 3), Bgra(255, 255, 55, 255));    // frame 2 at part 1's size
    EXPECT_EQ(px(2, 4), 0u);
    EXPECT_EQ(px(3, 0), Bgra(0, 0, 0, 255));         // the rest images
    EXPECT_EQ(px(4, 3), Bgra(246, 246, 246, 255));
}

TEST_F(AnimatedImages, StripFilterCoversEveryFrame) {
    GrpImage g = Strip(ABM_STRIP3, 2, 2, {Bgra(10, 10, 10, 255), Bgra(20, 20, 20, 255)}, {{0, {0, 1}}});
    FilterImage(g, 5);
    uint32_t last;
    std::memcpy(&last, &g.pixels[g.pixels.size() - 4], 4);
    EXPECT_EQ(last, Bgra(235, 235, 235, 255));
}

}  // namespace
