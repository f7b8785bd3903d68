// The real program (build/bin/ixa) played on the assembled demo game under an Xvfb of its own, as
// a new player meets it: SDL's X11 driver, audio on SDL's disk driver into a file, real pointer
// moves, button presses and keys through XTest, the window's pixels read back, message boxes read
// from the program's output and the window tree. The play's steps are the tests of one suite and
// run in order on one running program; the bad game folders start their own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "RealProgramRun.h"
#include "XDrive.h"

namespace fs = std::filesystem;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

using namespace realprogram;

// Where the title's choices lie (the menus' window in the middle of the picture, its rows from
// kTitleLeft), and the story's first choice in the message window.
constexpr int kTitleLeft = 430, kTitleX = 480, kStartY = 412, kEndY = 444;
constexpr int kChoiceX = 130, kFirstStoryChoiceY = 624;
// The text rows of the message window (away from the page icon and the system buttons).
constexpr int kTextX = 100, kTextY = 540, kTextW = 1020, kTextH = 132;

uint64_t TextOf(const xdrive::Image& img) { return img.Hash(kTextX, kTextY, kTextW, kTextH); }

// The title's name in its light gold (the brand logos have none of it there).
bool TitleShown(const xdrive::Image& img) {
    int n = 0;
    for (int y = 160; y < 230; y += 2)
        for (int x = 345; x < 935; x += 2) {
            auto c = img.At(x, y);
            if (c.r > 230 && c.g > 200 && c.b < 205) ++n;
        }
    return n > 300;
}

class RealProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s = new Shared;
        s->work = fs::temp_directory_path() / ("ixa-realprogram-" + std::to_string(::getpid()));
        s->failure = OpenDesk(s->work, s->xvfb, s->x);
        if (!s->failure.empty()) return;
        s->game = CopyGame(s->work / "game");
        s->run = std::make_unique<ProgramRun>(s->work / "play", s->xvfb.Name());
        s->failure = StartProgram(*s->run, s->x, s->game, s->window);
        if (!s->failure.empty()) return;
        // The brand logos come first (the crescent of the first is looked at); the story starts
        // with the title.
        bool logoSeen = false;
        const bool title = xdrive::WaitUntil(20s, [&] {
            xdrive::Image p = Picture();
            if (p.bgra.empty()) return false;
            if (!logoSeen && p.At(545, 330).r > 200 && p.At(545, 330).b > 200 && p.At(100, 100).r < 40) {
                logoSeen = true;
                Shot(p, "logo");
            }
            return TitleShown(p);
        });
        if (!logoSeen) s->failure = "the first brand logo did not show";
        else if (!title) s->failure = "the title did not follow the brand logos";
    }
    static void TearDownTestSuite() {
        if (!s) return;
        CloseDesk(s->run, s->x, s->xvfb, s->work);
        delete s;
        s = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(s->failure.empty()) << s->failure;
    }

    // The root position of a point of the virtual screen (the picture is the bottom 720 rows of
    // the window: a menu bar may sit above it).
    static std::pair<int, int> Root(int vx, int vy) { return RootOfPicture(s->x, s->window.id, vx, vy); }
    static void PointAt(int vx, int vy) {
        auto [x, y] = Root(vx, vy);
        s->x.MoveTo(x, y);
    }
    // The picture area as the player sees it now.
    static xdrive::Image Picture() { return PictureOf(s->x, s->window.id); }
    static void Shot(const xdrive::Image& img, const std::string& name) { WriteShot(img, name); }
    // Waits until the picture stops changing for `quiet` (a page fully typed, a fade done).
    static xdrive::Image Settled(milliseconds quiet = 400ms, milliseconds timeout = 8s) {
        return SettledPicture(Picture, quiet, timeout);
    }
    // Waits until the text rows stop changing for `quiet` (a page fully typed).
    static xdrive::Image TextSettled(milliseconds quiet = 500ms, milliseconds timeout = 8s) {
        xdrive::Image last = Picture();
        auto stableSince = steady_clock::now();
        const auto until = steady_clock::now() + timeout;
        while (steady_clock::now() < until) {
            std::this_thread::sleep_for(40ms);
            xdrive::Image now = Picture();
            if (TextOf(now) != TextOf(last)) stableSince = steady_clock::now();
            else if (steady_clock::now() - stableSince >= quiet) return now;
            last = std::move(now);
        }
        return last;
    }
    // Clicks with the left button held for `hold` (0: press and release at once) on a point
    // away from the buttons, and waits for the page that follows to be typed.
    static xdrive::Image ClickPage(milliseconds hold) {
        PointAt(640, 300);
        const uint64_t before = TextOf(Picture());
        s->x.Click(1, hold);
        // The next page is typed after the lines between the pages (a sound, a pause).
        xdrive::WaitUntil(4s, [&] { return TextOf(Picture()) != before; });
        return TextSettled();
    }

    struct Shared {
        fs::path work, game;
        xdrive::Xvfb xvfb;
        xdrive::Session x;
        std::unique_ptr<ProgramRun> run;
        xdrive::WindowInfo window;
        std::string failure;
        std::vector<uint64_t> pages;
    };
    static Shared* s;
};
RealProgram::Shared* RealProgram::s = nullptr;

