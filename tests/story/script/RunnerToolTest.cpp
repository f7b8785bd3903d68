// The ixa-script program over a game folder on disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "support/BuildOutput.h"
#include "support/ServicesScope.h"

namespace {

std::string RunTool(const std::string& args) { return testing_support::RunBuiltTool("ixa-script", args); }

TEST(RunnerToolTest, PrintsBoxesThenVariablesAndGlobals) {
    namespace fs = std::filesystem;
    // The random number keeps two runs at the same time from writing into one folder.
    fs::path root = fs::temp_directory_path() / ("ixa-script-test-" + std::to_string(std::random_device{}()));
    fs::create_directories(root / "txt");
    std::string script = testing_support::Sj(
        "::START\r\nvar%n,$s\r\n^wh(%n<3)\r\n%n+=1\r\n^endw\r\n/右/左//\r\n$s=\"選択\"\r\nglobal(%seen,1)\r\n"
        "%nope=1\r\nwait(60000)\r\nbacktitle\r\n::END\r\n");
    std::ofstream(root / "txt" / "START.TXT", std::ios::binary) << script;
    std::string out = RunTool(root.string() + " --choices 1 --max-steps 1000");
    // %n counts 0, 1, 2 and leaves the loop at 3. reg is -1 and not the 1 of the choice, because
    // the later global(%seen,1) declares a new global and writes reg again.
    EXPECT_EQ(out,
              "box デバッグ: 変数%nopeは宣言されていません。\n"
              "var reg % -1\nvar dbg % 0\nvar bgm $ \nvar n % 3\nvar s $ 選択\nglobal seen % 1\n");
    EXPECT_TRUE(fs::exists(root / "save" / "global.dat"));
    // The step limit stops a script that never ends.
    std::ofstream(root / "txt" / "START.TXT", std::ios::binary) << "::START\r\n^wh(1==1)\r\n^endw\r\n::END\r\n";
    out = RunTool(root.string() + " --max-steps 50");
    // Nothing in this script writes reg, so it is still the empty string it starts as. Finding it
    // shows that the listing is printed after a stop by the limit too.
    EXPECT_NE(out.find("var reg $ "), std::string::npos);
    EXPECT_NE(RunTool("").find("usage"), std::string::npos);
    fs::remove_all(root);
}

}  // namespace
