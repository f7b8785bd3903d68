// Integer expressions, conditions, number text and the conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "story/script/Conversions.h"
#include "story/script/Expression.h"
#include "story/script/ScriptTables.h"
#include "story/script/Tokens.h"
#include "support/ScriptScope.h"
#include "support/ServicesScope.h"

using testing_support::ServicesScope;
using testing_support::Sj;

namespace {

// The fixture supplies one variable for each prefix the cases use: % for integers, ! for floats, $
// for strings. Both scopes are constructed before SetUp runs, so the variable list is ready when
// the values are added.
class ExpressionTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& vars = g_ScriptRoot.m_pVars;
        vars.AddInt("two", 2);
        vars.AddInt("min", std::numeric_limits<int32_t>::min());
        vars.AddFloat("half", 2.5f);
        vars.AddString("s", "abc");
        vars.AddList("q");
    }
    // Joins the captions with a semicolon after each, so one string comparison checks the number
    // of boxes, their order and their kind. An empty result means no box was shown.
    std::string Captions() {
        std::string s;
        for (const auto& b : services.boxes.Boxes()) s += b.caption + ";";
        return s;
    }
    ServicesScope services;
    testing_support::ScriptScope engine;
};

// The table fixes the arithmetic. The backquote is power: 2`-1 is 0.5 and is cut to 0, while 2`31
// does not fit and gives the minimum. Division cuts toward zero, so -7/2 is -3. A zero divisor
// shows a box and evaluation goes on, with 1 for / and 0 for %, hence (7/0)*3 is 3. %min/-1 and
// %min%-1 need care in the evaluator because plain C++ leaves both undefined. Unknown names and
// string variables read as 0 without a box.
TEST_F(ExpressionTest, IntegerExpressions) {
    struct Case {
        const char* text;
        int32_t value;
        // A comparison ends the expression without being consumed, so 3==4 leaves "==4" for the
        // caller. A wrong closing character is consumed after the box: (1+2]+1 goes on to 3+1 and
        // yields 4.
        const char* rest;      // what the cursor is left on
        const char* captions;  // boxes shown, by caption
    } cases[] = {
        {"2+3*4", 14, "", ""},
        {"2*3+4", 10, "", ""},
        {"10-2-3", 5, "", ""},
        {"1|2&3", 3, "", ""},
        {"1+2&3", 3, "", ""},
        {"6^3", 5, "", ""},
        {"2`10", 1024, "", ""},
        {"2`-1", 0, "", ""},
        {"-2`3", -8, "", ""},
        {"2`31", std::numeric_limits<int32_t>::min(), "", ""},
        {"0`-1", std::numeric_limits<int32_t>::min(), "", ""},
        {"-7/2", -3, "", ""},
        {"-7%2", -1, "", ""},
        {"5--3", 8, "", ""},
        {"~0", -1, "", ""},
        {"(1+2)*3", 9, "", ""},
        {" ( 1 + 2 ) * 3 ", 9, "", ""},
        {"7/0", 1, "", "ゼロ除算エラー;"},
        {"7%0", 0, "", "ゼロ除算エラー;"},
        {"(7/0)*3", 3, "", "ゼロ除算エラー;"},
        {"%two*%two", 4, "", ""},
        {"!half+1", 3, "", ""},
        {"%nothere+1", 1, "", ""},
        {"%s+1", 1, "", ""},
        {"%min/-1", std::numeric_limits<int32_t>::min(), "", ""},
        {"%min%-1", 0, "", ""},
        {"%min-1", std::numeric_limits<int32_t>::max(), "", ""},
        {"2147483647+1", std::numeric_limits<int32_t>::min(), "", ""},
        {"65536*65536", 0, "", ""},
        {"(1+2", 3, "", "文法エラー;"},
        {"(1+2]+1", 4, "", "文法エラー;"},
        {"3==4", 3, "==4", ""},
        {"3)", 3, ")", ""},
        {"x", 0, "x", ""},
    };
    for (const auto& c : cases) {
        // Boxes pile up in the shared scope, so they are cleared for each case; otherwise an
        // earlier error would show up in a later comparison.
        services.boxes.Clear();
        const char* p = c.text;
        EXPECT_EQ(EvalIntExpr(&p), c.value) << c.text;
        EXPECT_STREQ(p, c.rest) << c.text;
        EXPECT_EQ(Captions(), c.captions) << c.text;
    }
}

