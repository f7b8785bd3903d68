// The line reader: bytes and text mode -> logical lines and messages.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/TextCodec.h"
#include "story/script/ScriptReader.h"
#include "story/script/ScriptTables.h"
#include "support/ScriptScope.h"
#include "support/ServicesScope.h"

using testing_support::ServicesScope;
using testing_support::Sj;

namespace {

struct Case {
    int mode;
    const char* text;   // UTF-8 with explicit CR LF
    const char* lines;  // UTF-8 logical lines joined by '|'
    const char* boxes;  // caption:text; ... (UTF-8)
};

class ReaderTest : public ::testing::TestWithParam<Case> {
protected:
    ServicesScope services;
    testing_support::ScriptScope engine;
};

std::string ReadAll(const std::string& sjis) {
    auto buf = std::make_unique<char[]>(kLineBufferSize);
    const char* cursor = sjis.c_str();
    std::string out;
    bool first = true;
    while (*cursor) {
        ReadScriptLine(std::span(buf.get(), kLineBufferSize), &cursor);
        if (!first) out += '|';
        first = false;
        out += platform::Cp932ToUtf8(buf.get());
    }
    return out;
}

TEST_P(ReaderTest, LogicalLines) {
    const Case& c = GetParam();
    g_nTextMode = c.mode;
    EXPECT_EQ(ReadAll(Sj(c.text)), c.lines);
    std::string boxes;
    for (const auto& b : services.boxes.Boxes()) boxes += b.caption + ":" + b.text + ";";
    EXPECT_EQ(boxes, c.boxes);
}

const Case kCases[] = {
    // Line kinds: comments take no line, empty lines do, blanks at the start are skipped.
    {0, "nop\r\n#comment\r\nwait(1)\r\n", "nop|wait(1)", ""},
    {0, "nop\r\n\r\nwait(1)\r\n", "nop||wait(1)", ""},
    {0, "   nop\r\n\t\twait\r\n", "nop|wait", ""},
    {0, "*odd line\r\nnop\r\n", "|nop", ""},
    {0, ">1\r\n", ">1", ""},
    {0, "nop", "nop", ""},
    {0, "a\rb\r\n", "a\rb", ""},
    // Command lines drop every blank (inside quotes too) and end at '#'.
    {0, "$s = \"a b\" # note\r\n", "$s=\"ab\"", ""},
    {0, "%i = 5 # note\r\n", "%i=5", ""},
    {0, "$s=\"ソ表ゾ#\"\r\n", "$s=\"ソ表ゾ", ""},
    {0, "::START\r\n:sub\r\n^jp(\"x\")\r\n", "::START|:sub|^jp(\"x\")", ""},
    // Text lines: continuation by text mode, name tags, trail bytes 0x5C and 0x5D.
    {0, "あいう\r\nえお\r\n", "あいう\\nえお", ""},
    {2, "あいう\r\nえお\r\n", "あいう|えお", ""},
    {2, "[太郎]あいう\r\nえお\r\n", "[太郎]あいう\\nえお", ""},
    {0, "[太郎]\r\n「やあ」\r\n", "[太郎]「やあ」", ""},
    {2, "[太郎] # 名前だけ\r\n「やあ」\r\nnop\r\n", "[太郎]「やあ」|nop", ""},
    {0, "ソ表ゾ\r\n", "ソ表ゾ", ""},
    {0, "[ゾ表]ソ\r\n", "[ゾ表]ソ", ""},
    {0, "あ い\tう\r\n", "あいう", ""},
    {0, "ソ ソ\r\n", "ソソ", ""},
    {0, "あ\r\n@nい\r\n", "あ\\n@nい", ""},
    {0, "あ\r\nnop\r\n", "あ|nop", ""},
    {0, "あ\r\n\r\nい\r\n", "あ||い", ""},
    {0, "あい#comment\r\nう\r\n", "あい|う", ""},
    {0, "あい", "あい", ""},
    // Escapes.
    {0, "\\cV001\r\n「やあ」\r\n", "\\cV001「やあ」", ""},
    {2, "@CV001 「やあ」\r\n", "@CV001「やあ」", ""},
    {0, "あ\\sname\r\nい\r\n", "あ\\sname\\nい", ""},
    {0, "あ\\nい\\pう@1\\Fえ@h\r\n", "あ\\nい\\pう@1\\Fえ@h", ""},
    {0, "あ\\xい\r\nnop\r\n", "あ|nop", "表示文字列が不正です:あ;"},
    // Rejected bytes and tags.
    {0, "あxい\r\nnop\r\n", "あx|nop", "表示文字列が不正です。:あx;"},
    {0, "[太郎\r\nnop\r\n", "[太郎|nop", "デバッグ:名前表示指定が不正です。;表示文字列が不正です。:[太郎;"},
    {0, "[太郎]x\r\n", "[太郎]x", "デバッグ:名前表示指定が不正です。;表示文字列が不正です。:[太郎]x;"},
    // Choice blocks.
    {0, "/選択肢Ａ\r\n/選択肢Ｂ\r\n/選択肢Ｃ\r\n//\r\nnop\r\n", "/選択肢Ａ/選択肢Ｂ/選択肢Ｃ//|nop", ""},
    {0, "/ はい # 注\r\n  / いいえ //  rest\r\nnop\r\n", "/はい/いいえ//|nop", ""},
    {0, "/ソ\r\n/ゾ", "/ソ/ゾ", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReaderTest, ::testing::ValuesIn(kCases));

TEST(ReaderLimitsTest, OverLongLineIsCutAtACharacterBoundary) {
    ServicesScope services;
    testing_support::ScriptScope engine;
    g_nTextMode = 0;
    std::string text;
    for (size_t i = 0; i < 40000; ++i) text += "\x82\xA0";  // 80,000 bytes of text
    text += "\r\nnop\r\n";
    auto buf = std::make_unique<char[]>(kLineBufferSize);
    const char* cursor = text.c_str();
    ReadScriptLine(std::span(buf.get(), kLineBufferSize), &cursor);
    EXPECT_EQ(std::strlen(buf.get()), 65534u);
    ASSERT_EQ(services.boxes.Count(), 1u);
    EXPECT_EQ(services.boxes.Boxes()[0].caption, "デバッグ");
    ReadScriptLine(std::span(buf.get(), kLineBufferSize), &cursor);
    EXPECT_STREQ(buf.get(), "nop");
    // A small buffer behaves the same way.
    char small[4];
    const char* p = "abcdef\r\n";
    ReadScriptLine(small, &p);
    EXPECT_STREQ(small, "abc");
    EXPECT_STREQ(p, "");
    // Runs of bytes and of double-byte characters are cut as byte by byte: a character that does
    // not fit is dropped whole, and a single byte after it may still fit.
    struct Cut {
        const char* text;
        const char* line;
    };
    const Cut cuts[] = {
        {"a\x82\xA0\x82\xA0\r\n", "a\x82\xA0"},
        {"ab\x82\xA0" "c\r\n", "abc"},
        {"\x82\xA0\x82\xA1\r\n", "\x82\xA0"},
        {"\x82\xA0 \x82\xA1\x82\xA2\r\n", "\x82\xA0"},
        {"a\rb\r\n", "a\rb"},  // a CR without LF is a byte of the line
        {"a \x82", "a\x82"},     // a lead byte before the end of the text stands alone
    };
    for (const Cut& c : cuts) {
        const char* q = c.text;
        ReadScriptLine(small, &q);
        EXPECT_STREQ(small, c.line) << c.text;
        EXPECT_STREQ(q, "") << c.text;
    }
}

TEST(ReaderLimitsTest, SkipToLineEndStopsAtCrLfOrNul) {
    const char* p = "ab\rc\r\nd";
    SkipToLineEnd(&p);
    EXPECT_STREQ(p, "\r\nd");
    const char* q = "abc";
    SkipToLineEnd(&q);
    EXPECT_STREQ(q, "");
    const char* r = " \t x";
    SkipBlanks(&r);
    EXPECT_STREQ(r, "x");
}

}  // namespace
