/*
 * Checks how FadeTick moves the attenuation of the music and environment channels, both for timed
 * fade-outs and for ducking under a voice. Script commands start and stop the sounds, the test
 * moves a fake clock by hand, and one Tick then brings the channels up to that time, so the clock
 * has to be set before the tick. A fade-out also holds the story in PND_FADE, and its end must
 * release that wait and no other. Attenuation runs from 0, the loudest, to 100.
 */
#include "SoundCommandFixture.h"
#include "sound/SoundVolume.h"

using namespace sound_test;

namespace {

class FadeTest : public StoryOpenerTest {
protected:
    void SetUp() override {
        StoryOpenerTest::SetUp();
        Add("bgm\\bgm01.wav", MusicWav(3.0));
        Add("se\\env_wind.wav", EffectWav(3.0));
        Add("cv\\xx01.wav", VoiceWav(3.0));
    }
    void Tick() { g_SoundManager.FadeTick(); }
    // The music at setting 60, half way through a one-second fade-out (attenuation 80 then).
    void FadeMusicHalfWay() {
        g_nBgmVolume = 60;
        Run("bgmon", "(\"bgm01\", 0)");
        Run("bgmoff", "(0, 1000)");
        scope.clock.Advance(500);
        Tick();
    }
};

TEST_F(FadeTest, MusicFadesOverTheGivenTimeThenStops) {
    // A time of 0 in the command gives a fade of 1200 ms. The steps follow 60 + 40 * at / 1200,
    // rounded down: 899 ms gives 89.97, so 89, and 1199 ms still gives 99.
    struct Step {
        uint32_t at;  // ms since the command
        int attenuation;
    } steps[] = {{0, 60}, {1, 60}, {300, 70}, {600, 80}, {899, 89}, {1199, 99}};
    g_nBgmVolume = 60;
    Run("bgmon", "(\"bgm01\", 0)");
    ASSERT_EQ(Ch(SOUND_CH_BGM).name, "bgm01.wav");
    const uint32_t start = scope.clock.NowMs();
    Run("bgmoff", "(0, 0)");
    EXPECT_EQ(g_WaitState, PND_FADE);
    for (const Step& s : steps) {
        scope.clock.Set(start + s.at);
        Tick();
        EXPECT_EQ(Ch(SOUND_CH_BGM).attenuation, s.attenuation) << s.at;
        EXPECT_EQ(Ch(SOUND_CH_BGM).buffer->GetVolume(), ToDirectSoundVolume(s.attenuation)) << s.at;
        EXPECT_EQ(g_WaitState, PND_FADE) << s.at;
    }
    // At exactly 1200 ms the channel is closed instead of being left at attenuation 100.
    scope.clock.Set(start + 1200);
    Tick();
    EXPECT_TRUE(Ch(SOUND_CH_BGM).name.empty());
    EXPECT_EQ(g_nBgmState, 0);
    EXPECT_STREQ(g_szBgmName, "");
    EXPECT_EQ(g_anFadeState[SOUND_CH_BGM], 0);
    EXPECT_EQ(g_WaitState, PND_NONE);
}

// Starts from the setting of 20, so at 400 of 800 ms it has reached 20 + 80 / 2 = 60.
TEST_F(FadeTest, EnvironmentFadeTakesItsOwnTime) {
    g_nSeVolume = 20;
    Run("envon", "(\"env_wind\", 0)");
    const uint32_t start = scope.clock.NowMs();
    Run("envoff", "(0, 800)");
    EXPECT_EQ(g_WaitState, PND_FADE);
    scope.clock.Set(start + 400);
    Tick();
    EXPECT_EQ(Ch(SOUND_CH_ENV).attenuation, 60);
    scope.clock.Set(start + 800);
    Tick();
    EXPECT_TRUE(Ch(SOUND_CH_ENV).name.empty());
    EXPECT_EQ(g_nEnvState, 0);
    EXPECT_STREQ(g_szEnvName, "");
    EXPECT_EQ(g_WaitState, PND_NONE);
}

TEST_F(FadeTest, FadeEndingBehindTheBacklogReleasesOnlyTheFadeWait) {
    // While the backlog is open the fade's wait sits in the saved state, so that is the one to
    // clear there; the other cases hold no PND_FADE and must come out unchanged.
    struct Case {
        uint32_t wait, kept, waitAfter, keptAfter;
    } cases[] = {{PND_BACKLOG, PND_FADE, PND_BACKLOG, PND_NONE},
                 // A wait that replaced the fade's (a loaded save) is not the fade's to end.
                 {PND_PPROMPT, PND_NONE, PND_PPROMPT, PND_NONE},
                 {PND_BACKLOG, PND_PPROMPT, PND_BACKLOG, PND_PPROMPT}};
    for (const Case& c : cases) {
        Run("bgmon", "(\"bgm01\", 0)");
        Run("bgmoff", "(0, 100)");
        // Replaces the PND_FADE that "bgmoff" has just set, while the fade itself goes on.
        g_WaitState = c.wait;
        g_nSavedWaitState = c.kept;
        scope.clock.Advance(100);
        Tick();
        EXPECT_TRUE(Ch(SOUND_CH_BGM).name.empty());
        EXPECT_EQ(g_WaitState, c.waitAfter);
        EXPECT_EQ(g_nSavedWaitState, c.keptAfter);
        g_WaitState = g_nSavedWaitState = PND_NONE;
    }
}

TEST_F(FadeTest, PlayingAgainCancelsARunningFade) {
    FadeMusicHalfWay();
    ASSERT_EQ(Ch(SOUND_CH_BGM).attenuation, 80);
    g_WaitState = g_nSavedWaitState = PND_NONE;
    // "bgmon" with the name of the fading music does nothing; a save being loaded starts it
    // again through the opener.
    Run("bgmon", "(\"bgm01\", 0)");
    EXPECT_EQ(g_anFadeState[SOUND_CH_BGM], 1);
    ASSERT_EQ(OpenSound("bgm", g_szBgmName, 0, 0), 1);
    EXPECT_EQ(g_anFadeState[SOUND_CH_BGM], 0);
    EXPECT_EQ(Ch(SOUND_CH_BGM).attenuation, 60);
    // Well past the 500 ms the old fade had left; had it survived, the music would be closed by
    // this tick.
    scope.clock.Advance(1000);
    Tick();
    EXPECT_EQ(Ch(SOUND_CH_BGM).name, "bgm01.wav");
}

TEST_F(FadeTest, DuckingHalvesTheHeadroomWhileAVoiceIsLoaded) {
    // Ducking takes away half of what is left up to 100, and the half is rounded down: setting 60
    // becomes 100 - 40 / 2 = 80, setting 1 becomes 100 - 49 = 51, and 99 becomes 100 - 0 = 100.
    // The last case has ducking off and keeps the settings.
    struct Case {
        int ducking, bgmSetting, seSetting;
        int bgmDucked, envDucked;
    } cases[] = {{1, 60, 30, 80, 65}, {1, 0, 100, 50, 100}, {1, 99, 1, 100, 51}, {0, 60, 30, 60, 30}};
    for (const Case& c : cases) {
        g_bVoiceDucking = c.ducking;
        g_nBgmVolume = c.bgmSetting;
        g_nSeVolume = c.seSetting;
        Run("bgmon", "(\"bgm01\", 0)");
        Run("envon", "(\"env_wind\", 0)");
        Run("cvon", "(\"xx01\")");
        ASSERT_EQ(Ch(SOUND_CH_VOICE).name, "xx01.wav");
        Tick();
        EXPECT_EQ(Ch(SOUND_CH_BGM).attenuation, c.bgmDucked) << c.bgmSetting;
        EXPECT_EQ(Ch(SOUND_CH_ENV).attenuation, c.envDucked) << c.seSetting;
        EXPECT_EQ(Ch(SOUND_CH_BGM).buffer->GetVolume(), ToDirectSoundVolume(c.bgmDucked));
        // One tick after the voice stops both are back at their settings.
        Run("cvoff");
        Tick();
        EXPECT_EQ(Ch(SOUND_CH_BGM).attenuation, c.bgmSetting);
        EXPECT_EQ(Ch(SOUND_CH_ENV).attenuation, c.seSetting);
        // The channels are emptied for the next case, since "bgmon" with the name of the music
        // still loaded would do nothing and the new setting would go untested.
        Run("bgmoff", "(1, 0)");
        Run("envoff", "(1, 0)");
    }
}

TEST_F(FadeTest, DuckingLeavesAFadingChannelToItsFade) {
    g_bVoiceDucking = 1;
    FadeMusicHalfWay();
    EXPECT_EQ(Ch(SOUND_CH_BGM).attenuation, 80);
    // No voice: the fading channel is not put back to its setting.
    Tick();
    EXPECT_EQ(Ch(SOUND_CH_BGM).attenuation, 80);
    // With fades switched off the fade stands still.
    g_bSoundFades = 0;
    // Far beyond the end of the one-second fade, yet the music stays loaded and the story keeps
    // waiting.
    scope.clock.Advance(2000);
    Tick();
    EXPECT_EQ(Ch(SOUND_CH_BGM).name, "bgm01.wav");
    EXPECT_EQ(g_WaitState, PND_FADE);
}

}  // namespace
