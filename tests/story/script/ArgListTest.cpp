// The argument parser of commands 128 to 254.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "story/script/CommandArgs.h"
#include "story/script/CommandTable.h"
#include "story/script/NamedConstants.h"
#include "story/script/ScriptTables.h"
#include "support/ScriptScope.h"
#include "support/ServicesScope.h"

using testing_support::ServicesScope;

namespace {

class ArgListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cases use SIZE, ALL, CENTER and NON, which the parser knows only once they are
        // declared.
        DeclareNamedConstants();
        g_ScriptRoot.m_pVars.AddInt("x", 42);
        g_ScriptRoot.m_pVars.AddFloat("f", 0.25f);
        g_ScriptRoot.m_pVars.AddString("s", "hello");
        // A list cannot be passed as an argument; $q uses it to provoke the wrong-type message.
        g_ScriptRoot.m_pVars.AddList("q");
        g_ScriptRoot.m_pVars.AddString("long", std::string(300, 'L'));
    }
    // Parses and describes each argument as "type:value" joined by spaces; rest is what the
    // cursor is left on.
    std::string Parse(const char* text, std::string* rest = nullptr) {
        const char* p = text;
        // Results land in the global argument arrays; only the local cursor p moves, so text still
        // points at the start.
        ParseArgList(g_apArgValue, &p, g_anArgType);
        if (rest) *rest = p;
        std::string s;
        for (int i = 0; i < kArgCount; ++i) {
            if (i) s += ' ';
            switch (g_anArgType[i]) {
            case '%': s += "%" + std::to_string(ArgInt(i)); break;
            // std::to_string prints six decimals, which is why 0.25 is expected as 0.250000.
            case '!': s += "!" + std::to_string(ArgFloat(i)); break;
            case '$': s += "$" + std::string(ArgString(i)); break;
            default: s += "0"; break;
            }
        }
        return s;
    }
    // Joins the message boxes shown so far as "caption:text;", so an empty string means that none
    // appeared.
    std::string Texts() {
        std::string s;
        for (const auto& b : services.boxes.Boxes()) s += b.caption + ":" + b.text + ";";
        return s;
    }
    ServicesScope services;
    testing_support::ScriptScope engine;
};

// The error cases differ in how far parsing goes on. An undeclared or wrongly typed variable
// leaves 0 or an empty string in its slot and the next argument is still read, while an unknown
// constant ends the list, so the 2 after NOPE is lost. An eleventh argument is dropped with a
// message and the cursor goes to the end of the text, past the x too. A missing closing
// parenthesis raises no message.
TEST_F(ArgListTest, Items) {
    struct Case {
        const char* text;
        const char* args;
        const char* rest;
        const char* boxes;
    } cases[] = {
        {"", "0 0 0 0 0 0 0 0 0 0", "", ""},
        {"title", "0 0 0 0 0 0 0 0 0 0", "title", ""},
        {"()", "0 0 0 0 0 0 0 0 0 0", "", ""},
        {"(1,\"a\",%x,SIZE)", "%1 $a %42 %1 0 0 0 0 0 0", "", ""},
        {"(-5,~0,0x10,1.5,-1.5)", "%-5 %-1 %16 !1.500000 !-1.500000 0 0 0 0 0", "", ""},
        {"( 1 , 2 )x", "%1 %2 0 0 0 0 0 0 0 0", "x", ""},
        {"(!f,$s,'q\")", "!0.250000 $hello $q 0 0 0 0 0 0 0", "", ""},
        {"(ALL,CENTER,NON)", "%-1 %65521 %65523 0 0 0 0 0 0 0", "", ""},
        {"(%y,2)", "%0 %2 0 0 0 0 0 0 0 0", "", "デバッグ:引数リスト中の変数%yは宣言されていません。;"},
        {"($q,2)", "$ %2 0 0 0 0 0 0 0 0", "", "デバッグ:引数リスト中の変数$qの型が不正です。;"},
        {"(1,NOPE,2)", "%1 0 0 0 0 0 0 0 0 0", "", "デバッグ:名前付き定数 NOPE は定義されていません。;"},
        {"(1,2", "%1 %2 0 0 0 0 0 0 0 0", "", ""},
        {"(1,2,3,4,5,6,7,8,9,10)", "%1 %2 %3 %4 %5 %6 %7 %8 %9 %10", "", ""},
        {"(1,2,3,4,5,6,7,8,9,10,11)x", "%1 %2 %3 %4 %5 %6 %7 %8 %9 %10", "",
         "デバッグ:パラメータが多すぎます。以降のパラメータは捨てられます。;"},
    };
    for (const auto& c : cases) {
        // Without this, a message from one case would be counted in the next. The argument arrays
        // are not cleared here: after ($q,2) has filled slot 1, (1,NOPE,2) expects it empty, so
        // ParseArgList must reset the types itself.
        services.boxes.Clear();
        std::string rest;
        EXPECT_EQ(Parse(c.text, &rest), c.args) << c.text;
        EXPECT_EQ(rest, c.rest) << c.text;
        EXPECT_EQ(Texts(), c.boxes) << c.text;
    }
}

TEST_F(ArgListTest, StringsAreBoundedToTheirBuffers) {
    std::string args = Parse("($long)");
    // The variable holds 300 characters; 255 arrive, and the cut is reported in one box.
    EXPECT_EQ(std::strlen(ArgString(0)), 255u);
    ASSERT_EQ(services.boxes.Count(), 1u);
    EXPECT_EQ(services.boxes.Boxes()[0].caption, "デバッグ");
    // A later parse clears the first word of each buffer and every type.
    Parse("(1)");
    EXPECT_EQ(g_anArgType[1], 0);
    EXPECT_EQ(ArgInt(1), 0);
}

}  // namespace
