// The opener with the story above it: a waiting effect and the effects left out while skipping.
#include "SoundCommandFixture.h"

using namespace sound_test;

namespace {

// One row: the effect switch and skip state in force when the effect is opened, then whether it
// sounds and whether the script is held for it.
struct WaitCase {
    const char* label;
    int seOn;
    int skip;
    bool plays;
    bool waits;
};

class OpenerEffectWait : public StoryOpenerTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(OpenerEffectWait, WaitingEffectStopsTheOthersAndWaitsOnlyWhenItPlays) {
    const WaitCase& c = GetParam();
    Add("se\\a.wav", EffectWav(0.5));
    Add("se\\chime.wav", EffectWav());
    ASSERT_EQ(OpenSound("se", "a", 0, 1), 1);
    // Both plain effects start before the row's settings are applied, so there is something to
    // stop even in the rows where new effects stay silent.
    ASSERT_EQ(OpenSound("se", "a", 0, 5), 1);
    ASSERT_EQ(Ch(SOUND_CH_SE0 + 5).name, "a.wav");
    g_bSeOn = c.seOn;
    g_nSkipState = c.skip;

    // Slot 7 is asked for, but a waiting effect goes to slot 0, so channel 7 stays empty. The call
    // returns 1, records state 3 and stops the others even when nothing sounds; only the wait
    // depends on real playback, since a silent effect would have no end to release it.
    EXPECT_EQ(OpenSound("se", "chime", 1, 7), 1);
    EXPECT_EQ(g_nSeState, 3);
    EXPECT_TRUE(Ch(SOUND_CH_SE0 + 1).name.empty());
    EXPECT_TRUE(Ch(SOUND_CH_SE0 + 5).name.empty());
    EXPECT_TRUE(Ch(SOUND_CH_SE0 + 7).name.empty());
    EXPECT_EQ(Ch(SOUND_CH_SE0).name, c.plays ? "chime.wav" : "");
    EXPECT_EQ(g_WaitState, c.waits ? PND_EFFECT : PND_NONE);
    EXPECT_EQ(SeSlot0Waiting(), c.waits);
}

INSTANTIATE_TEST_SUITE_P(Sound, OpenerEffectWait,
                         ::testing::Values(WaitCase{"Plays", 1, SKIP_NORMAL, true, true},
                                           WaitCase{"EffectsOff", 0, SKIP_NORMAL, false, false},
                                           WaitCase{"SkipMode", 1, SKIP_MODE, false, false},
                                           WaitCase{"CtrlSkip", 1, SKIP_CTRL, false, false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(StoryOpenerTest, SkippedEffectIsRememberedAsIfItHadPlayed) {
    Add("se\\chime.wav", EffectWav());
    g_nSkipState = SKIP_MODE;
    // The 2 comes back as g_nSeState although channel 3 stays empty.
    EXPECT_EQ(OpenSound("se", "chime", 2, 3), 1);
    EXPECT_TRUE(Ch(SOUND_CH_SE0 + 3).name.empty());
    EXPECT_STREQ(g_szSeName, "chime.wav");
    EXPECT_EQ(g_nSeState, 2);
    // Slots are clamped to 0..15.
    g_nSkipState = SKIP_NORMAL;
    // Slot 40 lands on 15, and -3 below lands on 0.
    EXPECT_EQ(OpenSound("se", "chime", 0, 40), 1);
    EXPECT_EQ(Ch(SOUND_CH_SE0 + 15).name, "chime.wav");
    EXPECT_EQ(OpenSound("se", "chime", 0, -3), 1);
    EXPECT_EQ(Ch(SOUND_CH_SE0).name, "chime.wav");
    EXPECT_EQ(g_nSeState, 1);
}

}  // namespace
