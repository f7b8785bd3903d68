// Whole scripts through the headless runner: every keyword, calls across files, macros,
// strings, globals, containers, and the faults that must end with a message and no crash.
#include <gtest/gtest.h>

#include <cstring>

#include "AosWriter.h"
#include "HuffPack.h"
#include "story/script/ScriptWorld.h"
#include "story/script/ScriptTables.h"

namespace {

using interp_test::ScriptWorld;

// One script body and the variable that shows which path it took. expect holds the type mark, a
// blank and the value as the final listing prints them, so a right value of the wrong type fails
// too.
struct FlowCase {
    const char* name;
    const char* body;  // lines between "::START" and "backtitle"
    const char* var;
    const char* expect;
};

// Each body runs after "var%a,%r,%i,%n,$s,$t" and ends with "backtitle".
const FlowCase kFlow[] = {
    {"if elif else", "%a=2\n^if(%a==1)\n%r=1\n^elif(%a==2)\n%r=2\n^else\n%r=3\n^endi", "r", "% 2"},
    {"else branch", "%a=5\n^if(%a==1)\n%r=1\n^else\n%r=3\n^endi", "r", "% 3"},
    {"nested if skipped whole", "%a=2\n^if(%a==1)\n^if(%a==2)\n%r=9\n^else\n%r=8\n^endi\n^else\n%r=3\n^endi", "r", "% 3"},
    {"taken branch jumps past endi", "%a=1\n^if(%a==1)\n%r+=1\n^elif(%a==1)\n%r+=10\n^else\n%r+=100\n^endi\n%r+=1000", "r",
     "% 1001"},
    {"switch on 2", "%a=2\n^sw(%a)\n^case(1)\n%r+=1\n^case(2)\n%r+=10\n^df\n%r+=100\n^ends\n%r+=1000", "r", "% 1010"},
    {"switch default", "%a=5\n^sw(%a)\n^case(1)\n%r+=1\n^case(2)\n%r+=10\n^df\n%r+=100\n^ends\n%r+=1000", "r", "% 1100"},
    {"text switch", "$s=\"b\"\n^sw($s)\n^case(\"a\")\n%r=1\n^case(\"b\")\n%r=2\n^ends", "r", "% 2"},
    {"nested switch passed", "%a=2\n^sw(%a)\n^case(1)\n^sw(%a)\n^case(2)\n%r=7\n^ends\n^case(2)\n%r+=5\n^ends", "r", "% 5"},
    {"loop three times", "^wh(%i<3)\n%i+=1\n%n+=1\n^endw", "n", "% 3"},
    {"loop never entered", "%i=5\n^wh(%i<3)\n%n+=1\n^endw\n%i=0\n^wh(%i<2)\n%i+=1\n%r+=1\n^endw", "r", "% 2"},
    {"brk", "^wh(%i<10)\n%i+=1\n^if(%i==3)\n^brk\n^endi\n^endw", "i", "% 3"},
    {"cont", "^wh(%i<5)\n%i+=1\n^if(%i==2)\n^cont\n^endi\n%n+=1\n^endw", "n", "% 4"},
    {"nested loops", "^wh(%i<3)\n%i+=1\n%a=0\n^wh(%a<2)\n%a+=1\n%n+=1\n^endw\n^endw", "n", "% 6"},
    {"jp", "^jp(L2)\n%r=1\n:L2\n%r+=2", "r", "% 2"},
    {"jp through a variable", "$s=\"L2\"\n^jp($s)\n%r=1\n:L2\n%r+=4", "r", "% 4"},
    {"jsb and ret", "^jsb(SUB)\n%r+=10\n^jp(OUT)\n:SUB\n%r+=1\n^ret\n:OUT", "r", "% 11"},
    {"string joins", "$s=\"ab\"+\"cd\"\n$t=$s+\"!\"\n$t+=$s", "t", "$ abcd!abcd"},
    {"constant as string operand", "$s=\"n\"+SIZE+CENTER", "s", "$ n165521"},
    {"integer operators", "%a=7\n%a*=3\n%a-=1\n%a/=3\n%a%=4\n%a|=8\n%a^=1\n%a&=13", "a", "% 9"},
    {"power and complement", "%a=2\n%a`=10\n%r~=0", "a", "% 1024"},
    {"division wraps at INT_MIN", "%a=-2147483647\n%a-=1\n%a/=-1", "a", "% -2147483648"},
    {"window selection", ">1\n%r=1", "r", "% 1"},
    {"system commands run as in the program", "max(3,7,7,1)\n%r=%reg\nstr(120)\n$s=$reg\nnum($s)\n%r+=%reg", "r", "% 121"},
};

// In the branch cases each path adds a different power of ten, so the sum names the paths taken.
// With %a=1, 1001 is the first branch (1) plus the line after ^endi (1000); 1011 would mean that
// the ^elif, which is true as well, had also run.
TEST(ScriptEndToEndTest, ControlFlowOfEveryKeyword) {
    for (const auto& c : kFlow) {
        ScriptWorld w;
        w.Script("START", std::string("::START\nvar%a,%r,%i,%n,$s,$t\n") + c.body + "\nbacktitle\n::END\n");
        auto result = w.Run();
        EXPECT_TRUE(result.toTitle) << c.name;
        // The operator case in steps: 7*3=21, 21-1=20, 20/3=6, 6%4=2, 2|8=10, 10^1=11, 11&13=9. In
        // the system command case max leaves index 1 in reg, str and num carry 120 to text and
        // back, and 1+120 gives 121.
        EXPECT_EQ(w.Var(c.var), c.expect) << c.name;
        EXPECT_TRUE(w.Boxes().empty()) << c.name << ": " << (w.Boxes().empty() ? "" : w.Boxes()[0]);
        // Every block and loop leaves exactly the bottom frame.
        ASSERT_EQ(g_ScriptRoot.m_pStack.Size(), 1u) << c.name;
        // ASSERT leaves the test when the stack has another size, so Head() is read only when
        // there is a node.
        EXPECT_EQ(g_ScriptRoot.m_pStack.Head()->Name(), "top") << c.name;
    }
}

TEST(ScriptEndToEndTest, CallsAcrossFiles) {
    ScriptWorld w;
    // ^gsb comes back to the line after it and ^go does not, so the sum is 1 + 100 + 1000 = 1101.
    // A target may name file and label (OTHER.ENTRY) or the file alone, which enters at START.
    w.Script("START", "::START\nvar%r\n^gsb(OTHER.ENTRY)\n%r+=100\n^go(THIRD)\n::END\n");
    w.Script("OTHER", "::ENTRY\n%r+=1\n^ret\n::END\n");
    w.Script("THIRD", "::START\n%r+=1000\nbacktitle\n::END\n");
    auto result = w.Run();
    EXPECT_TRUE(result.toTitle);
    EXPECT_EQ(w.Var("r"), "% 1101");
    EXPECT_TRUE(w.Boxes().empty());
    // The file entered by ^go stays the current one when the run ends.
    EXPECT_STREQ(g_ScriptRoot.m_szFile, "THIRD");
}

TEST(ScriptEndToEndTest, MacrosRunTheirBodyThenTheLineAfterTheCall) {
    ScriptWorld w;
    // The body names %r before var declares it. As no box is shown, ^macro only stores the lines
    // and runs none of them.
    w.Script("START", "::START\n^macro(\"add2\")\n%r+=1\n%r+=1\n^endm\nvar%r\nadd2\n%r+=10\nadd2\nbacktitle\n::END\n");
    w.Run();
    // Two calls of 2 with 10 between them: 2 + 10 + 2 = 14. A call that did not return to its next
    // line would lose the 10.
    EXPECT_EQ(w.Var("r"), "% 14");
    EXPECT_TRUE(w.Boxes().empty());
}

TEST(ScriptEndToEndTest, TextAndChoices) {
    ScriptWorld w;
    // Choices count from 0, so 2 picks the third entry. %r has to keep the result, because the
    // second list writes reg again.
    w.Script("START", "::START\nvar%r\nこんにちは。\n/はい/いいえ/たぶん//\n%r=%reg\n/はい/いいえ//\nbacktitle\n::END\n");
    w.Run({2, 7});  // 7 is no choice: the first is taken
    EXPECT_EQ(w.Var("r"), "% 2");
    EXPECT_EQ(w.Var("reg"), "% 0");
}

TEST(ScriptEndToEndTest, GlobalsDeclareReadAndUpdate) {
    ScriptWorld w;
    // global leaves -1 in reg when it declares a name and the earlier value when the name exists.
    // So %a is -1, %b is the 0 from before the 5 was stored, and %c is 5. The value -1 in the
    // third call does not replace the 5.
    w.Script("START",
             "::START\nvar%a,%b,%c\nglobal(%flag)\n%a=%reg\nglobal(%flag,5)\n%b=%reg\nglobal(%flag,-1)\n%c=%reg\n"
             "global($name,\"太郎\")\nbacktitle\n::END\n");
    w.Run();
    EXPECT_EQ(w.Var("a"), "% -1");
    EXPECT_EQ(w.Var("b"), "% 0");
    EXPECT_EQ(w.Var("c"), "% 5");
    EXPECT_EQ(w.Global("flag"), "% 5");
    EXPECT_EQ(w.Global("name"), "$ 太郎");
    EXPECT_TRUE(w.scope.files.Get("save/global.dat").has_value());
    // The next run reads them back from global.dat.
    w.Script("START", "::START\nbacktitle\n::END\n");
    // The same world runs again, so the folder in memory still holds save/global.dat. The new
    // START declares no globals of its own.
    w.Run();
    EXPECT_EQ(w.Global("flag"), "% 5");
    EXPECT_EQ(w.Global("name"), "$ 太郎");
}

// $k and %k are one global, as the name is looked up without its type. This direction is allowed;
// a number for a global that holds a string is refused, as the fault table shows.
TEST(ScriptEndToEndTest, AStringReplacesANumberGlobal) {
    ScriptWorld w;
    w.Script("START", "::START\nvar%a\nglobal(%k,3)\nglobal($k,\"s\")\n%a=%reg\nbacktitle\n::END\n");
    w.Run();
    // The streamed text is evaluated only when the check fails, and then there is at least one
    // box, so index 0 exists.
    EXPECT_TRUE(w.Boxes().empty()) << w.Boxes()[0];
    EXPECT_EQ(w.Var("a"), "% 3");  // reg took the old type and value
    EXPECT_EQ(w.Global("k"), "$ s");
}

TEST(ScriptEndToEndTest, QueuesAndStacks) {
    ScriptWorld w;
    // deque takes from the front, so 1, 2, 3 come out in the order they went in. pop takes the
    // newest entry, so y leaves and x stays.
    w.Script("START",
             "::START\nvar%a,%b,%c,$s\nque(\"Q\",1)\nenque(\"Q\",2,3)\ndeque(\"Q\")\n%a=%reg\ndeque(\"Q\")\n%b=%reg\n"
             "deque(\"Q\")\n%c=%reg\nstack(\"S\",\"x\")\npush(\"S\",\"y\")\npop(\"S\")\n$s=$reg\nque(\"Q\",9)\n"
             "backtitle\n::END\n");
    w.Run();
    EXPECT_EQ(w.Var("a"), "% 1");
    EXPECT_EQ(w.Var("b"), "% 2");
    EXPECT_EQ(w.Var("c"), "% 3");
    EXPECT_EQ(w.Var("s"), "$ y");
    EXPECT_EQ(w.Var("S"), "* x");
    // Q exists (empty now): declaring it again is refused with the message.
    EXPECT_TRUE(w.SawBox("キュー変数 Q が再宣言されました。"));
    // The refused que must not put its 9 into the queue that is already there.
    EXPECT_EQ(w.Var("Q"), "* ");
}

TEST(ScriptEndToEndTest, DebugAndDeclarations) {
    ScriptWorld w;
    // The first debug(%a) comes before %dbg=1 and shows nothing. That leaves three debug boxes and
    // the one for the second var%a, four in all.
    w.Script("START",
             "::START\nvar%a,$b,!c\ndebug(%a)\n%dbg=1\n%a=7\ndebug(%a)\ndebug($b)\ndebug(\"hi\")\nvar%a\n"
             "def(K,12)\ndef(F,1.5)\nbacktitle\n::END\n");
    w.Run();
    auto boxes = w.Boxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0], "debugコマンド実行: 整数変数 a の値は 7 です。");
    EXPECT_EQ(boxes[1], "debugコマンド実行: 文字列変数 b の値は  です。");
    EXPECT_EQ(boxes[2], "debugコマンド実行: hi");
    EXPECT_EQ(boxes[3], "デバッグ: 変数 a が再宣言されました。");
    EXPECT_EQ(w.Var("a"), "% 7");  // lookups keep finding the first a
    // An unset !c is listed as 0. def picks the type from its value: 12 becomes an integer, 1.5 a
    // float, and both are listed among the variables.
    EXPECT_EQ(w.Var("c"), "! 0");
    EXPECT_EQ(w.Var("K"), "% 12");
    EXPECT_EQ(w.Var("F"), "! 1.5");
}