// Numeric comparisons keep the fraction: !half>2 holds because 2.5 is compared, where a cut value
// of 2 would fail. Assignment operators such as = and += give 0 with a box. Strings accept ==, !=,
// < and >, but <= on strings is reported and gives 0. A missing string variable equals the empty
// string.
TEST_F(ExpressionTest, Conditions) {
    struct Case {
        const char* text;
        int result;
        const char* captions;
    } cases[] = {
        {"%two==2", 1, ""},      {"%two<=2", 1, ""},       {"%two>=2", 1, ""},     {"%two!=2", 0, ""},
        {"%two<2", 0, ""},       {"%two > 1", 1, ""},      {"!half>2", 1, ""},     {"!half<2.6", 1, ""},
        {"2.5==!half", 1, ""},   {"-1<0", 1, ""},          {"0x10==16", 1, ""},    {"%two=2", 0, "デバッグ;"},
        {"%two+=2", 0, "デバッグ;"}, {"\"abc\"<\"abd\"", 1, ""}, {"\"abc\"==$s", 1, ""}, {"$s!=\"abc\"", 0, ""},
        {"$s>\"ab\"", 1, ""},    {"\"ab\"<$s", 1, ""},     {"$s<=\"abc\"", 0, "デバッグ;"}, {"$nothere==\"\"", 1, ""},
        {"\"\x82\xA0\"<\"a\"", 0, ""},  // unsigned bytes: 0x82 is above 'a'
        {"$s=='abc\"", 1, ""},          // the right operand's first byte is the opening quote
    };
    for (const auto& c : cases) {
        services.boxes.Clear();
        const char* p = c.text;
        EXPECT_EQ(EvalCondition(&p), c.result) << c.text;
        EXPECT_EQ(Captions(), c.captions) << c.text;
    }
}

// Reading and converting are separate steps. ReadNumberText takes letters such as the "ab" of
// 12ab, and TextToInt then stops at the first character that is no digit, giving 12. A second
// period ends the text, and so does any period after 0x. Values out of range are clamped: the sign
// counts before the clamp for -0xFFFFFFFF, which gives the minimum, while ~0xFFFFFFFF gives the
// complement of the clamped 2147483647.
TEST(NumberTextTest, ReadAndConvert) {
    struct Case {
        const char* text;
        const char* number;  // what ReadNumberText takes
        int32_t value;       // TextToInt of it
    } cases[] = {
        {"0x1F", "0x1F", 31},
        {"-0x10,", "-0x10", -16},
        {"~0x0", "~0x0", -1},
        {"~0", "~0", -1},
        {"12ab)", "12ab", 12},
        {"0xFFFFFFFF", "0xFFFFFFFF", 2147483647},
        {"99999999999", "99999999999", 2147483647},
        {"-99999999999", "-99999999999", std::numeric_limits<int32_t>::min()},
        {"-2147483648", "-2147483648", std::numeric_limits<int32_t>::min()},
        {"2147483647", "2147483647", 2147483647},
        {"1.5x", "1.5", 1},
        {"0x1.5", "0x1", 1},
        {"1.2.3", "1.2", 1},
        {"0x", "0x", 0},
        {"-2147483649", "-2147483649", std::numeric_limits<int32_t>::min()},
        {"-0xFFFFFFFF", "-0xFFFFFFFF", std::numeric_limits<int32_t>::min()},
        {"~0xFFFFFFFF", "~0xFFFFFFFF", std::numeric_limits<int32_t>::min()},
        {"abc", "abc", 0},
        {"123456789012345678901234567890123456789", "12345678901234567890123456789012", 2147483647},
    };
    for (const auto& c : cases) {
        const char* p = c.text;
        // The longest case has 39 digits, of which 32 are taken. The cursor check below then
        // expects the position right after those 32, so the rest stays unread.
        char out[kNumberTextSize];
        ReadNumberText(&p, out);
        EXPECT_STREQ(out, c.number) << c.text;
        EXPECT_EQ(p, c.text + std::strlen(out)) << c.text;
        // No case expects 7, so a conversion that returned the value without storing it would
        // fail.
        int32_t stored = 7;
        EXPECT_EQ(TextToInt(out, &stored), c.value) << c.text;
        EXPECT_EQ(stored, c.value) << c.text;
    }
    // The output pointer is optional, and leading spaces are skipped. With two signs in a row, as
    // in -~5, no digit follows the first sign and the result is 0.
    EXPECT_EQ(TextToInt("  42", nullptr), 42);
    EXPECT_EQ(TextToInt("-~5", nullptr), 0);
    EXPECT_EQ(FindPeriod("12.5"), 2);
    EXPECT_EQ(FindPeriod("125"), -1);
}