TEST_F(RealProgram, TitleShowsWithBothWindowNamesAndMusic) {
    EXPECT_EQ(s->window.netName, kTitle);
    // The legacy name is what older tools read: typed UTF-8, never locale bytes as STRING.
    EXPECT_EQ(s->window.legacyType, "UTF8_STRING");
    EXPECT_EQ(s->window.legacyName, kTitle) << "WM_NAME (" << s->window.legacyType << ")";
    xdrive::Image title = Settled(600ms, 10s);
    Shot(title, "title");
    int lit = 0;
    for (int y = 0; y < 720; y += 8)
        for (int x = 0; x < 1280; x += 8) {
            auto c = title.At(x, y);
            if (c.r + c.g + c.b > 60) ++lit;
        }
    EXPECT_GT(lit, 1000) << "the title picture shows";
    EXPECT_TRUE(xdrive::WaitUntil(5s, [] { return PeakOfTail(s->run->AudioFile(), 1.0) > 500; }))
        << "the title music plays (peak of the last second " << PeakOfTail(s->run->AudioFile(), 1.0) << ")";
}

TEST_F(RealProgram, HoverHighlightsAChoiceAndLeavingTakesTheHighlightAway) {
    PointAt(640, 300);
    xdrive::Image before = Settled();
    const int greyStart = WhitePixels(before, kTitleLeft, kStartY - 14, 160, 28);
    PointAt(kTitleX, kStartY);
    ASSERT_TRUE(xdrive::WaitUntil(2s, [&] { return WhitePixels(Picture(), kTitleLeft, kStartY - 14, 160, 28) > greyStart + 50; }))
        << "the choice under the pointer is drawn in the highlight colour";
    Shot(Picture(), "title-hover");
    PointAt(kTitleX, kEndY);
    EXPECT_TRUE(xdrive::WaitUntil(2s, [&] {
        xdrive::Image now = Picture();
        return WhitePixels(now, kTitleLeft, kEndY - 14, 160, 28) > 50 && WhitePixels(now, kTitleLeft, kStartY - 14, 160, 28) <= greyStart + 5;
    })) << "the highlight follows the pointer to the next choice";
}

TEST_F(RealProgram, ClickOnTheFirstChoiceStartsTheStoryAndTheFirstPageWaits) {
    PointAt(kTitleX, kStartY);
    xdrive::WaitUntil(2s, [&] { return WhitePixels(Picture(), kTitleLeft, kStartY - 14, 160, 28) > 50; });
    xdrive::Image title = Picture();
    s->x.Click(1, 80ms);
    // The story's room fades in and its first page is typed.
    ASSERT_TRUE(xdrive::WaitUntil(5s, [&] { return Picture().CountDifferent(title, 0, 0, 1280, 400) > 100000; }))
        << "the story's first scene shows";
    PointAt(640, 300);
    xdrive::Image first = TextSettled(800ms, 10s);
    Shot(first, "first-page");
    const uint64_t page = TextOf(first);
    // Three seconds without a click: the page stays exactly as it is.
    const auto until = steady_clock::now() + 3s;
    while (steady_clock::now() < until) {
        xdrive::Image now = Picture();
        if (TextOf(now) != page) {
            Shot(now, "first-page-changed");
            FAIL() << "the first page changed without a click";
        }
        std::this_thread::sleep_for(50ms);
    }
    s->pages.push_back(page);
}

TEST_F(RealProgram, EachClickTurnsExactlyOnePageFastOrSlow) {
    ASSERT_EQ(s->pages.size(), 1u);
    // Three pages lead from the first page to the first choice; a click that passed two pages
    // would reach it one click early, and the last click would change nothing.
    const milliseconds holds[] = {0ms, 400ms, 0ms};
    int n = 0;
    for (milliseconds hold : holds) {
        xdrive::Image page = ClickPage(hold);
        Shot(page, "page-" + std::to_string(++n));
        const uint64_t h = TextOf(page);
        EXPECT_NE(h, s->pages.back()) << "click " << n << " (held " << hold.count() << " ms) turned the page";
        s->pages.push_back(h);
    }
    // The third page ends on a paragraph wait before the first choice: no choice shows yet,
    // and the next click brings it (its first row highlights under the pointer).
    PointAt(kChoiceX, kFirstStoryChoiceY);
    std::this_thread::sleep_for(300ms);
    EXPECT_LT(WhitePixels(Picture(), 100, kFirstStoryChoiceY - 14, 300, 28), 50) << "no choice after three clicks";
    s->x.Click(1, 0ms);
    EXPECT_TRUE(xdrive::WaitUntil(3s, [] { return WhitePixels(Picture(), 100, kFirstStoryChoiceY - 14, 300, 28) > 50; }))
        << "the fourth click shows the first choice";
    Shot(Picture(), "first-choice");
}

