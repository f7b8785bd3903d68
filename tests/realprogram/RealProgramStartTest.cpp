// The real program's start and end when the game folder or the environment is bad, under an
// Xvfb of its own without a window manager: the boxes that say why (answered with the keys
// they show), a termination signal while a box is open, and the single-instance lock in a
// runtime folder that does not exist. Each case starts its own program runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "RealProgramRun.h"
#include "XDrive.h"

namespace fs = std::filesystem;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

using namespace realprogram;

// How many pixels of the window show the title bar of the program's message box.
int BoxTitlePixels(const xdrive::Image& img) {
    int n = 0;
    for (int y = 0; y < img.h; y += 2)
        for (int x = 0; x < img.w; x += 2) {
            const auto c = img.At(x, y);
            if (c.r == 0x1F && c.g == 0x3F && c.b == 0x7F) ++n;
        }
    return n;
}

// The question of the yes/no box in the window: its white line of text over the darkened page.
bool QuitBoxShown(const xdrive::Image& img) { return WhitePixels(img, 455, 276 + img.h - 720, 450, 35) > 300; }

// No process of the run's group is left (the program and anything it started).
bool GroupGone(pid_t group) { return ::kill(-group, 0) != 0 && errno == ESRCH; }

class RealProgramStart : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s = new Shared;
        s->work = fs::temp_directory_path() / ("ixa-realstart-" + std::to_string(::getpid()));
        fs::remove_all(s->work);
        fs::create_directories(s->work);
        // Display numbers of their own, away from the play's suite that ctest runs beside it.
        const char* first = std::getenv("IXA_XVFB_FIRST");
        if (!s->xvfb.Start(s->work, (first && *first ? std::atoi(first) : 400) + 150)) s->failure = "Xvfb did not start (package xvfb)";
        else if (!s->x.Open(s->xvfb.Name())) s->failure = "no connection with XTest to " + s->xvfb.Name();
    }
    static void TearDownTestSuite() {
        s->x.Close();
        s->xvfb.Stop();
        if (!::testing::UnitTest::GetInstance()->Failed()) fs::remove_all(s->work);
        delete s;
        s = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s->failure.empty()) << s->failure; }

    static void Shot(const std::string& name) {
        fs::create_directories(ShotFolder());
        if (auto root = s->x.CaptureRoot()) root->WritePng(ShotFolder() / ("start-" + name + ".png"));
    }
    // A copy of the demo game whose title script is replaced by `title` (loose scripts come
    // before the archive's).
    static fs::path GameWithTitle(const std::string& name, const std::string& title) {
        const fs::path game = CopyGame(s->work / name);
        fs::create_directories(game / "txt");
        std::ofstream(game / "txt" / "TITLE.TXT", std::ios::binary) << title;
        return game;
    }
    // The game window of a run, once it shows.
    static std::optional<xdrive::WindowInfo> GameWindow(ProgramRun& run, milliseconds timeout = 15s) {
        return s->x.WaitForWindow(run.proc.Pid(), timeout, [](const xdrive::WindowInfo& w) { return w.netName == kTitle; });
    }

    struct Shared {
        fs::path work;
        xdrive::Xvfb xvfb;
        xdrive::Session x;
        std::string failure;
    };
    static Shared* s;
};
RealProgramStart::Shared* RealProgramStart::s = nullptr;