// One faulty script, the message it must show and a variable set after the fault. The value proves
// that the run went on and did not just reach the title by another way.
struct FaultCase {
    const char* name;
    const char* script;  // whole file
    const char* box;     // a fragment of the expected message
    const char* var;     // variable proving where execution went on
    const char* expect;
};

const FaultCase kFaults[] = {
    {"jp to a missing label", "::START\nvar%r\n^jp(NOWHERE)\n%r=1\nbacktitle\n::END\n", "NOWHERE", "r", "% 1"},
    {"go to a missing label", "::START\nvar%r\n^go(.NOWHERE)\n%r=1\nbacktitle\n::END\n", "NOWHERE", "r", "% 1"},
    {"jsb to a missing label", "::START\nvar%r\n^jsb(NOWHERE)\n%r=1\nbacktitle\n::END\n", "NOWHERE", "r", "% 1"},
    {"undeclared variable", "::START\nvar%r\n%zz+=1\n$yy=\"a\"\n%r=1\nbacktitle\n::END\n", "zz", "r", "% 1"},
    {"endw with no loop", "::START\nvar%r\n^endw\n%r=1\nbacktitle\n::END\n", "^wh のない ^endw", "r", "% 1"},
    {"cont with no loop", "::START\nvar%r\n^cont\n%r=1\nbacktitle\n::END\n", "^wh のない ^cont", "r", "% 1"},
    {"brk looks only above the call frame",
     "::START\nvar%r,%i\n^wh(%i<1)\n%i+=1\n^jsb(SUB)\n^endw\n%r+=1\nbacktitle\n:SUB\n^brk\n%r+=10\n^ret\n::END\n",
     "^wh のない ^brk", "r", "% 11"},
    {"integer statement on a string", "::START\nvar%r,$s\n%s+=1\n%r=1\nbacktitle\n::END\n", "変数%sの型が不正です。", "r",
     "% 1"},
    {"string statement on an integer", "::START\nvar%r\n$r=\"x\"\n%r=1\nbacktitle\n::END\n", "変数$rの型が不正です。", "r",
     "% 1"},
    {"container command on a string", "::START\nvar%r,$s\nenque(\"s\",1)\npop(\"s\")\n%r=1\nbacktitle\n::END\n",
     "キュー・スタック・プール変数ではありません", "s", "$ "},
    {"number into a string global", "::START\nglobal($g,\"x\")\nglobal(%g,1)\nbacktitle\n::END\n", "別の型", "reg", "% -1"},
    {"relational operator in a statement", "::START\nvar%r\n%r==1\n%r=2\nbacktitle\n::END\n", "不正なオペレータ【==】",
     "r", "% 2"},
    {"division by zero", "::START\nvar%r,%q\n%r=9\n%r/=0\n%q=9\n%q%=0\nbacktitle\n::END\n", "ゼロ除算", "r", "% 1"},
    {"recursive macro", "::START\n^macro(\"rec\")\nrec\n^endm\nvar%r\nrec\n%r=1\nbacktitle\n::END\n", "深すぎる", "r",
     "% 1"},
    {"window that does not exist", "::START\nvar%r\n>99\n%r=1\nbacktitle\n::END\n", "ウィンドウ 99", "r", "% 1"},
};

