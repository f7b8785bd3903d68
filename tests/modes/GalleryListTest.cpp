// The gallery lists: what a file's records and trailer give the screens, the description the
// list tool writes them from, where the files are found, and the unlock by globals.
#include <gtest/gtest.h>

#include <cstring>

#include "ListEncode.h"
#include "modes/gallery/GalleryList.h"
#include "story/script/ScriptTables.h"
#include "support/EngineStateScope.h"
#include "support/ServicesScope.h"

namespace {

// Checks gallery list data from both sides: files built byte by byte go into ParseCGList and
// ParseHmList, and text descriptions go through the list tool's encoder and back through the same
// parsers. Records lays each name at the start of a zeroed record, cut at kListNameSize, and its
// value low byte first at the offset word, 36 for picture lists and 44 for replay lists. The test
// then appends the trailer, which the parsers weigh against the records really present. The last
// tests look up list files and unlocking globals over fake services.
std::vector<std::byte> Records(std::initializer_list<std::pair<const char*, int32_t>> records, size_t word) {
    std::vector<std::byte> out;
    for (const auto& [name, value] : records) {
        std::vector<std::byte> r(kListRecordSize);
        std::memcpy(r.data(), name, std::min(std::strlen(name), kListNameSize));
        for (int i = 0; i < 4; ++i) r[word + i] = static_cast<std::byte>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

// Low byte first whatever the host's order. A picture list ends with two of these, record count
// then group count; a replay list ends with one.
void Append32(std::vector<std::byte>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::byte>((x >> (8 * i)) & 0xFF));
}

// The trailer can lower the counts but not raise them: 400 stated records give the 4 held, 90
// groups give 3. Both numbers are signed, so 0xFFFFFFFF is -1 and gives no entries, and 0x80000000
// gives no groups.
TEST(GalleryList, CGListCountsHoldNoMoreThanTheFile) {
    struct Case {
        const char* name;
        uint32_t stated, statedGroups;
        size_t entries;
        int32_t groups;
    };
    const Case cases[] = {
        {"the trailer as written", 4, 3, 4, 3},
        {"fewer records stated", 2, 3, 2, 2},  // the runs among the two records
        {"a record count past the file", 400, 3, 4, 3},
        {"a negative record count", 0xFFFFFFFFu, 3, 0, 0},
        {"a group count past the runs", 4, 90, 4, 3},
        {"a negative group count", 4, 0x80000000u, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Groups 1, 7, 7, 2 form three runs, as equal neighbours count once. Cut to two records
        // they are 1, 7, hence two groups even where the trailer states three.
        auto file = Records({{"pa", 1}, {"pb", 7}, {"pc", 7}, {"pd", 2}}, 36);
        Append32(file, c.stated);
        Append32(file, c.statedGroups);
        const auto list = ParseCGList(file);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->entries.size(), c.entries);
        EXPECT_EQ(list->groupCount, c.groups);
    }
    auto one = Records({{"pa", 5}}, 36);
    one.resize(one.size() + 20);  // a torn record before the trailer is not a record
    // Two records are stated but one whole record and 20 stray bytes are held, so one entry comes
    // out.
    Append32(one, 2);
    Append32(one, 1);
    const auto list = ParseCGList(one);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->entries.size(), 1u);
    EXPECT_EQ(list->entries[0].name, "pa");
    EXPECT_EQ(list->entries[0].group, 5);
    EXPECT_EQ(list->entries[0].seen, 0);
}

TEST(GalleryList, ShortFilesAreNoLists) {
    // A picture list needs its 8 trailer bytes and a replay list its 4, so these are each one byte
    // short. Exactly 8 bytes is a list with no entries, which differs from no list.
    EXPECT_FALSE(ParseCGList(std::vector<std::byte>(7)));
    EXPECT_FALSE(ParseHmList(std::vector<std::byte>(3)));
    const auto empty = ParseCGList(std::vector<std::byte>(8));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->entries.empty());
}

TEST(GalleryList, ReplayListCountIsTheTrailersLowByte) {
    auto file = Records({{"s1", 11}, {"s2", 22}, {"s3", 33}}, 44);
    Append32(file, 0xFFFFFF02u);  // the upper bytes are not read
    auto list = ParseHmList(file);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->entries.size(), 2u);
    EXPECT_EQ(list->entries[1].name, "s2");
    EXPECT_EQ(list->entries[1].sceneId, 22);
    file.back() = std::byte{0};
    // The trailer's bytes are now 09 FF FF 00: back() is the highest and size() - 4 the lowest.
    // Nine stated scenes come down to the three held.
    file[file.size() - 4] = std::byte{9};  // more scenes stated than held
    list = ParseHmList(file);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->entries.size(), 3u);
}

