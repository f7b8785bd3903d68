/*
 * Pins down the byte layout of the global variable and read mark files, and what their decoders
 * make of cut or senseless input. Records go through the encoder to bytes, which are compared with
 * a literal layout or handed, whole or shortened, to the decoder. Both formats are runs of
 * four-byte words, each record being a padded name, a type word and a value, with one end word
 * after the last record.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "savedata/GlobalVarFile.h"
#include "savedata/ReadMarkFile.h"

namespace {

std::vector<unsigned char> U8(const std::vector<std::byte>& v) {
    std::vector<unsigned char> r(v.size());
    if (!v.empty()) std::memcpy(r.data(), v.data(), v.size());
    return r;
}

std::vector<std::byte> B(const std::vector<unsigned char>& v) {
    std::vector<std::byte> r(v.size());
    if (!v.empty()) std::memcpy(r.data(), v.data(), v.size());
    return r;
}

// Names are stored with kGlobalNameShift subtracted from each byte, modulo 256. The inner cast
// keeps bytes above 0x7F from being negative first.
unsigned char Sh(char c) { return static_cast<unsigned char>(static_cast<unsigned char>(c) - kGlobalNameShift); }
// The name's terminating zero is shifted as well, whereas the padding after it is plain zero.
const unsigned char kTerm = static_cast<unsigned char>(0u - kGlobalNameShift);

TEST(GlobalVarFileTest, IntegerRecordLayoutAndEndWord) {
    std::vector<GlobalVarRecord> recs{{"end01", '%', 1, 0.0f, ""}};
    auto bytes = U8(EncodeGlobalVars(recs));
    // Five letters and the terminator make 6 bytes, padded to 8. The end word 'R', 'F', 0, 0 is
    // not shifted.
    std::vector<unsigned char> want{Sh('e'), Sh('n'), Sh('d'), Sh('0'), Sh('1'), kTerm, 0, 0,  // two-word name
                                    37, 0, 0, 0,                                               // '%'
                                    1, 0, 0, 0,                                                // value
                                    'R', 'F', 0, 0};
    EXPECT_EQ(bytes, want);
}

TEST(GlobalVarFileTest, NameFieldAlwaysKeepsAZeroByteAfterTheTerminator) {
    // floor((length + 5) / 4) words for the name, floor((length + 4) / 4) for a text value.
    struct Case {
        std::string name;
        size_t nameWords;
    } cases[] = {{"a", 1}, {"abc", 2}, {"abcd", 2}, {"abcdef", 2}, {"abcdefg", 3}};
    // "abc" shows the extra byte: 3 letters and a terminator would fit one word, but floor(8 / 4)
    // gives 2, so the file has 20 bytes. "abcdef" still fits 2 words, with one zero left.
    for (const auto& c : cases) {
        auto bytes = EncodeGlobalVars(std::vector<GlobalVarRecord>{{c.name, '$', 0, 0.0f, "xyz"}});
        // name words + type word + "xyz\0" (one word) + end word
        EXPECT_EQ(bytes.size(), (c.nameWords + 1 + 1 + 1) * 4) << c.name;
    }
}

TEST(GlobalVarFileTest, RoundTripsEveryTypeInOrder) {
    // Fields that a record's type does not use are left at zero or empty here, because the decoder
    // returns them so and the loop compares all five.
    std::vector<GlobalVarRecord> recs{{"flag", '%', -7, 0.0f, ""},
                                      {"RF", '%', 3, 0.0f, ""},  // cannot look like the end word
                                      {"rate", '!', 0, 2.5f, ""},
                                      {"\x83\x5C\x95\x5C", '$', 0, 0.0f, "\x83\x5C\x82\xa0 text"},
                                      {"empty", '$', 0, 0.0f, ""}};
    auto decoded = DecodeGlobalVars(EncodeGlobalVars(recs));
    ASSERT_EQ(decoded.size(), recs.size());
    for (size_t i = 0; i < recs.size(); ++i) {
        EXPECT_EQ(decoded[i].name, recs[i].name);
        EXPECT_EQ(decoded[i].type, recs[i].type);
        EXPECT_EQ(decoded[i].intValue, recs[i].intValue);
        EXPECT_EQ(decoded[i].floatValue, recs[i].floatValue);
        EXPECT_EQ(decoded[i].text, recs[i].text);
    }
}

TEST(GlobalVarFileTest, OtherTypesAreSkippedWithoutAValue) {
    // The '*' record has only its name and type in the file. If the decoder took a value for it,
    // the reading of "k" would start at the wrong word.
    auto bytes = U8(EncodeGlobalVars(std::vector<GlobalVarRecord>{{"q", '*', 0, 0.0f, ""}, {"k", '%', 9, 0.0f, ""}}));
    auto decoded = DecodeGlobalVars(B(bytes));
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0].name, "k");
    EXPECT_EQ(decoded[0].intValue, 9);
}

TEST(GlobalVarFileTest, TruncatedFilesKeepTheWholeRecords) {
    std::vector<GlobalVarRecord> recs{{"one", '%', 1, 0.0f, ""}, {"two", '$', 0, 0.0f, "second"}};
    auto full = U8(EncodeGlobalVars(recs));
    // "one" takes two name words, then come the type and the value.
    const size_t firstRecord = 8 + 4 + 4;
    for (size_t cut = 0; cut < full.size(); ++cut) {
        std::vector<unsigned char> part(full.begin(), full.begin() + static_cast<long>(cut));
        auto decoded = DecodeGlobalVars(B(part));
        // The file has 40 bytes: cuts below 16 keep nothing, 16 to 35 keep "one", and 36 to 39
        // keep both, since a damaged end word costs no record.
        size_t want = cut >= full.size() - 4 ? 2 : (cut >= firstRecord ? 1 : 0);
        // The second record is whole once its text and padding are all there.
        EXPECT_EQ(decoded.size(), want) << "cut at " << cut;
    }
    // Garbage with no terminator anywhere never reads past the end.
    std::vector<unsigned char> junk(13, 0x41);
    EXPECT_TRUE(DecodeGlobalVars(B(junk)).empty());
    EXPECT_TRUE(DecodeGlobalVars({}).empty());
}

TEST(ReadMarkFileTest, KeyWordsTypeValueAndZeroEnd) {
    std::string key31(31, 'k'), key32(32, 'k');
    // Keys have no spare zero byte: 31 letters and the terminator fill 8 words exactly, and a 32nd
    // letter needs a ninth. The 2 is type and value, the 1 the end word.
    EXPECT_EQ(EncodeReadMarks(std::vector<ReadMarkRecord>{{key31, 5}}).size(), (8 + 2 + 1) * 4u);
    EXPECT_EQ(EncodeReadMarks(std::vector<ReadMarkRecord>{{key32, 5}}).size(), (9 + 2 + 1) * 4u);
    auto bytes = U8(EncodeReadMarks(std::vector<ReadMarkRecord>{{"A,B,", 40}}));
    // Key bytes are stored unshifted, and the end word is zero, unlike in the global variable
    // file.
    std::vector<unsigned char> want{'A', ',', 'B', ',', 0, 0, 0, 0, 37, 0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(bytes, want);
}

TEST(ReadMarkFileTest, RoundTripAndTruncation) {
    std::vector<ReadMarkRecord> recs{{"START,START,", 12}, {"S01,L2,^if40", 77}};
    auto full = U8(EncodeReadMarks(recs));
    auto decoded = DecodeReadMarks(B(full));
    ASSERT_EQ(decoded.size(), 2u);
    EXPECT_EQ(decoded[1].key, "S01,L2,^if40");
    EXPECT_EQ(decoded[1].line, 77);
    EXPECT_TRUE(DecodeReadMarks({}).empty());
    const size_t first = 16 + 8;  // "START,START," takes four words
    for (size_t cut = 0; cut < full.size(); ++cut) {
        std::vector<unsigned char> part(full.begin(), full.begin() + static_cast<long>(cut));
        // Both records take 24 bytes, so with the end word the file has 52: two records survive
        // from cut 48 on, one from 24.
        size_t want = cut >= full.size() - 4 ? 2 : (cut >= first ? 1 : 0);
        EXPECT_EQ(DecodeReadMarks(B(part)).size(), want) << "cut at " << cut;
    }
}

}  // namespace
