/*
 * Checks how the settings globals travel to and from the 1292-byte save/system.dat through
 * LoadSystemData, SaveSystemData and BuildSystemData. The file is 323 little-endian words: 11 head
 * words, the font face with its NUL padded to s words, 13 tail words, two tables of 128 words for
 * the character voices, and zeros to the end. Because s follows the length of the face, the words
 * after it move, so the tests count them as 11 + s, 24 + s and 152 + s. Most tests set globals or
 * plant raw bytes in an in-memory file system, load, and compare the globals, the stored bytes and
 * the recorded message boxes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/posix/PosixFileSystem.h"
#include "savedata/Settings.h"
#include "savedata/SystemData.h"
#include "support/EngineStateScope.h"
#include "support/ServicesScope.h"

namespace {

using testing_support::Sj;

// Packs words lowest byte first whatever the host's byte order, so 60 becomes 3C 00 00 00. The
// shift works on the unsigned value, which keeps negative words such as -1 well defined.
std::vector<std::byte> Words(std::initializer_list<int32_t> words) {
    std::vector<std::byte> b;
    for (int32_t w : words)
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::byte>((static_cast<uint32_t>(w) >> (8 * i)) & 0xFF));
    return b;
}

// Inverse of Words for word w, that is bytes 4w to 4w + 3. at() throws beyond the end, so a file
// that is too short fails the test instead of reading stray memory.
int32_t WordAt(const std::vector<std::byte>& b, size_t w) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(b.at(w * 4 + i)) << (8 * i);
    return static_cast<int32_t>(u);
}

// Overwrites in place and never grows the vector: the caller must have sized b to at least 4w + 4
// bytes, as the copy checks nothing.
void PutWord(std::vector<std::byte>& b, size_t w, int32_t v) {
    auto x = Words({v});
    std::copy(x.begin(), x.end(), b.begin() + static_cast<long>(w * 4));
}

class SystemDataTest : public ::testing::Test {
protected:
    // The folder has to exist before a first start can write its file; without it loading and
    // saving each raise a message box.
    void SetUp() override { scope.files.AddDirectory("save"); }
    // A missing file comes back as an empty vector, so a size check is what tells it from a
    // written one.
    std::vector<std::byte> Stored() { return scope.files.Get("save/system.dat").value_or(std::vector<std::byte>{}); }
    // Loads a system.dat of these bytes over scrambled settings.
    void LoadFrom(std::vector<std::byte> bytes) {
        // The three scrambled settings differ from their defaults (60, 3 and the default face), so
        // a value the load neither reads nor resets shows up in the expectations.
        scope.files.AddFile("save/system.dat", std::move(bytes));
        g_nBgmVolume = 99;
        g_nTextSpeed = 0;
        SetFontFace("Scrambled");
        LoadSystemData();
    }
    testing_support::ServicesScope scope;
};

// The file the first start writes, word by word, built here independently of the writer.
std::vector<std::byte> ExpectedDefaultFile() {
    // The vector starts zeroed, which supplies the NUL and padding after the face and the unused
    // words at the end. With s = 4 the last table ends at word 283, leaving 284 to 322 at zero.
    std::vector<std::byte> b(1292);
    int32_t head[] = {0, 1, 1, 1, 0, 60, 0, 50, 3, 1, 1};
    for (size_t i = 0; i < 11; ++i) PutWord(b, i, head[i]);
    const char face[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";  // 13 bytes, s = 4
    // Copies the 13 face bytes without their NUL to bytes 44 to 56. With the NUL they need 14
    // bytes, rounded up to 16, hence s = 4 and a tail that starts at word 15.
    std::memcpy(b.data() + 44, face, 13);
    int32_t tail[] = {20, 1, 0, 0, 3, 0, 50, 1, 0, 0, 70, 0, 1};
    for (size_t i = 0; i < 13; ++i) PutWord(b, 15 + i, tail[i]);
    for (int i = 0; i < 128; ++i) {
        // 22 is the general volume; entries 0 and 1 get 20, entries 2, 3 and 5 to 11 get 23. Entry
        // 4 is left out of the second group on purpose of the range and stays at 22.
        int32_t vol = 22;
        if (i == 0 || i == 1) vol = 20;
        if (i == 2 || i == 3 || (i >= 5 && i <= 11)) vol = 23;
        PutWord(b, 28 + i, vol);
        PutWord(b, 156 + i, 1);
    }
    return b;
}

// With no file stored, the load resets the globals, writes the new file and shows no message. The
// whole-file comparison covers the layout; the single words after it name the position that went
// wrong.
TEST_F(SystemDataTest, FirstStartWritesTheDefaultsByteForByte) {
    g_nBgmVolume = 5;  // whatever was there before, the new file holds the defaults
    LoadSystemData();
    auto file = Stored();
    ASSERT_EQ(file.size(), 1292u);
    EXPECT_EQ(file, ExpectedDefaultFile());
    EXPECT_EQ(WordAt(file, 15), 20);  // font height
    EXPECT_EQ(WordAt(file, 26), 0);   // cursor glide
    EXPECT_EQ(WordAt(file, 27), 1);   // %Mode01
    EXPECT_EQ(g_nBgmVolume, 60);
    EXPECT_EQ(FontFace(), Sj("ＭＳ ゴシック"));
    EXPECT_EQ(scope.boxes.Count(), 0u);
    // Saving the defaults again gives the same bytes.
    SaveSystemData();
    EXPECT_EQ(Stored(), ExpectedDefaultFile());
}

// The width has two sources: the query when the file is first created, the font height when a file
// is read. Here 18 comes from the query, then a saved height of 26 gives width 26 although the
// query still answers 18.
TEST_F(SystemDataTest, NewFileTakesTheFontWidthFromTheGlyphRenderer) {
    SetGlyphCellWidthQuery([] { return int32_t{18}; });
    LoadSystemData();
    EXPECT_EQ(g_nFontWidth, 18);
    // Read from an existing file the width follows the height.
    g_nFontHeight = 26;
    SaveSystemData();
    LoadSystemData();
    EXPECT_EQ(g_nFontHeight, 26);
    EXPECT_EQ(g_nFontWidth, 26);
}

// Takes the longest face that fits: 31 bytes and the NUL fill 8 words, so the tail starts at word
// 19 rather than 15 and the last table ends at word 287.
TEST_F(SystemDataTest, ThirtyOneByteFaceMovesTheFollowingWords) {
    std::string face(31, 'F');
    SetFontFace(face);
    g_nFontHeight = 24;
    g_nMode01 = 0;
    g_anCharVoiceVolume[127] = 77;
    g_abCharVoiceOn[127] = 0;
    SaveSystemData();
    auto file = Stored();
    ASSERT_EQ(file.size(), 1292u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()) + 44, 31), face);
    EXPECT_EQ(file[75], std::byte{0});        // the NUL ends word 18
    EXPECT_EQ(WordAt(file, 19), 24);          // 11 + s with s = 8
    EXPECT_EQ(WordAt(file, 31), 0);           // %Mode01 at 23 + s
    EXPECT_EQ(WordAt(file, 32 + 127), 77);    // 24 + s + 127
    EXPECT_EQ(WordAt(file, 160 + 127), 0);    // 152 + s + 127
    // The file keeps its size whatever the face, so words 288 to 322 must be zero filler.
    for (size_t w = 288; w < 323; ++w) EXPECT_EQ(WordAt(file, w), 0) << w;

    // Puts the defaults back so that the values checked below can only have come from the file.
    ResetSettings();
    LoadSystemData();
    EXPECT_EQ(FontFace(), face);
    EXPECT_EQ(g_nFontHeight, 24);
    EXPECT_EQ(g_nMode01, 0);
    EXPECT_EQ(g_anCharVoiceVolume[127], 77);
    EXPECT_EQ(g_abCharVoiceOn[127], 0);
}

TEST_F(SystemDataTest, EverySettingSurvivesSaveAndLoad) {
    g_nScreenMode = 2;
    g_bBgmOn = 0;
    g_bVoiceOn = 0;
    g_bSeOn = 0;
    g_bEffectsOff = 1;
    g_nBgmVolume = 11;
    g_nVoiceVolume = 12;
    g_nSeVolume = 13;
    g_nTextSpeed = 1;
    g_bAntiAlias = 0;
    g_bSkipReadOnly = 0;
    SetFontFace(Sj("ＭＳ 明朝"));
    g_nFontHeight = 30;
    g_bSoundFades = 0;
    g_bVoiceDucking = 1;
    g_bVoiceStopOnClick = 1;
    g_nVoiceGroupBits = 2;
    g_bAutoMode = 1;
    g_nAutoMsPerChar = 120;
    g_nAutoBaseSec = 4;
    g_nAutoMinSec = 3;
    g_bAutoNoWait = 1;
    g_nWindowOpacity = 100;
    g_bCursorGlide = 1;
    g_nMode01 = 0;
    // The remainder keeps the volumes within 0 to 100, so clamping on load cannot change them:
    // entry 100 holds 100, entry 101 starts again at 0 and entry 127 holds 26.
    for (int i = 0; i < 128; ++i) {
        g_anCharVoiceVolume[i] = i % 101;
        g_abCharVoiceOn[i] = i % 2;
    }
    SaveSystemData();
    auto saved = Stored();
    ResetSettings();
    LoadSystemData();
    // Rebuilding the bytes from the loaded globals compares all the stored settings at once; the
    // checks below add the derived font width, which follows the height of 30.
    EXPECT_EQ(BuildSystemData(), saved);
    EXPECT_EQ(g_nScreenMode, 2);
    EXPECT_EQ(FontFace(), Sj("ＭＳ 明朝"));
    EXPECT_EQ(g_nAutoMinSec, 3);
    EXPECT_EQ(g_nFontWidth, 30);
    EXPECT_EQ(g_anCharVoiceVolume[100], 100);
    EXPECT_EQ(g_abCharVoiceOn[127], 1);
}

// Loading starts from the defaults and replaces a setting only when its word is there in full, so
// a file may end anywhere without raising a message.
TEST_F(SystemDataTest, ShortFileTakesOnlyTheWordsItHolds) {
    LoadFrom(Words({2}));
    EXPECT_EQ(g_nScreenMode, 2);
    EXPECT_EQ(g_nBgmVolume, 60);
    EXPECT_EQ(g_nTextSpeed, 3);
    EXPECT_EQ(FontFace(), Sj("ＭＳ ゴシック"));
    EXPECT_EQ(g_nFontHeight, 20);
    EXPECT_EQ(g_nFontWidth, 20);
    EXPECT_EQ(scope.boxes.Count(), 0u);

    // The face starts but its NUL is missing: the face and everything after it keep the defaults.
    auto cut = Words({1, 0, 0, 0, 0, 10, 20, 30, 2, 0, 0});
    for (char c : std::string("Face")) cut.push_back(static_cast<std::byte>(c));
    LoadFrom(cut);
    EXPECT_EQ(g_nScreenMode, 1);
    EXPECT_EQ(g_nSeVolume, 30);
    EXPECT_EQ(FontFace(), Sj("ＭＳ ゴシック"));
    EXPECT_EQ(g_nFontHeight, 20);

    // A whole face and the first tail word: the rest keeps the defaults.
    auto partial = Words({0, 1, 1, 1, 0, 60, 0, 50, 3, 1, 1});
    for (char c : std::string("Gothic")) partial.push_back(static_cast<std::byte>(c));
    partial.resize(44 + 8, std::byte{0});  // 6 bytes, NUL and padding: s = 2
    auto h = Words({28, 0});
    // Only two of the second word's four bytes are stored. They are zero, so reading the fragment
    // as a value would switch sound fades off; the expected 1 shows it was left out.
    partial.insert(partial.end(), h.begin(), h.begin() + 6);  // the second tail word is cut
    LoadFrom(partial);
    EXPECT_EQ(FontFace(), "Gothic");
    EXPECT_EQ(g_nFontHeight, 28);
    EXPECT_EQ(g_bSoundFades, 1);
    EXPECT_EQ(g_anCharVoiceVolume[0], 20);

    // An existing file of no bytes gives the same settings as a first start.
    LoadFrom({});
    EXPECT_EQ(BuildSystemData(), ExpectedDefaultFile());
}

// Fills the file with one extreme value at a time and expects the nearest limit for each setting,
// such as 1 to 64 for the font height and 0 to 3 for the text speed. Switches are clamped as
// numbers too, so -1 turns them off rather than counting as nonzero.
TEST_F(SystemDataTest, ValuesOutsideTheirRangeAreClamped) {
    struct Case {
        int32_t value;
        int32_t screenMode, bgmOn, bgmVolume, textSpeed, fontHeight, groups, msPerChar, baseSec, minSec, opacity, charVol,
            charOn;
    } cases[] = {
        {0x7FFFFFFF, 2, 1, 100, 3, 64, 3, 200, 4, 60, 100, 100, 1},
        {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
        {static_cast<int32_t>(0x80000000u), 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        std::vector<std::byte> file(1292);
        for (size_t w = 0; w < 323; ++w) PutWord(file, w, c.value);
        // Must follow the fill, which also covers the face bytes. The terminated face fixes s at
        // 2, so the height is read from word 13.
        std::memcpy(file.data() + 44, "Face\0\0\0\0", 8);  // s = 2
        LoadFrom(file);
        EXPECT_EQ(g_nScreenMode, c.screenMode) << c.value;
        EXPECT_EQ(g_bBgmOn, c.bgmOn) << c.value;
        EXPECT_EQ(g_nBgmVolume, c.bgmVolume) << c.value;
        EXPECT_EQ(g_nTextSpeed, c.textSpeed) << c.value;
        EXPECT_EQ(g_nFontHeight, c.fontHeight) << c.value;
        EXPECT_EQ(g_nFontWidth, c.fontHeight) << c.value;
        EXPECT_EQ(g_nVoiceGroupBits, c.groups) << c.value;
        EXPECT_EQ(g_nAutoMsPerChar, c.msPerChar) << c.value;
        EXPECT_EQ(g_nAutoBaseSec, c.baseSec) << c.value;
        EXPECT_EQ(g_nAutoMinSec, c.minSec) << c.value;
        EXPECT_EQ(g_nWindowOpacity, c.opacity) << c.value;
        // Shares the expectation of the music switch, as both are limited to 0 or 1.
        EXPECT_EQ(g_nMode01, c.bgmOn) << c.value;
        EXPECT_EQ(g_anCharVoiceVolume[127], c.charVol) << c.value;
        EXPECT_EQ(g_abCharVoiceOn[127], c.charOn) << c.value;
        EXPECT_EQ(FontFace(), "Face");
    }
}

// The face keeps at most 31 bytes and never half of a two-byte character, so 30 letters and a pair
// shrink to the letters alone. An empty face still takes one word for its NUL, which puts the
// height at word 12, just as for "abc".
TEST_F(SystemDataTest, FaceIsCutAtThirtyOneBytesOnACharacterBoundary) {
    struct Case {
        std::string face;    // the bytes at 44 up to the NUL (or a longer run without one)
        std::string expect;  // the face kept
        size_t heightWord;   // 11 + s
    } cases[] = {
        {std::string(40, 'L'), std::string(31, 'L'), 19},               // no NUL in 32 bytes
        {std::string(30, 'a') + "\x82\xA0", std::string(30, 'a'), 19},   // the pair at 30..31 does not fit
        {"", Sj("ＭＳ ゴシック"), 12},                                    // empty: the default face
        {"abc", "abc", 12},
        {"abcd", "abcd", 13},
    };
    for (const auto& c : cases) {
        std::vector<std::byte> file(1292);
        std::memcpy(file.data() + 44, c.face.data(), std::min<size_t>(c.face.size(), 1292 - 44));
        // The face bytes of a long run go on past 75; the height word lies after them.
        PutWord(file, c.heightWord, 33);
        LoadFrom(file);
        EXPECT_EQ(FontFace(), c.expect) << c.face;
        // Only a face whose NUL lies within the 32 bytes has its height checked.
        if (c.face.size() <= 31) {
            EXPECT_EQ(g_nFontHeight, 33) << c.face;
        }
    }
}

TEST_F(SystemDataTest, LongerFileIsReadAsItsFirst1292Bytes) {
    SaveSystemData();
    auto file = Stored();
    PutWord(file, 0, 1);
    // The surplus is 0xFF rather than zero, so bytes taken from beyond 1292 would be noticeable.
    file.resize(4000, std::byte{0xFF});
    LoadFrom(file);
    EXPECT_EQ(g_nScreenMode, 1);
    EXPECT_EQ(g_abCharVoiceOn[127], 1);
    EXPECT_EQ(g_nBgmVolume, 60);
}

// This file system has no save folder, so writing the new file fails. The load reports that but
// still replaces the 7 with the default 60, and the failed save leaves no file.
TEST_F(SystemDataTest, WithoutTheSaveFolderTheDefaultsStandAndTheMessagesShow) {
    testing_support::MemFileSystem empty;
    scope.UseFileSystem(&empty);
    g_nBgmVolume = 7;
    LoadSystemData();
    ASSERT_EQ(scope.boxes.Count(), 1u);
    EXPECT_EQ(scope.boxes.Boxes()[0].caption, "エラー");
    EXPECT_EQ(scope.boxes.Boxes()[0].text, "システム情報のロードに失敗しました。");
    EXPECT_EQ(g_nBgmVolume, 60);
    EXPECT_EQ(FontFace(), Sj("ＭＳ ゴシック"));

    SaveSystemData();
    ASSERT_EQ(scope.boxes.Count(), 2u);
    EXPECT_EQ(scope.boxes.Boxes()[1].caption, "確認");
    EXPECT_EQ(scope.boxes.Boxes()[1].text, "システム情報のセーブに失敗しました。");
    EXPECT_FALSE(empty.Get("save/system.dat"));
}

TEST_F(SystemDataTest, SaveReplacesTheFileWholeOnDisk) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time apart, and clearing the folder
    // first removes what an earlier run with the same id may have left.
    fs::path root = fs::temp_directory_path() / ("ixa-systemdat-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "save");
    platform::PosixFileSystem pfs(root);
    scope.UseFileSystem(&pfs);
    LoadSystemData();
    g_nTextSpeed = 0;
    SaveSystemData();
    EXPECT_EQ(fs::file_size(root / "save" / "system.dat"), 1292u);
    // Counts the folder's entries, since a save that went through a second file would leave an
    // extra one if it were not renamed or removed.
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(root / "save")) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);  // no temporary file is left behind
    ResetSettings();
    LoadSystemData();
    EXPECT_EQ(g_nTextSpeed, 0);
    EXPECT_EQ(scope.boxes.Count(), 0u);
    fs::remove_all(root);
}

}  // namespace
