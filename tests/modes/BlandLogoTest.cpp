// The brand logos on the fake clock with the sound off: how long each stays, what Ctrl and
// cancel do, and a missing picture.
#include <gtest/gtest.h>

#include "modes/logo/BlandLogo.h"
#include "modes/ModeTestSupport.h"
#include "savedata/Settings.h"

using namespace testing_support;

namespace {

// Plays the logo mode from start to finish on an in-memory screen, then judges it by pixels and
// clock times. A test first queues its keys or changes the files, then RunLogo attaches, runs and
// detaches the mode. Meanwhile the hook set in SetUp samples the centre pixel and fills fullAt and
// goneAt, which the checks read afterwards. Three different plain colours tell the two logos and
// the story's picture apart.
constexpr uint32_t kFirst = Bgr(40, 180, 240), kSecond = Bgr(240, 120, 30), kStory = Bgr(9, 9, 9);

class BlandLogoTest : public ::testing::Test, protected ModeFixture {
protected:
    void SetUp() override {
        ResetSettings();
        Fill(kStory);
        scope.files.AddFile("GRP/ld_logo.bmp", tools::EncodeBmp24(1280, 720, Solid(1280, 720, kFirst)));
        scope.files.AddFile("GRP/ld_logo2.bmp", tools::EncodeBmp24(1280, 720, Solid(1280, 720, kSecond)));
        // When each logo is first at full and when it starts to go.
        input.onLook = [this] {
            const uint32_t p = Pixel(640, 360), t = input.Now();
            for (int i = 0; i < 2; ++i) {
                const uint32_t full = i == 0 ? kFirst : kSecond;
                // Zero means not seen yet, so only the first sighting is stored. goneAt waits for
                // fullAt, otherwise the blends of the fade-in would count as the logo leaving.
                if (p == full && !fullAt[i]) fullAt[i] = t;
                if (p != full && fullAt[i] && !goneAt[i]) goneAt[i] = t;
            }
        };
    }
    int RunLogo() {
        logo.SetContext(Context());
        input.Start();
        // Neither 0 nor -1, so a refused Attach cannot pass for a result of Exec.
        int result = -2;
        if (logo.Attach(SurfaceDescOf(screen), &window, &keys, &window.Hooks()))
            result = logo.Exec(SurfaceDescOf(modeBuffer), &keys, &window);
        logo.Detach();
        return result;
    }
    CBlandLogo logo;
    uint32_t fullAt[2] = {0, 0}, goneAt[2] = {0, 0};
};

TEST_F(BlandLogoTest, WithTheSoundOffEachLogoStaysASecondAndTheScreenEndsBlack) {
    EXPECT_EQ(RunLogo(), 0);
    ASSERT_NE(fullAt[0], 0u);
    ASSERT_NE(fullAt[1], 0u);
    EXPECT_GE(fullAt[0], 31u * 15u) << "31 fade steps of 15 ms";
    EXPECT_GE(goneAt[0] - fullAt[0], 1000u);
    EXPECT_LE(goneAt[0] - fullAt[0], 1020u) << "the first logo stays exactly the second after its silent sound";
    EXPECT_GE(goneAt[1] - fullAt[1], 1000u);
    EXPECT_LE(goneAt[1] - fullAt[1], 1020u);
    EXPECT_EQ(Pixel(640, 360), 0u) << "black after the last fade";
    EXPECT_EQ(Pixel(0, 0), 0u);
    // Pixel (5, 5), at four bytes a pixel.
    const uint8_t* kept = modeBuffer.Row(5) + 5 * 4;
    EXPECT_EQ(Bgr(kept[0], kept[1], kept[2]), kStory) << "the story's picture is kept in the mode buffer";
}

TEST_F(BlandLogoTest, CtrlHeldFromTheStartCutsEveryFadeAndWait) {
    input.HoldKeyAt(0, platform::DIK_LCONTROL, 100000);
    EXPECT_EQ(RunLogo(), 0);
    EXPECT_LT(input.Now(), 200u);
    EXPECT_EQ(Pixel(640, 360), 0u);
}

TEST_F(BlandLogoTest, CancelDuringTheFirstLogoEndsAtOnceWithTheLogoOnScreen) {
    input.HoldKeyAt(100, platform::DIK_SPACE, 60);
    EXPECT_EQ(RunLogo(), 0);
    EXPECT_LT(input.Now(), 300u);
    // The key goes down at 100 ms, well before the 465 ms a whole fade-in needs, yet the logo must
    // stand at its full colour: cancel completes the picture instead of leaving a blend.
    EXPECT_EQ(Pixel(640, 360), kFirst);
    EXPECT_EQ(fullAt[1], 0u) << "the second logo never came";
}

TEST_F(BlandLogoTest, AMissingOrWrongPictureEndsTheLogoWithMinusOne) {
    scope.files.Remove("GRP/ld_logo2.bmp");
    EXPECT_EQ(RunLogo(), -1) << "the second picture is missing";
    EXPECT_NE(fullAt[0], 0u) << "the first logo was shown";
    EXPECT_TRUE(scope.boxes.Boxes().empty());

    // One is a readable bitmap of the wrong size, the other 60 zero bytes that are no bitmap at
    // all.
    for (auto bytes : {tools::EncodeBmp24(640, 360, Solid(640, 360, kFirst)), std::vector<std::byte>(60)}) {
        scope.files.AddFile("GRP/ld_logo.bmp", bytes);
        input.Reset();
        Fill(kStory);
        EXPECT_EQ(RunLogo(), -1);
        EXPECT_EQ(Pixel(640, 360), kStory) << "nothing was drawn";
        EXPECT_TRUE(scope.boxes.Boxes().empty());
    }
}

}  // namespace
