/*
 * Checks what becomes of the channels, the play states and the script's wait when a sound runs
 * out, is stopped or is cut off by the return to the title. Sounds are opened through OpenSound;
 * where one runs out, the test calls PlayOut and then reports the end itself through OnSoundEnded.
 * The wait lives in two shared globals: g_WaitState is the one that stands now, and
 * g_nSavedWaitState is the one kept while the backlog is open.
 */
#include "SoundCommandFixture.h"

using namespace sound_test;

namespace {

TEST_F(StoryOpenerTest, PlayedOutWaitingEffectReleasesTheScript) {
    struct Case {
        const char* label;
        uint32_t waitBefore, keptBefore;
        uint32_t waitAfter, keptAfter;
    } cases[] = {
        {"waiting", PND_EFFECT, PND_NONE, PND_NONE, PND_NONE},
        // The backlog stays open; the effect is no longer waited for once it closes.
        {"backlog shown", PND_BACKLOG, PND_EFFECT, PND_BACKLOG, PND_NONE},
        // Its wait was ended by something else and the story went on: the end of the sound
        // leaves the wait that stands now (the next page's click wait) alone.
        {"page wait", PND_FPROMPT, PND_NONE, PND_FPROMPT, PND_NONE},
        {"paragraph wait in the backlog", PND_BACKLOG, PND_PPROMPT, PND_BACKLOG, PND_PPROMPT},
        {"timed wait", PND_WAIT, PND_NONE, PND_WAIT, PND_NONE},
    };
    Add("se\\chime.wav", EffectWav());
    for (const Case& c : cases) {
        // The third argument 1 makes this a waiting effect, which sets g_WaitState to PND_EFFECT.
        // The case's own waits must therefore be written after the call, or it would overwrite
        // them.
        ASSERT_EQ(OpenSound("se", "chime", 1, 0), 1);
        ASSERT_EQ(g_WaitState, PND_EFFECT);
        g_WaitState = c.waitBefore;
        g_nSavedWaitState = c.keptBefore;
        ASSERT_TRUE(PlayOut(SOUND_CH_SE0)) << c.label;
        OnSoundEnded(SOUND_CH_SE0);
        EXPECT_TRUE(Ch(SOUND_CH_SE0).name.empty()) << c.label;
        EXPECT_EQ(Ch(SOUND_CH_SE0).ended, 0) << c.label;
        EXPECT_EQ(g_WaitState, c.waitAfter) << c.label;
        EXPECT_EQ(g_nSavedWaitState, c.keptAfter) << c.label;
        // The state stays 3: nothing is restarted.
        EXPECT_EQ(g_nSeState, 3);
    }
}

TEST_F(StoryOpenerTest, EndOfAnEffectNotWaitedForLeavesTheWaitAlone) {
    Add("se\\knock.wav", EffectWav());
    // With 0 as the third argument the script does not wait, and the 4 picks channel SOUND_CH_SE0
    // + 4, so this sound's end has no wait of its own to release.
    ASSERT_EQ(OpenSound("se", "knock", 0, 4), 1);
    g_WaitState = PND_PPROMPT;
    ASSERT_TRUE(PlayOut(SOUND_CH_SE0 + 4));
    OnSoundEnded(SOUND_CH_SE0 + 4);
    EXPECT_TRUE(Ch(SOUND_CH_SE0 + 4).name.empty());
    EXPECT_EQ(g_WaitState, PND_PPROMPT);
}

TEST_F(StoryOpenerTest, StoppingTheWaitedEffectReleasesTheWaitOnce) {
    Add("se\\chime.wav", EffectWav(0.5));
    ASSERT_EQ(OpenSound("se", "chime", 1, 0), 1);
    ASSERT_TRUE(SeSlot0Waiting());
    // The stop itself releases the wait here, without any call of OnSoundEnded.
    StopSoundChannel(SOUND_CH_SE0);
    EXPECT_EQ(g_WaitState, PND_NONE);
    EXPECT_FALSE(SeSlot0Waiting());
    // A stale end message then finds the channel idle and touches nothing.
    g_WaitState = PND_PPROMPT;
    OnSoundEnded(SOUND_CH_SE0);
    EXPECT_EQ(g_WaitState, PND_PPROMPT);
    EXPECT_TRUE(Ch(SOUND_CH_SE0).name.empty());
}

TEST_F(StoryOpenerTest, LoopingSoundsThatEndAreStartedAgain) {
    struct Case {
        const char* kind;
        const char* path;
        int channel;
        std::atomic<int>* state;
    } cases[] = {{"bgm", "bgm\\t.wav", SOUND_CH_BGM, &g_nBgmState},
                 {"env", "se\\e.wav", SOUND_CH_ENV, &g_nEnvState},
                 {"se", "se\\s.wav", SOUND_CH_SE0, &g_nSeState}};
    for (const Case& c : cases) {
        Add(c.path, c.channel == SOUND_CH_BGM ? MusicWav() : EffectWav());
        // Takes the single character after the backslash, so "bgm\\t.wav" gives "t"; the channel
        // then shows it as "t.wav".
        std::string name = std::string(c.path).substr(std::string(c.path).find('\\') + 1, 1);
        // The third argument means different things by kind: 0 plays an effect once, while music
        // and environment sounds need 1 for that.
        ASSERT_EQ(OpenSound(c.kind, name, c.kind == std::string("se") ? 0 : 1, 0), 1);
        // The name is the same before and after a restart, so only a changed serial proves that
        // the sound was started again.
        const uint32_t serial = Ch(c.channel).playSerial;
        ASSERT_TRUE(PlayOut(c.channel)) << c.kind;
        // The music room turns a track played once into a looping one this way.
        *c.state = 2;
        OnSoundEnded(c.channel);
        EXPECT_EQ(Ch(c.channel).name, name + ".wav") << c.kind;
        EXPECT_NE(Ch(c.channel).playSerial, serial) << c.kind;
        EXPECT_EQ(Ch(c.channel).ended, 0) << c.kind;
        EXPECT_EQ(c.state->load(), 2) << c.kind;
    }
}

TEST_F(StoryOpenerTest, ReturnToTitleStopsTheStorySounds) {
    Add("bgm\\t.wav", MusicWav(0.5));
    Add("se\\e.wav", EffectWav(0.5));
    Add("cv\\v.wav", VoiceWav(0.5));
    for (int hold : {0, 1}) {
        ASSERT_EQ(OpenSound("bgm", "t", 0, 0), 1);
        ASSERT_EQ(OpenSound("env", "e", 0, 0), 1);
        ASSERT_EQ(OpenSound("cv", "v", 0, 0), 1);
        ASSERT_EQ(OpenSound("se", "e", 1, 0), 1);
        ASSERT_EQ(g_WaitState, PND_EFFECT);
        g_bBgmHold = hold;
        SoundResetForTitle();
        // The hold spares the music alone: with 1 its channel keeps the track, while the other
        // three are emptied in both rounds.
        EXPECT_EQ(Ch(SOUND_CH_BGM).name.empty(), hold == 0);
        EXPECT_TRUE(Ch(SOUND_CH_ENV).name.empty());
        EXPECT_TRUE(Ch(SOUND_CH_VOICE).name.empty());
        EXPECT_TRUE(Ch(SOUND_CH_SE0).name.empty());
        // Unlike an effect that merely runs out, which leaves the state at 3, the reset clears it.
        EXPECT_EQ(g_nSeState, 0);
        EXPECT_EQ(g_WaitState, PND_NONE);
    }
}

}  // namespace
