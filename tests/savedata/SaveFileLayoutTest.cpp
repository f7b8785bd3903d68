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
    std::vector<GlobalVarRecord> recs{{"flag", '%', -7, 0.0f, ""},
                                      {"RF", '%', 3, 0.0f, ""},  // cannot look like the end word
                                      {"rate", '!', 0, 2.5f, ""},
                                      {"\x83\x5C\x95\x5C", '$', 0, 0.0f, "\x83\x5C\x82\xa0 text"},
                                      {"empty", '$', 0, 0.0f, ""}};
    auto decoded = DecodeGlobalVars(EncodeGlobalVars(recs));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, recs);
    // The empty list is the end word alone.
    auto none = DecodeGlobalVars(EncodeGlobalVars({}));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST(GlobalVarFileTest, OtherTypesAreSkippedWithoutAValue) {
    auto bytes = U8(EncodeGlobalVars(std::vector<GlobalVarRecord>{{"q", '*', 0, 0.0f, ""}, {"k", '%', 9, 0.0f, ""}}));
    auto decoded = DecodeGlobalVars(B(bytes));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), 1u);
    EXPECT_EQ((*decoded)[0].name, "k");
    EXPECT_EQ((*decoded)[0].intValue, 9);
}

// Nothing of a damaged file is taken for the player's globals: a file that does not read whole,
// up to its end word, does not read at all.
TEST(GlobalVarFileTest, AFileThatDoesNotReadWholeIsDamaged) {
    std::vector<GlobalVarRecord> recs{{"one", '%', 1, 0.0f, ""}, {"two", '$', 0, 0.0f, "second"}};
    auto full = U8(EncodeGlobalVars(recs));
    for (size_t cut = 0; cut < full.size(); ++cut) {
        std::vector<unsigned char> part(full.begin(), full.begin() + static_cast<long>(cut));
        EXPECT_FALSE(DecodeGlobalVars(B(part))) << "cut at " << cut;
    }
    auto changed = [&](size_t at, unsigned char to) {
        auto b = full;
        b.at(at) = to;
        return B(b);
    };
    struct Case {
        const char* what;
        std::vector<std::byte> bytes;
    } cases[] = {
        {"no terminator anywhere", B(std::vector<unsigned char>(13, 0x41))},
        {"a byte in the name's padding", changed(6, 1)},                // "one": 3 bytes, terminator, 0 ...
        {"a type word that is no character", changed(9, 1)},           // the high bytes of '%'
        {"a byte in the text's padding", changed(16 + 8 + 4 + 7, 'x')},  // "second\0" and one byte
        {"bytes after the end word", [&] {
             auto b = full;
             b.push_back(0);
             return B(b);
         }()},
        {"a short block of zeros after the end word", [&] {
             auto b = full;
             b.resize(4096, 0);
             return B(b);
         }()},
    };
    for (const auto& c : cases) EXPECT_FALSE(DecodeGlobalVars(c.bytes)) << c.what;
    // A writer of the whole 65,536-byte block leaves zeros after the end word.
    auto block = full;
    block.resize(kGlobalBlockSize, 0);
    auto decoded = DecodeGlobalVars(B(block));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, recs);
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

TEST(ReadMarkFileTest, RoundTripAndEveryCutIsDamaged) {
    std::vector<ReadMarkRecord> recs{{"START,START,", 12}, {"S01,L2,^if40", 77}};
    auto full = U8(EncodeReadMarks(recs));
    auto decoded = DecodeReadMarks(B(full));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, recs);
    // The file made when none exists is empty, and reads as no marks.
    ASSERT_TRUE(DecodeReadMarks({}));
    EXPECT_TRUE(DecodeReadMarks({})->empty());
    for (size_t cut = 1; cut < full.size(); ++cut) {
        std::vector<unsigned char> part(full.begin(), full.begin() + static_cast<long>(cut));
        EXPECT_FALSE(DecodeReadMarks(B(part))) << "cut at " << cut;
    }
    // Zeros in the place of the marks are no empty list.
    EXPECT_FALSE(DecodeReadMarks(B(std::vector<unsigned char>(full.size(), 0))));
    auto other = full;
    other.at(16) = '$';  // the type word of the first mark
    EXPECT_FALSE(DecodeReadMarks(B(other)));
}

// A record whose key is empty cannot be stored: written, it would be the end word and every
// mark after it would be lost at the next start.
TEST(ReadMarkFileTest, AnEmptyKeyNeverHidesTheMarksAfterIt) {
    const std::vector<ReadMarkRecord> recs{{"A,B,", 4}, {"", 9}, {"C,D,", 6}};
    auto decoded = DecodeReadMarks(EncodeReadMarks(recs));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, (std::vector<ReadMarkRecord>{{"A,B,", 4}, {"C,D,", 6}}));
    // In a file, an empty key followed by bytes in its padding (the only way it can be there,
    // a zero word being the end) is damage, and the file is not read at all.
    std::vector<unsigned char> file{'A', ',', 'B', ',', 0, 0, 0, 0, '%', 0, 0, 0, 4, 0, 0, 0,
                                    0,   'x', 'y', 'z', '%', 0, 0, 0, 9, 0, 0, 0,
                                    'C', ',', 'D', ',', 0, 0, 0, 0, '%', 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(DecodeReadMarks(B(file)));
}

}  // namespace
