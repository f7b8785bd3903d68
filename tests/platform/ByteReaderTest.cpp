/*
 * Checks little-endian reads from a bounded byte span, through a cursor and at fixed offsets, and
 * the lead-byte tests of the Shift-JIS helpers. The reader cases share one eleven-byte array and
 * differ in how near its end they go.
 */
#include "platform/ByteReader.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/Sjis.h"

using platform::ByteReader;

namespace {
// 1 + 2 + 4 + 4 bytes, so one read of each width in the first test uses the array up exactly.
constexpr std::array<uint8_t, 11> kBytes = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF};
}

TEST(ByteReader, ReadsLittleEndianFieldsInOrder) {
    ByteReader r{std::span<const uint8_t>(kBytes)};
    EXPECT_EQ(r.U8(), 0x01);
    EXPECT_EQ(r.U16(), 0x1234);
    EXPECT_EQ(r.U32(), 0x12345678u);
    EXPECT_EQ(r.I32(), -1);
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(r.Remaining(), 0u);
}

TEST(ByteReader, AShortReadFailsSoftlyAndKeepsTheCursor) {
    ByteReader r{std::span<const uint8_t>(kBytes)};
    ASSERT_TRUE(r.Skip(8));
    EXPECT_EQ(r.U32(), 0u);  // three bytes left
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.Pos(), 8u);
    EXPECT_TRUE(r.Bytes(4).empty());
    // A failed read does not block later ones: the cursor is still at 8 and three bytes fit.
    EXPECT_EQ(r.Bytes(3).size(), 3u);
    EXPECT_FALSE(r.Seek(12));
    EXPECT_TRUE(r.Seek(11));
}

TEST(ByteReader, ValuesAtAnOffsetAreRefusedPastTheEnd) {
    const auto d = std::span<const uint8_t>(kBytes);
    EXPECT_EQ(ByteReader::U32At(d, 3), 0x12345678u);
    EXPECT_EQ(ByteReader::U16At(d, 9), 0xFFFFu);
    EXPECT_FALSE(ByteReader::U16At(d, 10));
    EXPECT_FALSE(ByteReader::U32At(d, 8));
    // A huge offset must not pass by wrapping round: SIZE_MAX + 4 comes to 3.
    EXPECT_FALSE(ByteReader::U32At(d, SIZE_MAX));
}

TEST(Sjis, EachRoleHasItsOwnLeadRange) {
    struct Case {
        unsigned char b;
        bool cp932, story, glyph;
    };
    // 0xF0 and 0xFC part the story range from the other two, and 0xFE leads a glyph only.
    const Case cases[] = {{0x80, false, false, false}, {0x81, true, true, true},  {0x9F, true, true, true},
                          {0xA0, false, false, false}, {0xE0, true, true, true},  {0xEF, true, true, true},
                          {0xF0, true, false, true},   {0xFC, true, false, true}, {0xFE, false, false, true},
                          {0xFF, false, false, false}, {'@', false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.b));
        EXPECT_EQ(platform::IsCp932Lead(c.b), c.cp932);
        EXPECT_EQ(platform::IsStoryLead(c.b), c.story);
        EXPECT_EQ(platform::IsGlyphLead(c.b), c.glyph);
    }
}
