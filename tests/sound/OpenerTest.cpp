/*
 * Tests how OpenSound turns a kind word and a bare name into a playing channel, and what it leaves
 * behind in the globals. A test places loose files or builds an archive, sets the switches and
 * volumes, calls OpenSound, then reads back the channel, the remembered name and the message
 * boxes. Two tables drive the parameterized suites, one for search order and one for voice
 * prefixes. Switches, volumes and archive pointers are globals the opener reads during the call,
 * so they have to be set before it.
 */
#include <cstring>

#include "OpenerFixture.h"

using namespace sound_test;

namespace {

// A short file of the named kind in the format of the kind's channel.
std::vector<std::byte> FileFor(std::string_view kind, std::string_view path) {
    // The comparison is exact, so callers pass the kind in lower case; any other word, "se" and
    // "env" included, gets the effect format.
    const bool music = kind == "bgm";
    const bool voice = kind == "cv";
    // The path must contain a dot: without one rfind gives npos and substr throws.
    std::string ext(path.substr(path.rfind('.')));
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".ogg") {
        // A tenth of a second of tone: 4410 frames for music and voice, 2205 for effects. Only
        // voice is mono.
        const uint32_t rate = music || voice ? 44100 : 22050;
        return testing_support::OggFile(testing_support::Tone(rate, voice ? 1 : 2, rate / 10, 440, 8000));
    }
    return music ? MusicWav() : voice ? VoiceWav() : EffectWav();
}

struct SearchCase {
    // Becomes the test's name, so it must be unique in the table and hold only letters, digits and
    // underscores.
    const char* label;
    const char* kind;
    const char* name;
    std::vector<const char*> loose;    // loose files present
    std::vector<const char*> entries;  // archive entries present
    bool archiveSet;                   // the kind's archive pointer is set
    int result;
    const char* playing;  // the channel's name afterwards ("" for none)
    bool fromArchive;
    const char* remembered;
    const char* box;  // the message shown, if any
};

// Found by GoogleTest through the argument type, so a failure prints the label instead of the
// struct's raw bytes.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.label; }

class OpenerSearch : public OpenerTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(OpenerSearch, LooseFilesComeFirstThenTheArchive) {
    const SearchCase& c = GetParam();
    std::string kind = c.kind;
    // Lowered for this test's own choices and for FileFor; OpenSound still receives c.kind as
    // written, so the "ENV" row also exercises its case handling.
    for (char& ch : kind) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const char* path : c.loose) Add(path, FileFor(kind, path));
    // The dummy entry means the archive has content even in rows that list no entries.
    std::vector<tools::AosEntry> entries{{"dummy.wav", EffectWav()}};
    for (const char* e : c.entries) entries.push_back({e, FileFor(kind, e)});
    // Environment sounds share the effect archive, as they share the se folder.
    CArc& arc = kind == "bgm" ? bgmArc : seArc;
    Archive(arc, kind == "bgm" ? "BGM.AOS" : "SE.AOS", entries);
    // With archiveSet false the archive still exists and may hold the name, but the opener has no
    // pointer to it. That row expects 1 and no message, where a miss with an archive set expects 0
    // and a warning.
    if (c.archiveSet) (kind == "bgm" ? g_pArcBgm : g_pArcSe) = &arc;
    const int channel = kind == "bgm" ? SOUND_CH_BGM : kind == "env" ? SOUND_CH_ENV : SOUND_CH_SE0;

    EXPECT_EQ(OpenSound(c.kind, c.name, 0, 0), c.result);
    EXPECT_EQ(Ch(channel).name, c.playing);
    EXPECT_EQ(Ch(channel).sourceArc, c.fromArchive ? &arc : nullptr);
    const char* remembered = kind == "bgm" ? g_szBgmName : kind == "env" ? g_szEnvName : g_szSeName;
    EXPECT_STREQ(remembered, c.remembered);
    std::vector<std::string> expected;
    if (*c.box) expected.push_back(c.box);
    // Comparing the whole list also catches a message that should not have appeared.
    EXPECT_EQ(Boxes(), expected);
}

