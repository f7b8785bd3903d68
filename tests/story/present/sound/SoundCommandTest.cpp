/*
 * Runs the script's sound and movie commands by their words and checks the channels, script
 * variables, remembered names and wait states they leave behind. Run parses the argument text into
 * the shared argument arrays and calls the registered handler, so a case passes through the same
 * table as a script command. Settings such as g_bBgmOn or g_nSkipState are plain globals, and
 * whether a test writes them before or after the command that starts a sound decides which command
 * they affect.
 */
#include "SoundCommandFixture.h"
#include "story/script/ReadMarks.h"
#include "central/AppSeams.h"
#include "story/present/sound/SoundCommands.h"
#include "sound/movie/AviPlayer.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/text/TextState.h"

using namespace sound_test;

namespace {

class SoundCommandTest : public StoryOpenerTest {
protected:
    // The base set-up goes first because it registers the commands and creates the "bgm" variable
    // that the tests read.
    void SetUp() override {
        StoryOpenerTest::SetUp();
        Add("bgm\\bgm01.wav", MusicWav(3.0));
        Add("bgm\\bgm02.wav", MusicWav(3.0));
        Add("se\\env_wind.wav", EffectWav(3.0));
        Add("se\\se_chime.wav", EffectWav(3.0));
        Add("cv\\xx01.wav", VoiceWav(3.0));
    }
    // Gives null when the script has no such variable, which the "cv" test relies on; "bgm" exists
    // from the set-up and can be used directly.
    static ScriptNode* Var(const char* name) { return g_ScriptRoot.m_pVars.Find(name); }
};

TEST_F(SoundCommandTest, BgmonOfThePlayingNameGoesOnAndOtherCaseRestarts) {
    Run("bgmon", "(\"bgm01\", 0)");
    ASSERT_EQ(Ch(SOUND_CH_BGM).name, "bgm01.wav");
    EXPECT_STREQ(Var("bgm")->GetString(), "bgm01");
    EXPECT_EQ(g_nBgmState, 2);
    const uint32_t serial = Ch(SOUND_CH_BGM).playSerial;

    // The same name leaves the track running and also ignores the new second argument: the state
    // stays 2 instead of becoming 1.
    Run("bgmon", "(\"bgm01\", 1)");
    EXPECT_EQ(Ch(SOUND_CH_BGM).playSerial, serial);
    EXPECT_EQ(g_nBgmState, 2);

    // Names are compared with regard to case, so this counts as another track: it gets a new
    // serial, and now the 1 takes effect as state 1.
    Run("bgmon", "(\"BGM01\", 1)");
    EXPECT_NE(Ch(SOUND_CH_BGM).playSerial, serial);
    EXPECT_EQ(Ch(SOUND_CH_BGM).name, "BGM01.wav");
    EXPECT_EQ(g_nBgmState, 1);
    EXPECT_STREQ(Var("bgm")->GetString(), "BGM01");
}

TEST_F(SoundCommandTest, BgmonWithANumberOnlySetsTheVariable) {
    Run("bgmon", "(\"bgm01\", 0)");
    const uint32_t serial = Ch(SOUND_CH_BGM).playSerial;
    // A number turns the variable into an integer and does not touch the channel, so bgm01 plays
    // on under its old serial.
    Run("bgmon", "(7)");
    EXPECT_EQ(Var("bgm")->m_cType, ST_INT);
    EXPECT_EQ(Var("bgm")->GetInt(), 7);
    EXPECT_EQ(Ch(SOUND_CH_BGM).playSerial, serial);
    // "bgmoff" then empties the integer.
    Run("bgmoff", "(1, 0)");
    EXPECT_EQ(Var("bgm")->GetInt(), 0);
    // And a name makes it a string again.
    Run("bgmon", "(\"bgm02\", 0)");
    EXPECT_EQ(Var("bgm")->m_cType, ST_STRING);
    EXPECT_STREQ(Var("bgm")->GetString(), "bgm02");
}

// One row of settings for "bgmoff" with the outcome expected in fadeTime.
struct OffCase {
    const char* label;
    const char* args;
    int fades, skip, hold, bgmOn;
    int fadeTime;  // 0: stopped at once; -1: left playing
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a failing row
// instead of the raw bytes of the struct.
void PrintTo(const OffCase& c, std::ostream* os) { *os << c.label; }

class BgmoffTest : public SoundCommandTest, public ::testing::WithParamInterface<OffCase> {};

TEST_P(BgmoffTest, FadesOrStopsAsTheSettingsSay) {
    const OffCase& c = GetParam();
    // The music switch is set before "bgmon", so in the rows with bgmOn 0 no track ever sounds.
    // The other settings follow it, so they bear on "bgmoff" alone.
    g_bBgmOn = c.bgmOn;
    Run("bgmon", "(\"bgm01\", 0)");
    g_bSoundFades = c.fades;
    g_nSkipState = c.skip;
    g_bBgmHold = c.hold;
    Run("bgmoff", c.args);
    // The script variable is emptied in every row, even when the hold keeps the music itself.
    EXPECT_STREQ(Var("bgm")->GetString(), "");
    // A fade time of 0 in the arguments selects 1200, while 1500 is used as given. The track stays
    // in its channel while the script waits in PND_FADE; the test does not run the fade to its
    // end.
    if (c.fadeTime > 0) {
        EXPECT_EQ(g_anFadeState[SOUND_CH_BGM], 1);
        EXPECT_EQ(g_anFadeTime[SOUND_CH_BGM], c.fadeTime);
        EXPECT_EQ(g_WaitState, PND_FADE);
        EXPECT_EQ(Ch(SOUND_CH_BGM).name, "bgm01.wav");
    } else if (c.fadeTime == 0) {
        EXPECT_EQ(g_anFadeState[SOUND_CH_BGM], 0);
        EXPECT_EQ(g_WaitState, PND_NONE);
        EXPECT_TRUE(Ch(SOUND_CH_BGM).name.empty());
        EXPECT_EQ(g_nBgmState, 0);
        EXPECT_STREQ(g_szBgmName, "");
    } else {
        EXPECT_EQ(g_WaitState, PND_NONE);
        // The hold wins over the immediate stop asked for by "(1, 0)". With the music switched off
        // the channel is empty, yet g_szBgmName is still remembered.
        EXPECT_EQ(Ch(SOUND_CH_BGM).name, c.bgmOn ? "bgm01.wav" : "");
        EXPECT_STRNE(g_szBgmName, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Sound, BgmoffTest,
                         ::testing::Values(OffCase{"DefaultFade", "(0, 0)", 1, SKIP_NORMAL, 0, 1, 1200},
                                           OffCase{"GivenFade", "(0, 1500)", 1, SKIP_NORMAL, 0, 1, 1500},
                                           OffCase{"Immediate", "(1, 0)", 1, SKIP_NORMAL, 0, 1, 0},
                                           OffCase{"FadesOff", "(0, 0)", 0, SKIP_NORMAL, 0, 1, 0},
                                           OffCase{"SkipMode", "(0, 0)", 1, SKIP_MODE, 0, 1, 0},
                                           OffCase{"CtrlSkip", "(0, 0)", 1, SKIP_CTRL, 0, 1, 0},
                                           OffCase{"MusicSwitchedOff", "(0, 0)", 1, SKIP_NORMAL, 0, 0, 0},
                                           OffCase{"Held", "(0, 0)", 1, SKIP_NORMAL, 1, 1, -1},
                                           OffCase{"HeldWhileOff", "(1, 0)", 1, SKIP_NORMAL, 1, 0, -1}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(SoundCommandTest, EnvonAndEnvoff) {
    Run("envoff", "(0, 0)");  // nothing loaded: nothing happens
    EXPECT_EQ(g_WaitState, PND_NONE);
    Run("envon", "(\"env_wind\", 1)");
    EXPECT_EQ(Ch(SOUND_CH_ENV).name, "env_wind.wav");
    EXPECT_EQ(g_nEnvState, 1);
    Run("envoff", "(1, 0)");
    EXPECT_TRUE(Ch(SOUND_CH_ENV).name.empty());
    EXPECT_EQ(g_nEnvState, 0);
    EXPECT_STREQ(g_szEnvName, "");
    // Effects switched off: the environment sound stops at once.
    g_bSeOn = 0;
    // Nothing sounds with effects off, but the name is recorded all the same, so "envoff" has
    // something to clear.
    Run("envon", "(\"env_wind\", 0)");
    EXPECT_STREQ(g_szEnvName, "env_wind");
    Run("envoff", "(0, 0)");
    EXPECT_EQ(g_WaitState, PND_NONE);
    EXPECT_STREQ(g_szEnvName, "");
}

TEST_F(SoundCommandTest, SeonAndSeoffBySlot) {
    // The third argument of "seon" is the slot. "seoff" clamps 20 to 15 and -7 to 0, but -1 is
    // special: it is not taken as slot 0, since it also stops the effect in slot 4.
    struct Case {
        const char* on;
        const char* off;
        int channel;  // the channel that plays and is stopped
    } cases[] = {{"(\"se_chime\", 0, 1)", "(1)", SOUND_CH_SE0 + 1},
                 {"(\"se_chime\", 0, 15)", "(20)", SOUND_CH_SE0 + 15},
                 {"(\"se_chime\", 2, 0)", "(-7)", SOUND_CH_SE0},
                 {"(\"se_chime\", 0, 4)", "(-1)", SOUND_CH_SE0 + 4}};
    for (const auto& c : cases) {
        Run("seon", c.on);
        ASSERT_EQ(Ch(c.channel).name, "se_chime.wav") << c.on;
        Run("seoff", c.off);
        EXPECT_TRUE(Ch(c.channel).name.empty()) << c.off;
        // The state and the name stay for the save slots.
        EXPECT_STREQ(g_szSeName, "se_chime.wav");
    }
    // Left by the last row, whose second argument is 0; the row before it passed 2.
    EXPECT_EQ(g_nSeState, 1);
}

TEST_F(SoundCommandTest, SeoffReleasesTheWaitForSlotZero) {
    for (const char* off : {"(-1)", "(0)"}) {
        // Slot 9 is ignored because a waiting effect is put in slot 0. That is why both "(-1)" and
        // "(0)" reach it and must release its wait, or the script would stay held by a stopped
        // sound.
        Run("seon", "(\"se_chime\", 1, 9)");
        ASSERT_EQ(g_WaitState, PND_EFFECT);
        ASSERT_EQ(Ch(SOUND_CH_SE0).name, "se_chime.wav");
        Run("seoff", off);
        EXPECT_EQ(g_WaitState, PND_NONE) << off;
        EXPECT_TRUE(Ch(SOUND_CH_SE0).name.empty());
        EXPECT_EQ(g_nSeState, 3);
    }
}

// One row: the skip settings, whether the line was read earlier, and whether the voice is then
// expected to sound.
struct CvonCase {
    const char* label;
    int skip, textSpeed, skipReadOnly;
    bool readBefore;
    bool plays;
};

void PrintTo(const CvonCase& c, std::ostream* os) { *os << c.label; }

class CvonTest : public SoundCommandTest, public ::testing::WithParamInterface<CvonCase> {};

TEST_P(CvonTest, VoicePlaysUnlessSkippingOverReadText) {
    const CvonCase& c = GetParam();
    g_ScriptRoot.m_nLine = 20;
    if (c.readBefore) MarkRead();
    g_ScriptRoot.m_nLine = 5;
    g_nSkipState = c.skip;
    g_nTextSpeed = c.textSpeed;
    g_bSkipReadOnly = c.skipReadOnly;
    Run("cvon", "(\"xx01\")");
    EXPECT_EQ(Ch(SOUND_CH_VOICE).name, c.plays ? "xx01.wav" : "");
    // The name goes to the backlog and the line is marked read either way.
    EXPECT_STREQ(g_szBacklogVoiceName, "xx01");
    ASSERT_NE(g_ScriptRoot.m_pReadMark, nullptr);
    EXPECT_EQ(g_ScriptRoot.m_pReadMark->GetInt(), c.readBefore ? 20 : 5);
}

// Text speed 4 silences read text just as SKIP_MODE does, even without skipping. The last two rows
// are silent over new text as well.
INSTANTIATE_TEST_SUITE_P(
    Sound, CvonTest,
    ::testing::Values(CvonCase{"Normal", SKIP_NORMAL, 3, 1, true, true},
                      CvonCase{"ShowRest", SKIP_SHOW_REST, 0, 0, true, true},
                      CvonCase{"InstantTextOverReadText", SKIP_NORMAL, 4, 1, true, false},
                      CvonCase{"InstantTextOverNewText", SKIP_NORMAL, 4, 1, false, true},
                      CvonCase{"SkipOverReadText", SKIP_MODE, 3, 1, true, false},
                      CvonCase{"SkipOverNewText", SKIP_MODE, 3, 1, false, true},
                      CvonCase{"SkipEverything", SKIP_CTRL, 3, 0, false, false},
                      CvonCase{"SkipForbidden", SKIP_FORBIDDEN, 3, 0, false, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SoundCommandTest, CvoffStopsTheVoiceAndTheHookPlaysOne) {
    SoundMsgSeam().PlayVoice("xx01");
    ASSERT_EQ(Ch(SOUND_CH_VOICE).name, "xx01.wav");
    Run("cvoff");
    EXPECT_TRUE(Ch(SOUND_CH_VOICE).name.empty());
    // A stop leaves no end flag behind on the channel.
    EXPECT_EQ(Ch(SOUND_CH_VOICE).ended, 0);
}

TEST_F(SoundCommandTest, CvSetsTheVoicePrefixVariable) {
    EXPECT_EQ(Var("cv"), nullptr);
    // The first run creates the variable and the second overwrites it, so the count below is 2 and
    // not 3.
    Run("cv", "(\"ha\")");
    ASSERT_NE(Var("cv"), nullptr);
    EXPECT_STREQ(Var("cv")->GetString(), "ha");
    Run("cv", "(\"vaa\")");
    EXPECT_STREQ(Var("cv")->GetString(), "vaa");
    EXPECT_EQ(g_ScriptRoot.m_pVars.Size(), 2u);  // "bgm" and one "cv"
}

// The movie screen's runner as the command calls it.
class RecordingMovieRunner final : public IModeRunners {
public:
    // Copies the path into a string of its own, since a string_view need not stay valid after the
    // call.
    int RunMovieMode(std::string_view path, int x, int y) override {
        runs.push_back(std::string(path) + "@" + std::to_string(x) + "," + std::to_string(y));
        return 0;
    }
    std::vector<std::string> runs;
};

TEST_F(SoundCommandTest, TheMovieCommandRunsTheMovieScreenWithThePathFromTheMovieFolder) {
    RecordingMovieRunner runner;
    // The seams point at the local runner, so they must be reset before the test returns. That is
    // why the ASSERT on the boxes comes after ResetAppSeams.
    SetAppSeams({nullptr, &runner});
    Run("movie", "(\"op\", 320, 180)");
    Run("movie", "(\"op.avi\", 0, 0)");
    Run("movie", "(\"..\", 0, 0)");
    ResetAppSeams();
    // A bare name gets ".mpg", a name with an extension keeps it, and ".." never reaches the
    // runner, which leaves two runs for three commands.
    EXPECT_EQ(runner.runs, (std::vector<std::string>{"movie\\op.mpg@320,180", "movie\\op.avi@0,0"}));
    ASSERT_EQ(Boxes().size(), 1u) << "a name leaving the movie folder is refused";
    EXPECT_EQ(Boxes()[0], "IXA: ムービーの読み込みエラーです。\nmovie\\..");
    EXPECT_EQ(g_WaitState, PND_NONE);
}

TEST_F(SoundCommandTest, AMissingClipWaitsForTheClickWithoutAMessage) {
    Run("avi", "(\"missing\")");
    // The wait is entered although no device was opened, so the script still stops for the click.
    EXPECT_EQ(g_WaitState, PND_AVI);
    EXPECT_EQ(g_nAviDevice, 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(StopAvi(), 0) << "nothing open";
}

}  // namespace