// The message window's system buttons light up under the pointer and go dark once it leaves.
TEST_F(RealProgram, SystemButtonsHighlightUnderThePointerOnly) {
    constexpr int kSaveX = 600, kLogX = 780, kButtonY = 680, kButtonW = 82, kButtonH = 22;
    PointAt(640, 300);
    std::this_thread::sleep_for(300ms);
    const xdrive::Image idle = Picture();
    auto changed = [&](int x) { return Picture().CountDifferent(idle, x, kButtonY, kButtonW, kButtonH); };
    PointAt(kSaveX + 40, kButtonY + 10);
    EXPECT_TRUE(xdrive::WaitUntil(2s, [&] { return changed(kSaveX) > 40; })) << "SAVE lights up under the pointer";
    Shot(Picture(), "button-hover");
    PointAt(kLogX + 40, kButtonY + 10);
    EXPECT_TRUE(xdrive::WaitUntil(2s, [&] { return changed(kLogX) > 40 && changed(kSaveX) == 0; }))
        << "LOG lights up and SAVE goes dark";
    PointAt(640, 300);
    EXPECT_TRUE(xdrive::WaitUntil(2s, [&] { return changed(kLogX) == 0 && changed(kSaveX) == 0; }))
        << "away from the buttons none is lit";
}

// A window manager's maximise and its full screen both go to the scaled full screen (the
// picture fills the desktop); Escape comes back to the window.
TEST_F(RealProgram, MaximiseAndFullScreenRequestsGoToTheScaledFullScreen) {
    EXPECT_TRUE(s->x.HintsAllowSize(s->window.id, 1920, 1080)) << "the size hints let a window manager maximise";
    const auto windowed = s->x.Describe(s->window.id);
    ASSERT_TRUE(windowed.has_value());
    for (bool fullscreen : {false, true}) {
        SCOPED_TRACE(fullscreen ? "full screen" : "maximise");
        s->x.ApplyWindowState(s->window.id, !fullscreen, fullscreen, 0, 0, 1920, 1080);
        // The picture scaled to the whole desktop: the far corner shows the scene, not black.
        EXPECT_TRUE(xdrive::WaitUntil(4s, [] {
            auto root = s->x.CaptureRoot();
            if (!root) return false;
            const auto c = root->At(1700, 300);  // outside the 1280x720 a corner picture would cover
            return c.r + c.g + c.b > 60;
        }));
        Shot(*s->x.CaptureRoot(), fullscreen ? "fullscreen" : "maximised");
        s->x.TapKey("Escape");
        EXPECT_TRUE(xdrive::WaitUntil(4s, [&] {
            auto now = s->x.Describe(s->window.id);
            return now && now->w == windowed->w && now->h == windowed->h;
        })) << "Escape brings the window back";
        std::this_thread::sleep_for(300ms);
    }
}

// The question of the yes/no box in the window: its white line of text over the darkened page.
bool QuitBoxShown(const xdrive::Image& img) { return WhitePixels(img, 455, 276, 450, 35) > 300; }

TEST_F(RealProgram, CloseButtonAsksOnceAndNoKeepsPlaying) {
    const std::string before = s->run->Output();
    PointAt(640, 300);
    ASSERT_TRUE(s->x.RequestClose(s->window.id));
    ASSERT_TRUE(xdrive::WaitUntil(5s, [] { return QuitBoxShown(Picture()); }))
        << "the yes/no box appears in the window; output:\n" << s->run->Output().substr(before.size());
    Shot(Settled(300ms, 3s), "close-question");
    PointAt(748, 410);  // "no"
    std::this_thread::sleep_for(200ms);
    Shot(Picture(), "close-question-no");
    s->x.Click(1, 80ms);
    ASSERT_TRUE(xdrive::WaitUntil(3s, [] { return !QuitBoxShown(Picture()); })) << "the box goes";
    // No second question follows, and the game plays on.
    std::this_thread::sleep_for(1500ms);
    EXPECT_FALSE(QuitBoxShown(Picture())) << "one close request asks once";
    EXPECT_EQ(s->run->Output().substr(before.size()).find("終了してもよろしいですか？"), std::string::npos)
        << "no plain message box";
    EXPECT_TRUE(s->run->proc.Running());
}

TEST_F(RealProgram, SigtermEndsInOrderAndSavesTheSettings) {
    fs::remove(s->game / "save" / "system.dat");
    s->run->proc.Signal(SIGTERM);
    auto status = s->run->proc.Wait(2s);
    ASSERT_TRUE(status.has_value()) << "the program ends within 2 s of SIGTERM";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
    EXPECT_TRUE(fs::is_regular_file(s->game / "save" / "system.dat"));
    EXPECT_EQ(s->run->Output().find("確認"), s->run->Output().rfind("確認")) << "no question on SIGTERM";
}

}  // namespace
