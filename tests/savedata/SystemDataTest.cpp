/*
 * Checks how the settings globals become save/system.dat and come back: a record of 323
 * little-endian words, 1292 bytes, whose face text has a variable length and so moves the words
 * after it. The tests set globals, call SaveSystemData or LoadSystemData, then look at the stored
 * bytes, the globals and the copy kept of a refused file. BuildSystemData turns the globals back
 * into bytes, so one comparison covers the whole record. The file lives in the fixture's in-memory
 * file system, except in the last two tests, which swap in another.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/posix/PosixFileSystem.h"
#include "savedata/DataFiles.h"
#include "savedata/Settings.h"
#include "savedata/SystemData.h"
#include "support/SaveDataScope.h"
#include "support/ServicesScope.h"

namespace {

using testing_support::Sj;

// Writes each word lowest byte first whatever the host's byte order, so 1292 (0x050C) gives 0C 05
// 00 00. The cast to unsigned comes before the shift so that negative words keep their bit
// pattern: -1 gives four FF bytes.
std::vector<std::byte> Words(std::initializer_list<int32_t> words) {
    std::vector<std::byte> b;
    for (int32_t w : words)
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::byte>((static_cast<uint32_t>(w) >> (8 * i)) & 0xFF));
    return b;
}

// Takes a word index, not a byte offset: word 15 is bytes 60 to 63. A file too short for the word
// makes at() throw, which fails the test instead of reading past the end.
int32_t WordAt(const std::vector<std::byte>& b, size_t w) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(b.at(w * 4 + i)) << (8 * i);
    return static_cast<int32_t>(u);
}

// Overwrites in place and never grows b, so the word must already lie inside it.
void PutWord(std::vector<std::byte>& b, size_t w, int32_t v) {
    auto x = Words({v});
    std::copy(x.begin(), x.end(), b.begin() + static_cast<long>(w * 4));
}

class SystemDataTest : public ::testing::Test {
protected:
    void SetUp() override { scope.files.AddDirectory("save"); }
    // An empty optional means that no file was put aside, which differs from a kept file of zero
    // bytes; the shortest case of the short-file test relies on that.
    std::optional<std::vector<std::byte>> Kept() { return scope.files.Get("save/system.dat.damaged"); }
    // A missing file and an empty one both come back as no bytes, so tests that go on to read
    // words check the size first.
    std::vector<std::byte> Stored() { return scope.files.Get("save/system.dat").value_or(std::vector<std::byte>{}); }
    // Loads a system.dat of these bytes over scrambled settings.
    void LoadFrom(std::vector<std::byte> bytes) {
        scope.files.AddFile("save/system.dat", std::move(bytes));
        // None of these three values is a default (60, 3 and the default face), so a load that
        // leaves a setting untouched shows up in the comparison.
        g_nBgmVolume = 99;
        g_nTextSpeed = 0;
        SetFontFace("Scrambled");
        LoadSystemData();
    }
    // Declared before engine, so it is built first and destroyed last.
    testing_support::ServicesScope scope;
    // The live settings and what the data files went through start fresh in every case.
    testing_support::SaveDataScope engine;
};

// The file the first start writes, word by word, built here independently of the writer.
std::vector<std::byte> ExpectedDefaultFile() {
    // All bytes start at zero, which already gives the face its NUL and padding and leaves the
    // unused words 284 to 322 as the file must have them.
    std::vector<std::byte> b(1292);
    int32_t head[] = {0, 1, 1, 1, 0, 60, 0, 50, 3, 1, 1};
    for (size_t i = 0; i < 11; ++i) PutWord(b, i, head[i]);
    // s is the number of words taken by the face with its NUL, (length + 4) / 4. Here (13 + 4) / 4
    // = 4, so the words after the face start at 11 + 4 = 15.
    const char face[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";  // 13 bytes, s = 4
    std::memcpy(b.data() + 44, face, 13);
    int32_t tail[] = {20, 1, 0, 0, 3, 0, 50, 1, 0, 0, 70, 0, 1};
    for (size_t i = 0; i < 13; ++i) PutWord(b, 15 + i, tail[i]);
    // Two runs of 128 words follow, volumes at 28 to 155 and switches at 156 to 283. Voice 4 is
    // not in the group at 23; it has 22 like those from 12 on.
    for (int i = 0; i < 128; ++i) {
        int32_t vol = 22;
        if (i == 0 || i == 1) vol = 20;
        if (i == 2 || i == 3 || (i >= 5 && i <= 11)) vol = 23;
        PutWord(b, 28 + i, vol);
        PutWord(b, 156 + i, 1);
    }
    return b;
}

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
    // With the save folder there, a missing file is the normal first start and raises no message.
    EXPECT_EQ(scope.boxes.Count(), 0u);
    // Saving the defaults again gives the same bytes.
    SaveSystemData();
    EXPECT_EQ(Stored(), ExpectedDefaultFile());
}

TEST_F(SystemDataTest, NewFileTakesTheFontWidthFromTheGlyphRenderer) {
    // 18 differs from the default height of 20, so the width can only have come from this query.
    SetGlyphCellWidthQuery([] { return int32_t{18}; });
    LoadSystemData();
    EXPECT_EQ(g_nFontWidth, 18);
    // Read from an existing file the width follows the height.
    g_nFontHeight = 26;
    // The record has no word for the width. In memory it is still 18 here, and the load sets it to
    // the height it reads, 26.
    SaveSystemData();
    LoadSystemData();
    EXPECT_EQ(g_nFontHeight, 26);
    EXPECT_EQ(g_nFontWidth, 26);
}

// The longest face that fits: 31 bytes and the NUL fill 32 bytes, so s = 8 and the later words sit
// four places further on than with the default face. The file keeps its size; the unused end
// shrinks from 39 words to 35.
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
    // The last switch is word 160 + 127 = 287, so the rest up to word 322 must be zero.
    for (size_t w = 288; w < 323; ++w) EXPECT_EQ(WordAt(file, w), 0) << w;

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
    // The three volumes differ from each other, so a reader that swapped two of them would give
    // other bytes below.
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
    for (int i = 0; i < 128; ++i) {
        // Runs through the whole range 0 to 100, then starts again: voice 100 has 100, voice 101
        // has 0 and voice 127 has 26.
        g_anCharVoiceVolume[i] = i % 101;
        g_abCharVoiceOn[i] = i % 2;
    }
    SaveSystemData();
    auto saved = Stored();
    ResetSettings();
    LoadSystemData();
    // Equal bytes show that reader and writer agree on every stored word. A setting missing from
    // both would pass this, so some are also checked by name.
    EXPECT_EQ(BuildSystemData(), saved);
    EXPECT_EQ(g_nScreenMode, 2);
    EXPECT_EQ(FontFace(), Sj("ＭＳ 明朝"));
    EXPECT_EQ(g_nAutoMinSec, 3);
    EXPECT_EQ(g_nFontWidth, 30);
    EXPECT_EQ(g_anCharVoiceVolume[100], 100);
    EXPECT_EQ(g_abCharVoiceOn[127], 1);
}

// A file shorter than the whole record is damaged: the defaults stand and the file is kept.
TEST_F(SystemDataTest, ShortFilesAreKeptAsideAndTheDefaultsStand) {
    auto whole = ExpectedDefaultFile();
    // Display mode 2 is not the default 0, so a reader that applied the words it could get before
    // noticing the short end would be caught, even at size 4, which holds just this word.
    PutWord(whole, 0, 2);
    for (size_t size : {size_t{0}, size_t{4}, size_t{100}, kSystemDataSize - 4, kSystemDataSize - 1}) {
        SCOPED_TRACE(size);
        ResetDataFiles();
        // A copy left from the previous size would hide whether this load kept its own file.
        scope.files.Remove("save/system.dat.damaged");
        std::vector<std::byte> part(whole.begin(), whole.begin() + static_cast<long>(size));
        LoadFrom(part);
        EXPECT_EQ(BuildSystemData(), ExpectedDefaultFile()) << "every setting at its default";
        EXPECT_EQ(g_nFontWidth, 20);
        EXPECT_EQ(Kept(), part) << "the file is kept as it was";
    }
}

// Every word of the file has the values the program can hold; one outside them makes the
// file damaged instead of being clamped into a setting (a zeroed file would else give every
// volume 0 and an invisible window).
TEST_F(SystemDataTest, AWordOutsideItsRangeMakesTheWholeFileDamaged) {
    struct Case {
        size_t word;  // with the default face: s = 4
        int32_t lo, hi;
        const char* what;
    } cases[] = {
        {0, 0, 2, "display mode"},      {1, 0, 1, "music on"},         {5, 0, 100, "music volume"},
        {8, 0, 3, "text speed"},        {10, 0, 1, "skip read only"},  {15, 1, 64, "font height"},
        {19, 0, 3, "voice groups"},     {21, 0, 200, "ms per char"},   {22, 0, 4, "base seconds"},
        {23, 0, 60, "minimum seconds"}, {25, 0, 100, "window opacity"}, {27, 0, 1, "%Mode01"},
        {28, 0, 100, "first voice volume"}, {155, 0, 100, "last voice volume"},
        {156, 0, 1, "first voice switch"},  {283, 0, 1, "last voice switch"},
        {284, 0, 0, "first unused word"},   {322, 0, 0, "last word"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both ends of the range belong to it: the file must load and build back to the same
        // bytes, with nothing put aside.
        for (int32_t v : {c.lo, c.hi}) {
            auto file = ExpectedDefaultFile();
            PutWord(file, c.word, v);
            ResetDataFiles();
            scope.files.Remove("save/system.dat.damaged");
            LoadFrom(file);
            EXPECT_EQ(BuildSystemData(), file) << v << " is a value of the setting";
            EXPECT_FALSE(Kept());
        }
        // One step outside on either side, then the most negative word. For text speed, 0 and 3
        // load while -1 and 4 do not; an unused word takes only 0, so -1 and 1 are refused.
        for (int32_t v : {c.lo - 1, c.hi + 1, static_cast<int32_t>(0x80000000u)}) {
            auto file = ExpectedDefaultFile();
            PutWord(file, c.word, v);
            ResetDataFiles();
            scope.files.Remove("save/system.dat.damaged");
            LoadFrom(file);
            EXPECT_EQ(BuildSystemData(), ExpectedDefaultFile()) << v << " is none";
            EXPECT_EQ(Kept(), file);
        }
    }
}

TEST_F(SystemDataTest, TheFaceEndsWithItsNulAndZeroPaddingWithin32Bytes) {
    struct Case {
        std::string field;   // the bytes at 44 (zero after them)
        bool damaged;
        std::string expect;  // the face kept
        size_t heightWord;   // 11 + s
    } cases[] = {
        {std::string(31, 'L'), false, std::string(31, 'L'), 19},
        {std::string(32, 'L'), true, "", 0},                                        // no NUL in 32 bytes
        {std::string(30, 'a') + "\x82\xA0", true, "", 0},                           // the pair runs into the NUL's place
        {std::string(30, 'a') + "\x82", false, std::string(30, 'a'), 19},          // a lone lead byte is cut
        {"", false, Sj("ＭＳ ゴシック"), 12},                                       // empty: the face there was
        {"abc", false, "abc", 12},
        {"abcd", false, "abcd", 13},
        {std::string("ab\0c", 4), true, "", 0},                                     // a byte in the padding
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        ResetDataFiles();
        scope.files.Remove("save/system.dat.damaged");
        auto file = ExpectedDefaultFile();
        // This also zeroes the font height, and 0 is below its lowest value 1, so a good face
        // still needs a height written at the word it leads to. "abcd" takes (4 + 4) / 4 = 2
        // words: the height is word 13 and %Mode01, twelve words on, is word 25.
        std::fill(file.begin() + 44, file.end(), std::byte{0});
        std::memcpy(file.data() + 44, c.field.data(), c.field.size());
        const size_t height = c.damaged ? 15 : c.heightWord;
        PutWord(file, height, 33);
        PutWord(file, height + 12, 1);  // %Mode01
        LoadFrom(file);
        EXPECT_EQ(Kept().has_value(), c.damaged);
        if (c.damaged) {
            EXPECT_EQ(BuildSystemData(), ExpectedDefaultFile());
            continue;
        }
        // For the empty field this is the default face, not the "Scrambled" set by LoadFrom: the
        // load puts the defaults in place before it reads.
        EXPECT_EQ(FontFace(), c.expect);
        EXPECT_EQ(g_nFontHeight, 33);
        EXPECT_EQ(g_nMode01, 1);
    }
}

TEST_F(SystemDataTest, LongerFileIsReadAsItsFirst1292Bytes) {
    SaveSystemData();
    auto file = Stored();
    PutWord(file, 0, 1);
    // Only the added 2708 bytes become 0xFF. The changed display mode shows that the file was
    // really read and not replaced by defaults.
    file.resize(4000, std::byte{0xFF});
    LoadFrom(file);
    EXPECT_EQ(g_nScreenMode, 1);
    EXPECT_EQ(g_abCharVoiceOn[127], 1);
    EXPECT_EQ(g_nBgmVolume, 60);
}

TEST_F(SystemDataTest, WithoutTheSaveFolderTheDefaultsStandAndTheMessagesShow) {
    // Unlike the fixture's file system, this one has no "save" folder, so the first-start file
    // cannot be written either.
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
    // The process id keeps test runs at the same time out of each other's folder; remove_all then
    // clears what an earlier run with the same id may have left.
    fs::path root = fs::temp_directory_path() / ("ixa-systemdat-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "save");
    platform::PosixFileSystem pfs(root);
    scope.UseFileSystem(&pfs);
    // Creates the default file first, so the save below has an existing file to replace.
    LoadSystemData();
    g_nTextSpeed = 0;
    SaveSystemData();
    EXPECT_EQ(fs::file_size(root / "save" / "system.dat"), 1292u);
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