// A fault costs its own line and the script goes on with the next. In the ^brk case the loop lies
// below the ^jsb frame and is not seen: the box is shown, %r gets 10, ^ret returns, %i is already
// 1 so the loop ends, and the last line makes it 11.
TEST(ScriptEndToEndTest, FaultsEndWithAMessageAndGoOn) {
    for (const auto& c : kFaults) {
        ScriptWorld w;
        w.Script("START", c.script);
        auto result = w.Run();
        EXPECT_TRUE(result.toTitle) << c.name;
        // This check can fail with no box at all, so the first box is read only after the test for
        // an empty list.
        EXPECT_TRUE(w.SawBox(c.box)) << c.name << ": " << (w.Boxes().empty() ? "no box" : w.Boxes()[0]);
        EXPECT_EQ(w.Var(c.var), c.expect) << c.name;
    }
}

TEST(ScriptEndToEndTest, TooLongKeywordsAndArgumentsOfTheWrongKind) {
    // A keyword of 256 bytes is read by the token reader, which reports it.
    ScriptWorld w;
    // The faulty word is built at run time and so cannot sit in the fault table, which holds plain
    // literals.
    w.Script("START", "::START\nvar%r\n^" + std::string(256, 'a') + "\n%r=1\nbacktitle\n::END\n");
    EXPECT_TRUE(w.Run().toTitle);
    EXPECT_TRUE(w.SawBox("トークン取得エラー"));
    EXPECT_EQ(w.Var("r"), "% 1");
    // "title" without its text reads an empty one.
    ScriptWorld t;
    t.Script("START", "::START\nvar%r\ntitle\ntitle(5)\n%r=1\nbacktitle\n::END\n");
    EXPECT_TRUE(t.Run().toTitle);
    // Only the arrival at %r=1 is checked for the two title lines; the test does not say whether
    // they show a box.
    EXPECT_EQ(t.Var("r"), "% 1");
}