// A game folder the game cannot play: a box says why, naming what is missing or damaged; it
// takes Return without a window manager, and once it is answered the program has ended.
TEST_F(RealProgramStart, BadGameFoldersSayWhyInABoxThatTakesReturnAndEnd) {
    const fs::path damaged = CopyGame(s->work / "damaged");
    std::ofstream(damaged / "SCR.AOS", std::ios::binary | std::ios::trunc) << std::string(3000, '\x5a');
    const fs::path noPictures = CopyGame(s->work / "no-pictures");
    fs::remove(noPictures / "GRP.AOS");
    const fs::path cut = CopyGame(s->work / "cut");
    fs::resize_file(cut / "SCR.AOS", fs::file_size(cut / "SCR.AOS") / 2);
    struct Case {
        const char* label;
        fs::path folder;
        const char* message;
        bool ownWindow;  // no game window yet: the box has a window of its own
    } cases[] = {
        {"missing-folder", s->work / "no-such-folder", "ゲームのフォルダが見つかりません。", true},
        {"damaged-scripts", damaged, "「 SCR.AOS 」アーカイブファイルが壊れています。", false},
        {"scripts-cut-in-half", cut, "「 SCR.AOS 」アーカイブファイルが壊れています。", false},
        {"missing-pictures", noPictures, "「 GRP.AOS 」アーカイブファイルが見つかりません。", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ProgramRun run(s->work / ("bad" + std::to_string(++n)), s->xvfb.Name());
        ASSERT_TRUE(run.Start(c.folder, "bad"));
        if (c.ownWindow) {
            auto box = s->x.WaitForWindow(run.proc.Pid(), 10s, [](const xdrive::WindowInfo& w) { return w.netName == "IXA"; });
            ASSERT_TRUE(box.has_value()) << "a box of its own shows; output:\n" << run.Output();
            EXPECT_LT(box->w, 800) << "the box's window is the box's size";
        } else {
            auto window = GameWindow(run, 10s);
            ASSERT_TRUE(window.has_value()) << "the game window shows for the box; output:\n" << run.Output();
            EXPECT_TRUE(xdrive::WaitUntil(5s, [&] {
                auto img = s->x.Capture(window->id);
                return img && BoxTitlePixels(*img) > 200;
            })) << "the box is drawn in the game window";
        }
        EXPECT_NE(run.Output().find(c.message), std::string::npos) << run.Output();
        Shot(c.label);
        // Only the box's one message: no box per picture, script or sound.
        EXPECT_EQ(run.Output().find("["), run.Output().rfind("[")) << run.Output();
        s->x.TapKey("Return");
        const auto status = run.proc.Wait(5s);
        ASSERT_TRUE(status.has_value()) << "Return answers the box and the program ends; output:\n" << run.Output();
        EXPECT_FALSE(s->x.FindWindow(run.proc.Pid()).has_value()) << "no window is left";
        EXPECT_TRUE(GroupGone(run.proc.Pid())) << "no process is left";
    }
}

// A termination signal while a box waits for the player: the box closes, the game ends in
// order within 2 s (the settings, globals and read marks on disk) and leaves no process behind.
TEST_F(RealProgramStart, SigtermWhileABoxIsOpenEndsInOrderWithinTwoSeconds) {
    struct Case {
        const char* label;
        const char* title;  // the title script
        bool closeQuestion;  // the box is the quit question after the window's close
    } cases[] = {
        // A script error at the title: a message box.
        {"message-box", "::START\r\n^jp(nolabel)\r\nwait(100000)\r\n::END\r\n", false},
        // The close of the window while the brand logos play: the yes/no box.
        {"quit-question", "::START\r\nwait(100000)\r\n::END\r\n", true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path game = GameWithTitle(std::string("signal-") + c.label, c.title);
        ProgramRun run(s->work / ("signal" + std::to_string(++n)), s->xvfb.Name());
        ASSERT_TRUE(run.Start(game));
        auto window = GameWindow(run);
        ASSERT_TRUE(window.has_value()) << run.Output();
        if (c.closeQuestion) {
            // Start-up is over once the save folder holds its files.
            ASSERT_TRUE(xdrive::WaitUntil(30s, [&] { return fs::exists(game / "save" / "readal.dat"); }));
            std::this_thread::sleep_for(1s);
            ASSERT_TRUE(s->x.RequestClose(window->id));
            ASSERT_TRUE(xdrive::WaitUntil(5s, [&] {
                auto img = s->x.Capture(window->id);
                return img && QuitBoxShown(*img);
            })) << "the quit question shows; output:\n" << run.Output();
        } else {
            ASSERT_TRUE(xdrive::WaitUntil(30s, [&] {
                auto img = s->x.Capture(window->id);
                return img && BoxTitlePixels(*img) > 200;
            })) << "the script's box shows; output:\n" << run.Output();
        }
        Shot(std::string("signal-") + c.label);
        for (const char* f : {"system.dat", "readal.dat"}) fs::remove(game / "save" / f);
        const auto sent = steady_clock::now();
        run.proc.Signal(SIGTERM);
        const auto status = run.proc.Wait(2s);
        ASSERT_TRUE(status.has_value()) << "the program ends within 2 s of the signal; output:\n" << run.Output();
        std::printf("%s: ended %lld ms after SIGTERM\n", c.label,
                    static_cast<long long>(duration_cast<milliseconds>(steady_clock::now() - sent).count()));
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
        for (const char* f : {"system.dat", "global.dat", "readal.dat"})
            EXPECT_TRUE(fs::is_regular_file(game / "save" / f)) << f << " is on disk";
        EXPECT_TRUE(GroupGone(run.proc.Pid())) << "no process of the program is left";
        EXPECT_FALSE(s->x.FindWindow(run.proc.Pid()).has_value()) << "no window is left";
    }
}

// The lock's folder does not exist: the program says on stderr where the lock went instead and
// plays; a second copy in the same environment still ends at once, silently, with status 0.
TEST_F(RealProgramStart, ALockThatCannotBeMadeInTheRuntimeFolderFallsBackAndKeepsTheSecondCopyOut) {
    const fs::path game = CopyGame(s->work / "lock");
    const fs::path tmp = s->work / "lock-tmp";
    fs::create_directories(tmp);
    const std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + (s->work / "no-such-runtime").string(), "TMPDIR=" + tmp.string()};
    ProgramRun first(s->work / "lock1", s->xvfb.Name());
    first.env = env;
    ASSERT_TRUE(first.Start(game));
    ASSERT_TRUE(GameWindow(first).has_value()) << "the game plays; output:\n" << first.Output();
    EXPECT_NE(first.Output().find("single-instance lock cannot be made in $XDG_RUNTIME_DIR"), std::string::npos)
        << first.Output();
    EXPECT_NE(first.Output().find((tmp / ("ixa-" + std::to_string(::getuid()))).string()), std::string::npos)
        << first.Output();

    ProgramRun second(s->work / "lock2", s->xvfb.Name());
    second.env = env;
    ASSERT_TRUE(second.Start(game));
    const auto status = second.proc.Wait(5s);
    ASSERT_TRUE(status.has_value()) << "the second copy ends at once";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
    EXPECT_EQ(second.Output().find("["), std::string::npos) << "no box: " << second.Output();
    EXPECT_FALSE(s->x.FindWindow(second.proc.Pid()).has_value());
    first.proc.Stop();
}

}  // namespace
