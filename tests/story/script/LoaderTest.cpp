// The script loader: sources in order, tables, labels, position labels, macros, fallbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AosWriter.h"
#include "HuffPack.h"
#include "archive/ArcGlobals.h"
#include "archive/CArc.h"
#include "platform/TextCodec.h"
#include "story/script/ScriptLoader.h"
#include "story/script/ScriptTables.h"
#include "support/ScriptScope.h"
#include "support/ServicesScope.h"

using testing_support::ServicesScope;
using testing_support::Sj;

namespace {

// Copies the characters as they stand, with no terminator added, so a file image has exactly
// s.size() bytes.
std::vector<std::byte> Bytes(std::string_view s) {
    auto p = reinterpret_cast<const std::byte*>(s.data());
    return {p, p + s.size()};
}

// Members are destroyed in reverse order: the archive first, then the script state, then the
// services. Keep services declared first, so that the other two are gone before it is taken down.
class LoaderTest : public ::testing::Test {
protected:
    // Writes each node as number=text, converted to UTF-8 so that expectations can be typed
    // directly. An empty script line still shows, as "4=|".
    std::string Lines() {
        std::string s;
        for (ScriptNode* p = g_pLines.Head(); p; p = p->m_pNext)
            s += std::string(p->Name()) + "=" + platform::Cp932ToUtf8(p->GetString()) + "|";
        return s;
    }
    static std::string Labels(const ScriptList& l) {
        std::string s;
        for (ScriptNode* p = l.Head(); p; p = p->m_pNext) s += std::string(p->Name()) + "=" + std::to_string(p->GetInt()) + ",";
        return s;
    }
    // An empty result means that no message was shown, which is how the tests below check for a
    // silent load.
    std::string Boxes() {
        std::string s;
        for (const auto& b : services.boxes.Boxes()) s += b.caption + ":" + b.text + ";";
        return s;
    }
    // The global gets the address of the fixture's own archive, so m_arc has to stay open for as
    // long as the test loads scripts. A failed ASSERT leaves only this helper, not the test that
    // called it.
    void OpenArchive(const std::vector<tools::AosEntry>& entries) {
        std::vector<std::byte> aos;
        std::string err;
        ASSERT_TRUE(tools::BuildAos("SCR.AOS", entries, &aos, &err)) << err;
        services.files.AddFile("SCR.AOS", aos);
        ASSERT_EQ(m_arc.Open("SCR.AOS"), 1);
        g_pArcScr = &m_arc;
    }
    ServicesScope services;
    testing_support::ScriptScope engine;
    CArc m_arc;
};

// Eight numbered lines come out of this text: the comment takes no number, the empty line takes
// number 4, and nothing behind ::END enters the table.
const char kMain[] =
    "::START\r\n"
    "nop\r\n"
    "# a comment takes no number\r\n"
    ":sub\r\n"
    "\r\n"
    "wait(1)\r\n"
    "::NEXT\r\n"
    ":other\r\n"
    "::END\r\n"
    "after the end\r\n";

TEST_F(LoaderTest, PlainTextTablesAndPosition) {
    services.files.AddFile("txt/START.TXT", Sj(kMain));
    EXPECT_EQ(LoadScript("START", nullptr), 1);
    EXPECT_EQ(Lines(), "1=::START|2=nop|3=:sub|4=|5=wait(1)|6=::NEXT|7=:other|8=::END|");
    EXPECT_EQ(Labels(g_pLabels), "START=1,NEXT=6,END=8,");
    EXPECT_EQ(Labels(g_pLocalLabels), "sub=3,");
    EXPECT_EQ(g_ScriptRoot.m_nLine, 2);
    ASSERT_NE(g_ScriptRoot.m_pNode, nullptr);
    EXPECT_STREQ(g_ScriptRoot.m_pNode->GetString(), "nop");
    EXPECT_EQ(Boxes(), "");

    // Loading again at another label replaces the tables and the position labels.
    EXPECT_EQ(LoadScript("start", "NEXT"), 1);
    // Eight again, not sixteen, because the second load does not append. The lower-case name found
    // the same file.
    EXPECT_EQ(g_pLines.Size(), 8u);
    EXPECT_EQ(Labels(g_pLocalLabels), "other=7,");
    EXPECT_EQ(g_ScriptRoot.m_nLine, 7);
    // The position must point at the node in the table itself, since later steps go on from it
    // through the list.
    EXPECT_EQ(g_ScriptRoot.m_pNode, g_pLines.FindLine(7));
}

// A short script loaded over a long one, and the long one again over it: the tables hold the
// file just loaded and nothing of the one it replaced.
TEST_F(LoaderTest, ALoadOverAnotherScriptKeepsNothingOfIt) {
    std::string big = "::START\r\n:first\r\n";
    // Text i lands on line i + 2, behind ::START and :first. Each hundredth one is a label, so
    // L2900 has the value 2902, and with ::END the script has 3003 lines.
    for (int i = 1; i <= 3000; ++i)
        big += i % 100 == 0 ? "::L" + std::to_string(i) + "\r\n" : "$s=\"line" + std::to_string(i) + "\"\r\n";
    big += "::END\r\n";
    services.files.AddFile("txt/BIG.TXT", big);
    services.files.AddFile("txt/START.TXT", Sj(kMain));
    // The first round puts the short script over the long one; the second also puts the long one
    // back over the short one.
    for (int round = 0; round < 2; ++round) {
        LoadScript("BIG", nullptr);
        EXPECT_EQ(g_pLines.Size(), 3003u);
        EXPECT_STREQ(g_pLines.FindLine(3)->GetString(), "$s=\"line1\"");
        EXPECT_STREQ(g_pLines.FindLine(3003)->GetString(), "::END");
        EXPECT_EQ(g_pLabels.Find("L2900")->GetInt(), 2902);
        EXPECT_EQ(Labels(g_pLocalLabels), "first=2,");
        LoadScript("START", nullptr);
        EXPECT_EQ(Lines(), "1=::START|2=nop|3=:sub|4=|5=wait(1)|6=::NEXT|7=:other|8=::END|");
        EXPECT_EQ(Labels(g_pLabels), "START=1,NEXT=6,END=8,");
        EXPECT_EQ(g_pLabels.Find("L100"), nullptr);
        EXPECT_EQ(g_pLines.FindLine(9), nullptr);
        EXPECT_EQ(Labels(g_pLocalLabels), "sub=3,");
    }
    EXPECT_EQ(Boxes(), "");
}

TEST_F(LoaderTest, SourcesInOrder) {
    // Text is converted to CP932 before it is packed, so unpacking gives the same bytes as a plain
    // text file would hold.
    auto packed = [](const char* text) { return tools::HuffPack(Bytes(Sj(text))); };
    // S exists in all three sources and the plain text has to win. The other two names exist in
    // one source each, so finding them shows that the search goes on past the sources that lack
    // them.
    OpenArchive({{"S.SCR", packed("::START\r\narc\r\n::END\r\n")}, {"ONLYARC.SCR", packed("::START\r\nfromarc\r\n::END\r\n")}});
    services.files.AddFile("SCR/S.scr", packed("::START\r\npacked\r\n::END\r\n"));
    services.files.AddFile("SCR/ONLYPACKED.scr", packed("::START\r\nfrompacked\r\n::END\r\n"));
    services.files.AddFile("txt/S.TXT", Sj("::START\r\nplain\r\n::END\r\n"));
    struct Case {
        const char* name;
        const char* line2;
    } cases[] = {{"S", "plain"}, {"ONLYPACKED", "frompacked"}, {"ONLYARC", "fromarc"}};
    for (const auto& c : cases) {
        LoadScript(c.name, "START");
        ASSERT_NE(g_ScriptRoot.m_pNode, nullptr) << c.name;
        EXPECT_STREQ(g_ScriptRoot.m_pNode->GetString(), c.line2) << c.name;
    }
    EXPECT_EQ(Boxes(), "");
}

TEST_F(LoaderTest, MissingFileOrLabelFallsBackToTheBuiltInText) {
    services.files.AddFile("txt/A.TXT", Sj("::START\r\nnop\r\n::END\r\n"));
    // This file is found but yields no usable script, so the message expected below is the one for
    // a missing START label, not the one for a missing file.
    services.files.AddFile("SCR/BAD.scr", Bytes("\xff\xff\xff\x7f garbage"));
    // Lies outside the txt folder. The names with ".." would reach it if the loader joined them to
    // its folder unchecked, and then no message would appear.
    services.files.AddFile("x.TXT", Sj("::START\r\nnop\r\n::END\r\n"));
    struct Case {
        const char* file;
        const char* label;
        const char* boxes;
    } cases[] = {
        {"NONE", nullptr, "エラー:「 NONE 」スクリプトファイルは存在しません。;"},
        {"A", "MISSING", "エラー:「 MISSING 」ラベルは存在しません。\n「 A 」ファイルを無効化します。;"},
        {"BAD", nullptr, "エラー:「 START 」ラベルは存在しません。\n「 BAD 」ファイルを無効化します。;"},
        {"..\\x", nullptr, "エラー:「 ..\\x 」スクリプトファイルは存在しません。;"},
        {"../x", nullptr, "エラー:「 ../x 」スクリプトファイルは存在しません。;"},
        {"", nullptr, "エラー:「  」スクリプトファイルは存在しません。;"},
    };
    for (const auto& c : cases) {
        services.boxes.Clear();
        LoadScript(c.file, c.label);
        EXPECT_EQ(Boxes(), c.boxes) << c.file;
        // Whatever the cause, the same three-line script is left in place with the position on its
        // ^ret, so the caller always has a line to run after a failed load.
        EXPECT_EQ(Lines(), "1=::START|2=^ret|3=::END|") << c.file;
        EXPECT_EQ(g_ScriptRoot.m_nLine, 2) << c.file;
        EXPECT_EQ(g_ScriptRoot.m_pNode, g_pLines.FindLine(2)) << c.file;
    }
}

TEST_F(LoaderTest, ScriptNamesWithTrailBytesStayInTheirFolder) {
    // ソ ends in 0x5C, the separator byte: the name is still one bare name.
    services.files.AddFile(Sj("txt/ソ.TXT"), Sj("::START\r\nソ\r\n::END\r\n"));
    LoadScript(Sj("ソ").c_str(), nullptr);
    EXPECT_EQ(Boxes(), "");
    EXPECT_EQ(platform::Cp932ToUtf8(g_ScriptRoot.m_pNode->GetString()), "ソ");
}

TEST_F(LoaderTest, TextWithoutEndAndLabelOnTheLastLine) {
    // With neither ::END nor a final CR LF, the end of the text has to close the table.
    services.files.AddFile("txt/T.TXT", Sj("nop\r\n::LAST"));
    LoadScript("T", "LAST");
    EXPECT_EQ(Lines(), "1=nop|2=::LAST|");
    EXPECT_EQ(g_ScriptRoot.m_nLine, 3);
    EXPECT_EQ(g_ScriptRoot.m_pNode, nullptr);
    EXPECT_EQ(Boxes(), "");
}

const char kMacros[] =
    "::START\r\n"
    "^macro(\"greet\")\r\n"
    "  $s = \"hi\"\r\n"
    "  wait(1)\r\n"
    "^endm\r\n"
    "greet\r\n"
    "^macro(\"wait\")\r\n"
    "nop\r\n"
    "^endm\r\n"
    "^macro(\"$mname\")\r\n"
    "title(\"x\")\r\n"
    "^endm\r\n"
    "::END\r\n";

TEST_F(LoaderTest, MacrosAreDefinedOnceAndKeepLineNumbers) {
    // The variable must exist before the load, because $mname is resolved while the script is
    // being loaded.
    g_ScriptRoot.m_pVars.AddString("mname", "fromvar");
    services.files.AddFile("txt/M.TXT", Sj(kMacros));
    LoadScript("M", nullptr);
    EXPECT_EQ(Lines(), "1=::START|2=greet|3=::END|");
    EXPECT_EQ(Boxes(), "マクロ名設定エラー:マクロ名にキーワード wait は使用できません。;");
    // greet and fromvar; the refused definition of wait leaves no entry behind.
    ASSERT_EQ(g_pMacros.Size(), 2u);
    ScriptNode* greet = g_pMacros.Find("greet");
    ASSERT_NE(greet, nullptr);
    std::string body;
    for (ScriptNode* p = greet->Children()->Head(); p; p = p->m_pNext)
        body += std::string(p->Name()) + "=" + p->GetString() + "|";
    // Body lines are numbered from 1 on their own, with blanks dropped as in other command lines,
    // and the closing ^endm is kept as the last one.
    EXPECT_EQ(body, "1=$s=\"hi\"|2=wait(1)|3=^endm|");
    EXPECT_NE(g_pMacros.Find("fromvar"), nullptr);

    // Loading the same file again: the same definitions are accepted silently.
    services.boxes.Clear();
    LoadScript("M", nullptr);
    // Only the keyword message comes again. Had the repeated definitions of greet and fromvar been
    // refused, there would be more text here.
    EXPECT_EQ(Boxes(), "マクロ名設定エラー:マクロ名にキーワード wait は使用できません。;");
    EXPECT_EQ(g_pMacros.Size(), 2u);

    // A different body under a taken name is refused and passed over.
    services.boxes.Clear();
    services.files.AddFile("txt/N.TXT", Sj("::START\r\n^macro(\"greet\")\r\nnop\r\n^endm\r\nx\r\n::END\r\n"));
    LoadScript("N", nullptr);
    EXPECT_EQ(Boxes(), "マクロ名設定エラー:マクロ名 greet は既に使用されています。;");
    EXPECT_EQ(Lines(), "1=::START|2=x|3=::END|");
    // Three lines are the first body; the refused one would have two, nop and ^endm.
    EXPECT_EQ(g_pMacros.Find("greet")->Children()->Size(), 3u);
}

}  // namespace