// These faults leave no line to go on with, so the run ends as halted and not at the title. %r
// must stay 0: neither the line after the bad ^ret nor the body of the false ^if may run.
TEST(ScriptEndToEndTest, ScriptsThatEndStopWithOneMessage) {
    struct Case {
        const char* name;
        const char* script;
        const char* box;
    } cases[] = {
        {"ret with no frame", "::START\nvar%r\n^ret\n%r=1\n::END\n", "^gsb / ^jsb のない ^ret"},
        {"past the last line", "::START\nvar%r\n::END\n", "最後の行"},
        {"if without endi", "::START\nvar%r\n^if(%r==1)\n%r=5\n::END\n", "^endi が見つかりません"},
    };
    for (const auto& c : cases) {
        ScriptWorld w;
        w.Script("START", c.script);
        auto result = w.Run();
        EXPECT_TRUE(result.halted) << c.name;
        // ASSERT, because the next check reads the first box. The exact count also catches a
        // halted script that repeats its message on further steps.
        ASSERT_EQ(w.Boxes().size(), 1u) << c.name;
        EXPECT_NE(w.Boxes()[0].find(c.box), std::string::npos) << c.name;
        EXPECT_EQ(w.Var("r"), "% 0") << c.name;
    }
}

TEST(ScriptEndToEndTest, ALoopWithoutWaitsRunsToTheStepLimit) {
    ScriptWorld w;
    w.Script("START", "::START\nvar%i\n^wh(1==1)\n%i+=1\n^endw\n::END\n");
    // The limit fits the count exactly: two steps for each pass and one more outside the loop, 1 +
    // 2 * 150000 = 300001. A change in what counts as a step changes the expected %i.
    auto result = w.Run({}, 300001);
    EXPECT_TRUE(result.stepLimit);
    EXPECT_EQ(w.Var("i"), "% 150000");
}