TEST(ConversionTest, FloatsAndText) {
    struct FloatCase {
        const char* text;
        float value;
    } floats[] = {{"1.5", 1.5f}, {"-1.5", -1.5f}, {"+2", 2.0f}, {" 3.25e1", 32.5f}, {"abc", 0.0f}, {"1e-400", 0.0f}};
    for (const auto& c : floats) {
        // The starting 9 matches no expected value, so the "abc" case proves that 0 is really
        // written when no number is found.
        float f = 9;
        EXPECT_FLOAT_EQ(TextToFloat(c.text, &f), c.value) << c.text;
        EXPECT_FLOAT_EQ(f, c.value) << c.text;
    }
    // 1e39 is above the float range but within double, and -1e400 is beyond both. Each must end as
    // an infinity, whereas the tiny 1e-400 above becomes 0.
    EXPECT_TRUE(std::isinf(TextToFloat("1e39", nullptr)));
    EXPECT_TRUE(std::isinf(TextToFloat("-1e400", nullptr)));

    // The text has six decimals and a full-width period, while digits and the minus sign stay
    // half-width. Sj turns the UTF-8 expectation into the double-byte encoding that the function
    // writes.
    struct TextCase {
        float value;
        const char* utf8;
    } texts[] = {{1.5f, "1．500000"}, {2.25f, "2．250000"}, {-0.5f, "-0．500000"}, {0.0f, "0．000000"},
                 {-12.75f, "-12．750000"}, {3e9f, "3000000000．000000"}};
    for (const auto& c : texts) {
        char out[64];
        FloatToText(c.value, out);
        EXPECT_EQ(std::string(out), Sj(c.utf8)) << c.value;
    }
    // The fraction is cut toward zero. Numbers beyond 32 bits and NaN give the minimum, the same
    // result the power cases 2`31 and 0`-1 expect.
    EXPECT_EQ(FloatToInt32(-2.9), -2);
    EXPECT_EQ(FloatToInt32(3e9), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(FloatToInt32(std::nan("")), std::numeric_limits<int32_t>::min());
}

// Each pair is checked in both directions, so the mapping must be one to one for these characters.
// The voiced mark remains a character of its own: ｶﾞ becomes カ and ゛, not ガ, which lets the way
// back restore the same text.
TEST(ConversionTest, FullAndHalfWidth) {
    struct Case {
        const char* half;  // UTF-8, half-width
        const char* full;  // UTF-8, full-width
    } cases[] = {
        {"123", "１２３"},
        {"Az~ !", "Ａｚ￣　！"},
        {"(a+b)=c", "（ａ＋ｂ）＝ｃ"},
        {"ｱｶﾞﾝ", "アカ゛ン"},
        {"\\$%", "￥＄％"},
    };
    for (const auto& c : cases) {
        char out[64];
        ToFullWidth(Sj(c.half).c_str(), out);
        EXPECT_EQ(std::string(out), Sj(c.full)) << c.half;
        ToHalfWidth(Sj(c.full).c_str(), out);
        EXPECT_EQ(std::string(out), Sj(c.half)) << c.half;
    }
    char out[64];
    // Double-byte characters pass through the full-width conversion; a control byte ends it.
    ToFullWidth(Sj("1．5").c_str(), out);
    EXPECT_EQ(std::string(out), Sj("１．５"));
    // The literal is split after \x01 because a hex escape takes all the hex digits that follow,
    // and the 3 would become part of it.
    ToFullWidth("12\x01" "3", out);
    EXPECT_EQ(std::string(out), Sj("１２"));
    // A double-byte character without a single-byte form gives its second byte; single bytes
    // pass unchanged; the ソ pair (trail 0x5C) is one character.
    ToHalfWidth(Sj("あa１ソ").c_str(), out);
    EXPECT_EQ(std::string(out), "\xA0" "a1\xBF");
    // Bounded output, never splitting a pair.
    char small[4];
    // Four bytes hold one full-width character and the terminator. A second character would need
    // five bytes in total, so it is left out whole.
    ToFullWidth("123", small);
    EXPECT_EQ(std::string(small), Sj("１"));
}

// Several cases contain 0x5C, the backslash code, as the second byte of a character. The readers
// must step over such pairs whole, or the byte would end a token or escape the closing quote of a
// literal. A token that cannot start, as at +x, is empty and leaves the cursor in place.
TEST(TokenTest, Readers) {
    ServicesScope services;
    struct Case {
        const char* text;
        const char* token;
        const char* rest;
    } tokens[] = {{"abc_9+1", "abc_9", "+1"}, {"\x83\x5C\x95\x5Cx)", "\x83\x5C\x95\x5Cx", ")"}, {"+x", "", "+x"}};
    for (const auto& c : tokens) {
        const char* p = c.text;
        char out[kTokenSize];
        ReadToken(&p, out);
        EXPECT_STREQ(out, c.token);
        EXPECT_STREQ(p, c.rest);
    }
    // The longest operator wins, so `= is read as one and a lone ` as another. The indices pin the
    // order of g_apszOperator, and moving an entry fails here. Text that is not in the table gives
    // -1.
    struct OpCase {
        const char* text;
        const char* op;
        int index;
    } ops[] = {{"+=1", "+=", 0}, {"`=", "`=", 5}, {"`", "`", 11}, {"~=", "~=", 15}, {"==", "==", 20},
               {"<5", "<", 24},  {"=", "=", 26},  {"!!", "!", -1}, {"a", "", -1}};
    for (const auto& c : ops) {
        const char* p = c.text;
        char out[kOperatorSize];
        ReadOperator(&p, out);
        EXPECT_STREQ(out, c.op);
        EXPECT_EQ(FindStringIndex(out, g_apszOperator), c.index) << c.text;
    }
    // The text starts after the opening quote, and the closing quote is consumed but not stored.
    // An unclosed literal runs to the end of the text, and a single backslash at the end is
    // dropped.
    struct LitCase {
        const char* text;
        const char* body;
        const char* rest;
    } lits[] = {{"ab\"c", "ab", "c"}, {"a\\\"b\",", "a\"b", ","}, {"\x83\x5C\"x", "\x83\x5C", "x"}, {"open", "open", ""}, {"x\\", "x", ""}};
    for (const auto& c : lits) {
        const char* p = c.text;
        char out[kTokenSize];
        ReadStringLiteral(&p, out);
        EXPECT_STREQ(out, c.body);
        EXPECT_STREQ(p, c.rest);
    }
    // Even the unclosed literal is accepted without a box.
    EXPECT_EQ(services.boxes.Count(), 0u);
}

// At most 255 bytes are kept. At 255 nothing is reported; at 256 and 300 one box appears, yet the
// cursor still passes the whole literal or token, so parsing resumes behind it and not in the
// middle.
TEST(TokenTest, LengthLimits) {
    ServicesScope services;
    for (size_t len : {255u, 256u, 300u}) {
        services.boxes.Clear();
        std::string lit = std::string(len, 'x') + "\"rest";
        const char* p = lit.c_str();
        char out[kTokenSize];
        ReadStringLiteral(&p, out);
        EXPECT_EQ(std::strlen(out), 255u);
        EXPECT_STREQ(p, "rest");
        EXPECT_EQ(services.boxes.Count(), len > 255 ? 1u : 0u) << len;
        if (len > 255) {
            EXPECT_EQ(services.boxes.Boxes()[0].caption, "文字列取得エラー");
        }

        services.boxes.Clear();
        std::string id = std::string(len, 'a') + "+";
        p = id.c_str();
        ReadToken(&p, out);
        EXPECT_EQ(std::strlen(out), 255u);
        EXPECT_STREQ(p, "+");
        EXPECT_EQ(services.boxes.Count(), len > 255 ? 1u : 0u) << len;
        if (len > 255) {
            EXPECT_EQ(services.boxes.Boxes()[0].caption, "トークン取得エラー");
        }
    }
    // A double-byte character across the limit is not split.
    std::string id = std::string(254, 'a') + "\x83\x5C";
    // The pair would need bytes 255 and 256. Only one of them fits, so both are dropped, the
    // length stays 254 and the cursor still reaches the end.
    const char* p = id.c_str();
    char out[kTokenSize];
    ReadToken(&p, out);
    EXPECT_EQ(std::strlen(out), 254u);
    EXPECT_EQ(*p, '\0');
}

}  // namespace