// The rows fix the order: loose Ogg, loose wave, archive Ogg, archive wave. The channel's name is
// the requested spelling plus a lower-case extension, not the spelling on disk: asking for "Bgm02"
// with "bGM02.Ogg" present gives "Bgm02.ogg".
INSTANTIATE_TEST_SUITE_P(
    Sound, OpenerSearch,
    ::testing::Values(
        SearchCase{"LooseOggShadowsTheArchive", "bgm", "bgm01", {"bgm\\bgm01.ogg"}, {"bgm01.ogg"}, true, 1,
                   "bgm01.ogg", false, "bgm01.ogg", ""},
        SearchCase{"LooseWaveShadowsArchiveOgg", "bgm", "bgm01", {"BGM\\BGM01.WAV"}, {"bgm01.ogg"}, true, 1,
                   "bgm01.wav", false, "bgm01.wav", ""},
        SearchCase{"LooseOggBeforeLooseWave", "se", "knock", {"se\\knock.wav", "se\\knock.ogg"}, {}, true, 1,
                   "knock.ogg", false, "knock.ogg", ""},
        SearchCase{"LooseInAnyLetterCase", "bgm", "Bgm02", {"Bgm\\bGM02.Ogg"}, {}, true, 1, "Bgm02.ogg", false,
                   "Bgm02.ogg", ""},
        SearchCase{"ArchiveOggBeforeArchiveWave", "bgm", "bgm03", {}, {"BGM03.WAV", "bgm03.OGG"}, true, 1,
                   "bgm03.ogg", true, "bgm03.ogg", ""},
        SearchCase{"ArchiveWave", "se", "se_knock", {}, {"SE_KNOCK.wav"}, true, 1, "se_knock.wav", true,
                   "se_knock.wav", ""},
        SearchCase{"EnvironmentSoundLivesInTheSeFolder", "env", "env_wind", {"se\\env_wind.wav"}, {}, true, 1,
                   "env_wind.wav", false, "env_wind.wav", ""},
        SearchCase{"EnvironmentSoundFromTheSeArchive", "ENV", "env_rain", {}, {"env_rain.ogg"}, true, 1,
                   "env_rain.ogg", true, "env_rain.ogg", ""},
        SearchCase{"NameWithExtensionIsTakenAsGiven", "se", "a.wav", {"se\\a.wav", "se\\a.wav.ogg"}, {}, true, 1,
                   "a.wav", false, "a.wav", ""},
        SearchCase{"FoundNowhere", "se", "nope", {}, {}, true, 0, "", false, "",
                   "警告: 「 nope 」　サウンドファイルオープンに失敗しました。"},
        SearchCase{"NoArchiveObjectIsSilentlyAbsent", "se", "nope", {}, {"nope.ogg"}, false, 1, "", false, "",
                   ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(OpenerTest, SwitchedOffMusicKeepsItsNameForLater) {
    Add("bgm\\bgm01.ogg", FileFor("bgm", "x.ogg"));
    g_bBgmOn = 0;
    EXPECT_EQ(OpenSound("bgm", "bgm01", 0, 0), 1);
    EXPECT_TRUE(Ch(SOUND_CH_BGM).name.empty());
    // No extension here, because the file was not looked up; a successful open stores "bgm01.ogg"
    // instead.
    EXPECT_STREQ(g_szBgmName, "bgm01");
    EXPECT_EQ(g_nBgmState, 2);

    // The kept name given back to the opener while still off stays as it is.
    EXPECT_EQ(OpenSound("bgm", g_szBgmName, 0, 0), 1);
    // The argument was the global buffer itself, so this also checks that remembering a name read
    // from that buffer does not damage it.
    EXPECT_STREQ(g_szBgmName, "bgm01");

    // Switched on again, the kept name finds the file.
    g_bBgmOn = 1;
    EXPECT_EQ(OpenSound("bgm", std::string(g_szBgmName), 0, 0), 1);
    EXPECT_EQ(Ch(SOUND_CH_BGM).name, "bgm01.ogg");
    EXPECT_STREQ(g_szBgmName, "bgm01.ogg");

    // The archive is needed for the miss below to count as a failure; with no archive set, a
    // missing sound is passed over silently.
    Archive(bgmArc, "BGM.AOS", {{"other.wav", MusicWav()}});
    g_pArcBgm = &bgmArc;
    // A name that fits nowhere shows its message and leaves the remembered name alone.
    EXPECT_EQ(OpenSound("bgm", "missing", 1, 0), 0);
    EXPECT_STREQ(g_szBgmName, "bgm01.ogg");
    // The state follows the third argument even though the open failed: 0 gave 2 earlier, 1 gives
    // 1 here.
    EXPECT_EQ(g_nBgmState, 1);
}

struct VoiceCase {
    const char* name;
    int groupBits;
    int charOff;  // per-character switch turned off, -1 none
    bool plays;
    int index;  // expected g_nVoiceCharIndex when it plays or the switch refused it
};

class OpenerVoiceRules : public OpenerTest, public ::testing::WithParamInterface<VoiceCase> {};

TEST_P(OpenerVoiceRules, PrefixTablesChooseTheCharacterAndTheGroup) {
    const VoiceCase& c = GetParam();
    // A first voice is loaded so that a refused one can be shown to leave it in place.
    Add("cv\\xx00.wav", VoiceWav(0.5));
    Add(std::string("cv\\") + c.name + ".wav", VoiceWav());
    ASSERT_EQ(OpenSound("cv", "xx00", 0, 0), 1);
    g_nVoiceGroupBits = c.groupBits;
    if (c.charOff >= 0) g_abCharVoiceOn[static_cast<size_t>(c.charOff)] = 0;
    // An impossible index, set after the first open because that call may write the index too. If
    // it survives, the opener refused the voice before storing a character.
    g_nVoiceCharIndex = -5;

    EXPECT_EQ(OpenSound("cv", c.name, 0, 0), 1);
    // A voice that does not play leaves the previous voice playing.
    EXPECT_EQ(Ch(SOUND_CH_VOICE).name, c.plays ? std::string(c.name) + ".wav" : "xx00.wav");
    EXPECT_EQ(g_nVoiceCharIndex, c.index);
}

// Group refusal comes before the character is stored, the character switch after it. "da001" with
// bits 1 leaves -5, while with bits 3 it passes the group and stores 2 before switch 2 refuses it.
// "xx01" matches no group bit requirement: it plays with bits 0, under index 127.
INSTANTIATE_TEST_SUITE_P(Sound, OpenerVoiceRules,
                         ::testing::Values(VoiceCase{"Hb01", 3, -1, true, 6}, VoiceCase{"ga01", 3, -1, true, 4},
                                           VoiceCase{"HG7", 1, -1, true, 11}, VoiceCase{"vaa01", 3, -1, true, 1},
                                           VoiceCase{"aa01", 2, -1, true, 0}, VoiceCase{"DB3", 3, -1, true, 3},
                                           VoiceCase{"xx01", 0, -1, true, 127},
                                           VoiceCase{"ga01", 2, -1, false, -5},
                                           VoiceCase{"da001", 1, -1, false, -5},
                                           VoiceCase{"da001", 3, 2, false, 2},
                                           VoiceCase{"xx01", 3, 127, false, 127}),
                         [](const auto& info) {
                             // Names recur in the table, so the bits and the switch are added to
                             // keep the test names unique, as in "da001_bits3_off2".
                             return std::string(info.param.name) + "_bits" + std::to_string(info.param.groupBits) +
                                    (info.param.charOff >= 0 ? "_off" + std::to_string(info.param.charOff) : "");
                         });

TEST_F(OpenerTest, VoiceStartsAtItsCharacterVolume) {
    struct Case {
        // The expected attenuation is setting + (100 - setting) * own / 100 in whole numbers. For
        // 10 and 33 that is 10 + 2970 / 100 = 39, the fraction dropped. 100 is silence, so a
        // character's own value can only make the voice quieter.
        int setting, own, attenuation;
    } cases[] = {{40, 50, 70}, {0, 0, 0}, {60, 100, 100}, {10, 33, 39}, {100, 0, 100}};
    Add("cv\\hb01.wav", VoiceWav());
    for (const Case& c : cases) {
        g_nVoiceVolume = c.setting;
        // Index 6 is the character that the prefix of "hb01" selects.
        g_anCharVoiceVolume[6] = c.own;
        ASSERT_EQ(OpenSound("cv", "hb01", 0, 0), 1);
        EXPECT_EQ(Ch(SOUND_CH_VOICE).attenuation, c.attenuation) << c.setting << " " << c.own;
    }
    // Voices off: nothing plays, the loaded voice is left alone.
    g_bVoiceOn = 0;
    // Empties the channel first, so a name found there afterwards could only come from the open
    // that follows.
    StopVoice();
    EXPECT_EQ(OpenSound("cv", "hb01", 0, 0), 1);
    EXPECT_TRUE(Ch(SOUND_CH_VOICE).name.empty());
}

TEST_F(OpenerTest, OverlongNamesAreReportedAndCut) {
    // 28 characters, one over the limit of 27 for a name without extension; the cut name plus
    // ".wav" makes 31.
    const std::string name28 = "abcdefghijklmnopqrstuvwxyz12";
    Add("se\\abcdefghijklmnopqrstuvwxyz1.wav", EffectWav());
    EXPECT_EQ(OpenSound("se", name28, 0, 0), 1);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "IXA: ファイル名の指定が長すぎます\n「 " + name28 + " 」");
    // The cut name is really searched for, so the call succeeds despite the message.
    EXPECT_EQ(Ch(SOUND_CH_SE0).name, "abcdefghijklmnopqrstuvwxyz1.wav");

    // With an extension the limit is 31 characters.
    scope.boxes.Clear();
    Add("se\\abcdefghijklmnopqrstuvwxyz.wav", EffectWav());
    EXPECT_EQ(OpenSound("se", "abcdefghijklmnopqrstuvwxyz.wav", 0, 1), 1);
    EXPECT_TRUE(Boxes().empty());
    Archive(seArc, "SE.AOS", {{"dummy.wav", EffectWav()}});
    g_pArcSe = &seArc;
    // 32 characters, cut to 31, which leaves the extension ".wav1" and a name that matches
    // nothing.
    EXPECT_EQ(OpenSound("se", "abcdefghijklmnopqrstuvwxyz.wav12", 0, 3), 0);
    ASSERT_EQ(Boxes().size(), 2u);  // too long, then not found under the cut name
    EXPECT_EQ(Boxes()[1], "警告: 「 abcdefghijklmnopqrstuvwxyz.wav1 」　サウンドファイルオープンに失敗しました。");
}

TEST_F(OpenerTest, KindWordIsCheckedWithoutLetterCase) {
    Add("bgm\\t.wav", MusicWav());
    EXPECT_EQ(OpenSound("BgM", "t", 1, 0), 1);
    EXPECT_EQ(Ch(SOUND_CH_BGM).name, "t.wav");
    EXPECT_EQ(OpenSound("music", "t", 1, 0), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"デバッグ: サウンドのディレクトリ指定が間違っています。"});
}

TEST_F(OpenerTest, VoiceArchiveIsOpenOnlyWhileAVoicePlays) {
    Archive(cvArc, "CV.AOS", {{"hb01.ogg", FileFor("cv", "x.ogg")}});
    // Closed again so that IsOpen below shows the opener's own reopening.
    cvArc.Close();
    SetVoiceArchive(&cvArc);
    EXPECT_EQ(OpenSound("cv", "hb01", 0, 0), 1);
    EXPECT_EQ(g_pArcCv, &cvArc);
    EXPECT_TRUE(cvArc.IsOpen());
    EXPECT_EQ(Ch(SOUND_CH_VOICE).sourceArc, &cvArc);
    StopVoice();
    EXPECT_TRUE(Ch(SOUND_CH_VOICE).name.empty());
    // Stopping the voice both clears the global pointer and closes the archive; the next voice has
    // to go through SetVoiceArchive's archive again.
    EXPECT_EQ(g_pArcCv, nullptr);
    EXPECT_FALSE(cvArc.IsOpen());

    // A voice archive that cannot be reopened makes a voice that is not loose silently absent.
    CArc never;
    SetVoiceArchive(&never);
    EXPECT_EQ(OpenSound("cv", "hb01", 0, 0), 1);
    EXPECT_EQ(g_pArcCv, nullptr);
    EXPECT_TRUE(Ch(SOUND_CH_VOICE).name.empty());
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(OpenerTest, LoopPointsOfTheListedTracks) {
    // Starting values that are no expected result, so an output left unwritten shows up.
    int32_t start = 7, end = 7;
    EXPECT_EQ(GetBgmLoopPoints("BGM07.ogg", &start, &end), 1);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, -1);
    EXPECT_EQ(GetBgmLoopPoints("bgm15.ogg", &start, &end), 0);
    // The end is -1 for a listed track as well, so only the return value or the start tells the
    // two apart.
    EXPECT_EQ(start, -1);
    EXPECT_EQ(end, -1);
    uint32_t index = 0;
    EXPECT_EQ(FindVoicePrefixA("h", &index), 0);
    // A failed lookup overwrites the index with 65535, so callers must check the result before
    // using it as a table position.
    EXPECT_EQ(index, 65535u);
}

}  // namespace