TEST(ScriptEndToEndTest, MissingScriptFileFallsBackToTheBuiltInText) {
    ScriptWorld w;
    // No script was added, so START cannot come from the folder. The text used in its place ends
    // the run with a box that names ^ret.
    auto result = w.Run();
    EXPECT_TRUE(result.halted);
    EXPECT_TRUE(w.SawBox("^ret"));
}

}  // namespace

namespace {

std::vector<std::byte> Bytes(std::string_view s) {
    std::vector<std::byte> v(s.size());
    // The data pointer of an empty view may be null, and memcpy must not be given a null pointer
    // even for zero bytes.
    if (!s.empty()) std::memcpy(v.data(), s.data(), s.size());
    return v;
}

TEST(ScriptSourcesTest, PackedScriptsFromTheFolderAndTheArchive) {
    ScriptWorld w;
    // START in SCR\ (packed), OTHER only in SCR.AOS (packed).
    auto start = Bytes(testing_support::Sj("::START\r\nvar%r\r\n^gsb(OTHER)\r\n%r+=1\r\nbacktitle\r\n::END\r\n"));
    w.scope.files.AddFile("SCR/START.scr", tools::HuffPack(start));
    auto other = Bytes(testing_support::Sj("::START\r\n%r+=10\r\n^ret\r\n::END\r\n"));
    std::vector<std::byte> archive;
    std::string err;
    // ASSERT stops the test with the builder's own error text, so a failed archive is never added
    // to the folder.
    ASSERT_TRUE(tools::BuildAos("SCR.AOS", {{"OTHER.SCR", tools::HuffPack(other)}}, &archive, &err)) << err;
    w.scope.files.AddFile("SCR.AOS", std::move(archive));
    auto result = w.Run();
    EXPECT_TRUE(result.toTitle);
    // 10 comes from the archive and 1 from the folder, so the sum needs both files to be found and
    // unpacked.
    EXPECT_EQ(w.Var("r"), "% 11");
    EXPECT_TRUE(w.Boxes().empty());
}

}  // namespace
