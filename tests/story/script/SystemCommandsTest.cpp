// The system and utility commands through the headless runner.
#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics/CAntiFont.h"
#include "graphics/VirtualScreen.h"
#include "platform/Services.h"
#include "savedata/Settings.h"
#include "story/script/ScriptWorld.h"
#include "support/FakeFontEngine.h"
#include "story/script/SystemCommands.h"

namespace {

using interp_test::ScriptWorld;

// One command line and the type and value that reg holds afterwards.
struct RegCase {
    const char* line;
    const char* reg;
};

const RegCase kReg[] = {
    {"max(3,7,7,1)", "% 1"},
    {"min(3,7,7,1)", "% 3"},
    {"max(5)", "% 0"},
    {"max()", "% 0"},
    {"num(\"－１２\")", "% -12"},
    {"num(\"0x1F\")", "% 31"},
    {"num(\"~0\")", "% -1"},
    {"num(5)", "% 0"},
    {"str(120)", "$ １２０"},
    {"str(-5)", "$ －５"},
    {"str(\"x\")", "$ ０"},
};

TEST(SystemCommandsTest, ResultsInReg) {
    for (const auto& c : kReg) {
        ScriptWorld w;
        // A fresh world for each case keeps a result in reg from being carried over to the next.
        w.Script("START", std::string("::START\n") + c.line + "\nbacktitle\n::END\n");
        w.Run();
        EXPECT_EQ(w.Var("reg"), c.reg) << c.line;
        // The text after << is evaluated only when the check fails, and then there is at least one
        // box, so the index is valid.
        EXPECT_TRUE(w.Boxes().empty()) << c.line << ": " << w.Boxes()[0];
    }
}

TEST(SystemCommandsTest, RandStaysInRangeAndRefusesBadCounts) {
    ScriptWorld w;
    // The script draws 200 numbers and counts those below 0 or above 5, so %bad stays 0 only if
    // rand(6) gives 0 to 5.
    w.Script("START",
             "::START\nvar%i,%bad\n^wh(%i<200)\nrand(6)\n^if(%reg<0)\n%bad+=1\n^endi\n^if(%reg>5)\n%bad+=1\n^endi\n"
             "%i+=1\n^endw\nbacktitle\n::END\n");
    w.Run();
    EXPECT_EQ(w.Var("bad"), "% 0");
    EXPECT_TRUE(w.Boxes().empty());
    for (const char* line : {"rand(\"six\")", "rand(0)", "rand(-3)"}) {
        ScriptWorld bad;
        bad.Script("START", std::string("::START\n") + line + "\nbacktitle\n::END\n");
        bad.Run();
        EXPECT_TRUE(bad.SawBox("randコマンドの引数が不正です。")) << line;
    }
}

TEST(SystemCommandsTest, TheGeneratorIsTheProgramsOwn) {
    ScriptRandom r;
    // With the seed fixed, these three values pin the formula: any change to it alters the
    // sequence.
    r.Seed(0);
    EXPECT_EQ(r.Next(), 38);
    EXPECT_EQ(r.Next(), 7719);
    EXPECT_EQ(r.Next(), 21238);
}

TEST(SystemCommandsTest, TitleAndMemoFormTheCaption) {
    ScriptWorld w;
    w.Script("START", "::START\ntitle(\"夜の駅\")\nmemo(\"第一話\")\nbacktitle\n::END\n");
    w.Run();
    EXPECT_EQ(std::string(g_szTitle), testing_support::Sj("夜の駅"));
    EXPECT_EQ(std::string(g_szMemo), testing_support::Sj("第一話"));
    ScriptWorld again;
    again.Script("START", "::START\nmemo(\"第一話\")\ntitle(\"朝\")\nbacktitle\n::END\n");
    again.Run();
    EXPECT_EQ(std::string(g_szMemo), "") << "title drops the memo";
    // A title longer than its field is cut on a character boundary.
    ScriptWorld longer;
    // 80 letters plus a double-byte character make 82 bytes. The expected length leaves the last
    // byte of the field for the terminator.
    std::string text(80, 'a');
    longer.Script("START", "::START\ntitle(\"" + text + "あ\")\nbacktitle\n::END\n");
    longer.Run();
    EXPECT_EQ(std::string(g_szTitle).size(), kTitleSize - 1);
}

TEST(SystemCommandsTest, FontSizeIsBoundByThePicture) {
    // Sizes up to the picture's height are taken as they are (the glyph renderer draws what is
    // taller than 64 at 64, with its own message); beyond it the size is the bound, said once,
    // and no font the screen makes is larger.
    struct Case {
        const char* args;
        int32_t height;
        bool box;
    } cases[] = {
        {"24,0xFFFFFF", 24, false},   {"720,0xFFFFFF", 720, false},     {"-720,0xFFFFFF", -720, false},
        {"721,0xFFFFFF", 720, true},  {"30000,0xFFFFFF", 720, true},    {"-30000,0xFFFFFF", -720, true},
        {"2147483647,0", 720, true},  {"-2147483648,0", -720, true},
    };
    // The limits of int32_t are included because -2147483648 has no positive counterpart, so the
    // bound cannot rely on negating the size.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        ScriptWorld w;
        testing_support::FakeFontEngine fonts;
        // Copies the services that the world has installed and changes only the font engine, so
        // the world must be created first.
        platform::Services s = platform::GetServices();
        s.fonts = &fonts;
        platform::SetServices(s);
        CAntiFont::StaticInit();
        g_pvsScreen = VS_Create();
        w.Script("START", std::string("::START\nfnt(") + c.args + ")\nbacktitle\n::END\n");
        w.Run();
        EXPECT_EQ(g_nFontHeight, c.height);
        EXPECT_EQ(w.SawBox("デバッグ: fnt サイズ指定に 720 より大きいサイズは渡せません。"), c.box);
        // Without this check the loop below would pass even if no font had been made.
        ASSERT_FALSE(fonts.created.empty());
        // Heights may be negative, so the bound applies to the absolute value.
        for (const auto& lf : fonts.created) EXPECT_LE(std::abs(lf.lfHeight), 720);
        CAntiFont::StaticExit();
    }
}

}  // namespace
