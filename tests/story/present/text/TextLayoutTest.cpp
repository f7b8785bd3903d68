#include <set>
#include <utility>

#include "story/present/window/MsgFixture.h"
#include "story/present/text/TextLayout.h"
#include "support/PresentScope.h"

namespace msg_test {
namespace {

using Cells = std::set<std::pair<int, int>>;  // (column, line) with ink

struct BreakCase {
    const char* name;
    const char* utf8;  // "\\" marks a backslash code
    int columns;
    Cells ink;
};

class TextBreakTest : public MsgFixture, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(TextBreakTest, CellsLandWhereTheBreakingRulesPutThem) {
    const BreakCase& c = GetParam();
    MessageWindow& w = MakeWindow(c.columns, 4, 4, 6);
    TextDrawString(w, Sj(c.utf8));
    Cells got;
    for (int line = 0; line < 4; ++line)
        for (int col = 0; col <= c.columns; ++col)
            if (Ink(w, col, line)) got.insert({col, line});
    EXPECT_EQ(got, c.ink) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextBreakTest,
    ::testing::Values(
        BreakCase{"plain wrap", "あいうえお", 4, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}}},
        BreakCase{"bracket kept off the last column", "あいう「え", 4, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}}},
        BreakCase{"bracket already on an inner column", "あい「うえ", 4, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}}},
        BreakCase{"closing stop hangs", "あいうえ。お", 4, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 1}}},
        BreakCase{"small tsu before a stop moves with it", "あいうえっ。", 4,
                  {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}}},
        BreakCase{"small tsu before a letter hangs", "あいうえっお", 4,
                  {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 1}}},
        BreakCase{"newline at a full line makes one break", "あいうえ\\nお", 4,
                  {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}}},
        BreakCase{"codes are skipped, digits drawn", "あ\\pい\\c01う\\1", 8, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        BreakCase{"last line wraps to the top", "あいうえおかきく", 2,
                  {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(TextClasses, CodesFallIntoTheirClasses) {
    EXPECT_TRUE(IsOpeningBracket(0x8175));   // 「
    EXPECT_FALSE(IsOpeningBracket(0x8176));  // 」
    EXPECT_TRUE(IsClosingPunct(0x8142));     // 。
    EXPECT_TRUE(IsClosingPunct(0x8176));     // 」
    EXPECT_FALSE(IsClosingPunct(0x8175));
    EXPECT_TRUE(IsCondHanging(0x82C1));      // っ
    EXPECT_TRUE(IsCondHanging(0x8362));      // ッ
    EXPECT_TRUE(IsCondHanging(0x815B));      // ー
    EXPECT_FALSE(IsCondHanging(0x82A0));     // あ
    EXPECT_EQ(QuoteDelta(0x8175), 1);
    EXPECT_EQ(QuoteDelta(0x816A), -1);
    EXPECT_EQ(QuoteDelta(0x82A0), 0);
}

TEST_F(MsgFixture, LayoutMeasuresWithoutDrawingAndStoresTheVoice) {
    MessageWindow& w = MakeWindow(4, 3);
    bool laid = false;
    const uint64_t before = Hash(g_pvsScreen);
    // The id stops at 16 bytes, so "xy" is a cell: six cells end on line 1, column back to 0.
    TextGrid g = LayoutTextLine(w, Sj("\\cvoice_0123456789xyあいうえお"), &laid);
    EXPECT_TRUE(laid);
    EXPECT_EQ(g.m_nCurLine, 1);
    EXPECT_EQ(g.m_nCurColumn, 0);
    EXPECT_EQ(g.m_nCursorX, w.m_nOriginX);
    EXPECT_EQ(Hash(g_pvsScreen), before);
    EXPECT_EQ(std::string(g_szBacklogVoiceName), "voice_0123456789");  // 16 bytes of id
    EXPECT_EQ(w.m_nCurLine, 0);  // the window itself is untouched

    // A line ending in a break goes back one line; [name] takes the first row.
    g = LayoutTextLine(w, Sj("[名]あいうえ"), &laid);
    EXPECT_EQ(g.m_nCurLine, 1);
    laid = true;
    LayoutTextLine(w, "", &laid);
    EXPECT_FALSE(laid);
}

TEST_F(MsgFixture, ExpansionRebuildsStoredLines) {
    g_ScriptRoot.m_pVars.AddString("who", Sj("花子"));
    char out[64];
    struct Case {
        const char* stored;
        const char* expanded;
    } cases[] = {
        {"あ\\nい\\fう", "あ\\nい\\f"},
        {"\\c12あ", "\\c12あ"},
        {"[\\swho]「はい」", "「はい」"},
        {"あab\\s" "who", "あab花子"},
        {"あx", "あx"},  // a lone single byte at the end stays one cell
        {"abc", ""},     // does not start with text or a code
        {"あ\\zい", "あ"},
    };
    for (const auto& c : cases) {
        ExpandTextLineInto(Sj(c.stored), out, sizeof out);
        EXPECT_EQ(std::string(out), Sj(c.expanded)) << c.stored;
    }
    EXPECT_EQ(std::string(g_szSpeaker), Sj("花子"));
    // Bounded: never more than the buffer, never half a character.
    ExpandTextLineInto(Sj("あいうえお"), out, 6);
    EXPECT_EQ(std::string(out), Sj("あい"));
}

TEST(TextState, BoundedCopiesCutOnCharacterBoundaries) {
    testing_support::PresentScope engine;
    std::string longName;
    for (int i = 0; i < 40; ++i) longName += Sj("漢");
    SetSpeaker(longName);
    EXPECT_EQ(std::strlen(g_szSpeaker), 62u);  // 31 characters fit in 63 bytes
    SetSpeaker("a" + longName);
    EXPECT_EQ(std::strlen(g_szSpeaker), 63u);
    SetBacklogVoiceName(std::string(50, 'v'));
    EXPECT_EQ(std::strlen(g_szBacklogVoiceName), 31u);

    PageClear();
    std::string big(kPageBufferSize - 2, 'a');
    EXPECT_EQ(PageAppend(big), big.size());
    EXPECT_EQ(PageAppend(Sj("漢")), 0u);  // one byte left: the character is not split
    EXPECT_EQ(PageAppend("b"), 1u);
    EXPECT_EQ(PageAppend("c"), 0u);
    EXPECT_EQ(PageText().size(), kPageBufferSize - 1);
}

}  // namespace
}  // namespace msg_test