TEST(GalleryList, NameFillingItsFieldStopsAtTheField) {
    // The name has 36 characters and Records fills the whole field with its start, leaving no zero
    // inside it, so the parsed name ends by length after 32 characters.
    auto file = Records({{"abcdefghijklmnopqrstuvwxyz0123456789", 1}}, 36);
    Append32(file, 1);
    Append32(file, 1);
    const auto list = ParseCGList(file);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->entries[0].name, "abcdefghijklmnopqrstuvwxyz012345");
}

TEST(ListDescription, WritesWhatTheScreensRead) {
    tools::ListDescription d;
    std::string error;
    // Blank lines and text after # are skipped, and a group may be negative. Groups 1, 101, 101,
    // -3 make the three runs expected below.
    ASSERT_TRUE(tools::ParseListDescription("# gallery\ncg pa 1\n\ncg pb 101  # pans up\ncg pc 101\ncg pd -3\n", d, error))
        << error;
    const auto cg = ParseCGList(tools::EncodeListDescription(d));
    ASSERT_TRUE(cg);
    ASSERT_EQ(cg->entries.size(), 4u);
    EXPECT_EQ(cg->groupCount, 3);
    EXPECT_EQ(cg->entries[2].name, "pc");
    EXPECT_EQ(cg->entries[3].group, -3);

    // The same d is used again, so parsing has to replace the four cg records; two entries
    // afterwards show that it does. CRLF line ends are accepted too.
    ASSERT_TRUE(tools::ParseListDescription("hm night 12\r\nhm day 3\r\n", d, error)) << error;
    const auto hm = ParseHmList(tools::EncodeListDescription(d));
    ASSERT_TRUE(hm);
    ASSERT_EQ(hm->entries.size(), 2u);
    EXPECT_EQ(hm->entries[0].sceneId, 12);
    EXPECT_EQ(hm->entries[1].name, "day");
}

TEST(ListDescription, RefusesWhatNoListCanHold) {
    // The tool is stricter than the parser: a name of 32 bytes, which ParseCGList reads whole from
    // a full field, is refused when writing.
    const char* bad[] = {
        "",                                       // no record
        "cg pa\n",                                // no number
        "cg pa x1\n",                             // not a number
        "cg pa 1\nhm pb 2\n",                     // two kinds
        "cg ..\\pa 1\n",                          // a path, not a name
        "cg abcdefghijklmnopqrstuvwxyz012345 1\n",   // 32 bytes
        "xx pa 1\n",
    };
    for (const char* text : bad) {
        tools::ListDescription d;
        std::string error;
        EXPECT_FALSE(tools::ParseListDescription(text, d, error)) << text;
        EXPECT_FALSE(error.empty());
    }
    std::string many;
    // The replay parser reads its count from one byte, so 255 is the most a list can state; 256
    // would read back as 0.
    for (int i = 0; i < 256; ++i) many += "hm s" + std::to_string(i) + " 1\n";
    tools::ListDescription d;
    std::string error;
    EXPECT_FALSE(tools::ParseListDescription(many, d, error)) << "256 scenes";
}

TEST(GalleryList, FoundBesideTheProgramWithGaps) {
    testing_support::ServicesScope scope;
    scope.files.AddFile("cglist00.dat", std::string(8, '\0'));
    scope.files.AddFile("CGLIST02.DAT", std::string(8, '\0'));
    // The index in the result is the file's number, and the search goes on past the missing 01 to
    // find 02.
    const auto found = FindListFiles("cglist");
    EXPECT_TRUE(found[0]);
    EXPECT_FALSE(found[1]);
    EXPECT_TRUE(found[2]) << "names without regard to letter case";
    EXPECT_EQ(std::count(found.begin(), found.end(), true), 2);
    EXPECT_TRUE(ReadListFile("cglist02.dat"));
    EXPECT_FALSE(ReadListFile("cglist01.dat"));
    EXPECT_EQ(ListFileName("hmlist", 7), "hmlist07.dat");
}

TEST(GalleryList, UnlockedByAGlobalOfAnyLetterCase) {
    testing_support::EngineStateScope engine;
    g_pGlobals.AddInt("Cg_Night", 1);
    // Letter case is folded for ASCII letters alone: the trailing x matches X below, while 0xA1 in
    // place of 0xA0 is another name. A string entry unlocks as well as an integer.
    g_pGlobals.AddString("\x82\xa0x", "");  // Shift-JIS names compare byte for byte
    EXPECT_TRUE(IsUnlockedByGlobal("cg_night"));
    EXPECT_TRUE(IsUnlockedByGlobal("CG_NIGHT"));
    EXPECT_TRUE(IsUnlockedByGlobal("\x82\xa0X"));
    EXPECT_FALSE(IsUnlockedByGlobal("\x82\xa1x"));
    // A name that is merely the start of a global's name does not match.
    EXPECT_FALSE(IsUnlockedByGlobal("cg_nigh"));
    EXPECT_FALSE(IsUnlockedByGlobal(""));
}

}  // namespace
