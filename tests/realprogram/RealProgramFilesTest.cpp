// The real program (build/bin/ixa) started under an Xvfb of its own over a save folder whose
// files a player could have: one that cannot be read (a folder in its place, which no user, not
// even root, can read as a file), one damaged (zeroed by a crash of the disk) and the leftover of
// a write cut off before its rename. The boxes a player sees say what happened, the title shows
// at the default settings, and at the end of the run every file the player had is still there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "RealProgramRun.h"
#include "XDrive.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using namespace realprogram;

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

class RealProgramFiles : public ::testing::Test {
protected:
    void SetUp() override {
        work = fs::temp_directory_path() / ("ixa-realfiles-" + std::to_string(::getpid()));
        fs::remove_all(work);
        fs::create_directories(work);
        // Display numbers of its own, away from the other suites' servers.
        const char* first = std::getenv("IXA_XVFB_FIRST");
        ASSERT_TRUE(xvfb.Start(work, (first && *first ? std::atoi(first) : 400) + 250)) << "Xvfb did not start (package xvfb)";
        ASSERT_TRUE(x.Open(xvfb.Name())) << "no connection with XTest to " << xvfb.Name();
    }
    void TearDown() override {
        x.Close();
        xvfb.Stop();
        if (!HasFailure()) fs::remove_all(work);
    }
    void Shot(const std::string& name) {
        if (auto img = x.CaptureRoot()) {
            fs::create_directories(ShotFolder());
            img->WritePng(ShotFolder() / (name + ".png"));
        }
    }
    bool AnswerBox(const char* caption, const std::string& text, const std::string& shot, ProgramRun& run) {
        return realprogram::AnswerBox(x, run, caption, text, shot);
    }

    fs::path work;
    xdrive::Xvfb xvfb;
    xdrive::Session x;
};

TEST_F(RealProgramFiles, UnreadableAndDamagedFilesAreKeptAndSaid) {
    const fs::path game = CopyGame(work / "game");
    const fs::path save = game / "save";
    // A folder where global.dat should be, holding something of the player's.
    WriteText(save / "global.dat" / "notes.txt", "the player's");
    const std::string zeroed(1292, '\0');
    WriteText(save / "system.dat", zeroed);
    WriteText(save / "readal.dat.tmp004711", std::string(4096, 'x'));

    ProgramRun run(work / "run", xvfb.Name());
    ASSERT_TRUE(run.Start(game));
    // First the program's own message for the file it cannot read, then the one box that names
    // the damaged file and where it was kept.
    ASSERT_TRUE(AnswerBox("エラー", "グローバル変数のロードに失敗しました。", "files-unreadable-box", run));
    ASSERT_TRUE(AnswerBox("警告", "system.dat.damaged", "files-damaged-box", run));
    const std::string out = run.Output();
    EXPECT_NE(out.find("system.dat.damaged"), std::string::npos) << out;
    EXPECT_NE(out.find(save.string()), std::string::npos) << "the box says where: " << out;
    EXPECT_EQ(ReadText(save / "system.dat.damaged"), zeroed);
    EXPECT_FALSE(fs::exists(save / "readal.dat.tmp004711")) << "the leftover of a cut-off write is gone";

    // The title follows, its menu window at the default opacity (not the zeroed file's 0: a
    // window of the menu's dark blue behind the choices).
    auto w = x.WaitForWindow(run.proc.Pid(), 15s, [](const xdrive::WindowInfo& i) { return i.w >= 1280 && i.h >= 720; });
    ASSERT_TRUE(w.has_value()) << run.Output();
    bool title = xdrive::WaitUntil(25s, [&] {
        auto img = x.Capture(w->id);
        if (!img || img->h < 720) return false;
        const int top = img->h - 720;
        int gold = 0;
        for (int y = 160; y < 230; y += 2)
            for (int xx = 345; xx < 935; xx += 2) {
                auto c = img->At(xx, top + y);
                if (c.r > 230 && c.g > 200 && c.b < 205) ++gold;
            }
        return gold > 300;
    });
    ASSERT_TRUE(title) << "the title shows; output:\n" << run.Output();
    std::this_thread::sleep_for(1500ms);
    Shot("files-title");
    auto img = x.Capture(w->id);
    ASSERT_TRUE(img.has_value());
    const auto plain = img->At(200, img->h - 720 + 420), menu = img->At(640, img->h - 720 + 428);
    EXPECT_NE(plain, menu) << "the menu's window shows over the title's picture";

    // The end of the run writes settings and read marks, never the file it could not read.
    run.proc.Signal(SIGTERM);
    auto status = run.proc.Wait(5s);
    ASSERT_TRUE(status.has_value()) << run.Output();
    EXPECT_TRUE(fs::is_directory(save / "global.dat"));
    EXPECT_EQ(ReadText(save / "global.dat" / "notes.txt"), "the player's");
    EXPECT_EQ(ReadText(save / "system.dat.damaged"), zeroed) << "the kept file is never touched again";
    EXPECT_EQ(fs::file_size(save / "system.dat"), 1292u);
    EXPECT_NE(ReadText(save / "system.dat"), zeroed);
    for (const auto& e : fs::directory_iterator(save))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
    const std::string all = run.Output();
    EXPECT_EQ(all.find("グローバル変数のロードに失敗しました。"), all.rfind("グローバル変数のロードに失敗しました。"))
        << "said once";
    EXPECT_EQ(all.find("セーブに失敗しました"), std::string::npos) << all;
}

}  // namespace
