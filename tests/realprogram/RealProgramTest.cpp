// The real program (build/bin/ixa) played on the assembled demo game under an Xvfb of its own, as
// a new player meets it: SDL's X11 driver, audio on SDL's disk driver into a file, real pointer
// moves (absolute moves of the XTest device and warps), button presses and keys through XTest,
// an input method (fcitx5 with Anthy) for the save comment, the window's pixels read back,
// message boxes read from the program's output and the window tree. The play runs twice, on a
// bare X server and under a window manager (openbox), each with its own Xvfb: the play's steps
// are the tests of one suite and run in order on one running program; the bad game folders
// start their own.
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
#include <functional>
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

// What one play holds: its own X server, window manager and input method, and the program.
struct Shared {
    std::string desktop;  // "bare" or "openbox": the screenshots' prefix
    bool windowManager = false;
    fs::path work, game;
    xdrive::Xvfb xvfb;
    xdrive::WindowManager wm;
    xdrive::InputMethod im;
    xdrive::Session x;
    std::unique_ptr<ProgramRun> run;
    xdrive::WindowInfo window;
    std::string failure;
    std::vector<uint64_t> pages;
};
Shared* s = nullptr;

// The root position of a point of the virtual screen (the picture is the bottom 720 rows of
// the window: a menu bar may sit above it).
std::pair<int, int> Root(int vx, int vy) { return RootOfPicture(s->x, s->window.id, vx, vy); }
// The pointer to a point of the picture by an absolute move of the XTest device.
void PointAt(int vx, int vy) {
    auto [x, y] = Root(vx, vy);
    s->x.MoveTo(x, y);
}
// The same by XWarpPointer, which no input device reports as motion.
void WarpAt(int vx, int vy) {
    auto [x, y] = Root(vx, vy);
    s->x.WarpTo(x, y);
}
// The picture area as the player sees it now.
xdrive::Image Picture() { return PictureOf(s->x, s->window.id); }
void Shot(const xdrive::Image& img, const std::string& name) {
    fs::create_directories(ShotFolder());
    img.WritePng(ShotFolder() / (s->desktop + "-" + name + ".png"));
}
// Waits until what `look` reads of the picture stays the same for `quiet`; the last picture.
xdrive::Image Quiet(const std::function<uint64_t(const xdrive::Image&)>& look, milliseconds quiet, milliseconds timeout) {
    xdrive::Image last = Picture();
    auto stableSince = steady_clock::now();
    const auto until = steady_clock::now() + timeout;
    while (steady_clock::now() < until) {
        std::this_thread::sleep_for(40ms);
        xdrive::Image now = Picture();
        if (look(now) != look(last)) stableSince = steady_clock::now();
        else if (steady_clock::now() - stableSince >= quiet) return now;
        last = std::move(now);
    }
    return last;
}
// Waits until the picture stops changing for `quiet` (a page fully typed, a fade done).
xdrive::Image Settled(milliseconds quiet = 400ms, milliseconds timeout = 8s) {
    return Quiet([](const xdrive::Image& img) { return img.Hash(); }, quiet, timeout);
}
// Waits until the text rows stop changing for `quiet` (a page fully typed).
xdrive::Image TextSettled(milliseconds quiet = 500ms, milliseconds timeout = 8s) { return Quiet(TextOf, quiet, timeout); }
// Clicks with the left button held for `hold` (0: press and release at once) on a point
// away from the buttons, and waits for the page that follows to be typed.
xdrive::Image ClickPage(milliseconds hold) {
    PointAt(640, 300);
    const uint64_t before = TextOf(Picture());
    s->x.Click(1, hold);
    // The next page is typed after the lines between the pages (a sound, a pause), which
    // show the emptied window: the page is one with text in it.
    xdrive::WaitUntil(4s, [&] {
        const xdrive::Image now = Picture();
        return TextOf(now) != before && WhitePixels(now, kTextX, kTextY, kTextW, kTextH) > 50;
    });
    return TextSettled();
}

void StartPlay(const std::string& desktop, bool windowManager) {
    s = new Shared;
    s->desktop = desktop;
    s->windowManager = windowManager;
    s->work = fs::temp_directory_path() / ("ixa-realprogram-" + std::to_string(::getpid()) + "-" + desktop);
    fs::remove_all(s->work);
    fs::create_directories(s->work);
    if (!s->xvfb.Start(s->work)) {
        s->failure = "Xvfb did not start (package xvfb)";
        return;
    }
    if (!s->x.Open(s->xvfb.Name())) {
        s->failure = "no connection with XTest to " + s->xvfb.Name();
        return;
    }
    if (windowManager && !s->wm.Start(s->xvfb.Name(), s->work)) {
        s->failure = "openbox did not start (package openbox); its output:\n" + s->wm.Output();
        return;
    }
    if (!s->im.Start(s->xvfb.Name(), s->work)) {
        s->failure = "the input method did not start (packages dbus-daemon, fcitx5, fcitx5-anthy); its output:\n" +
                     s->im.Output();
        return;
    }
    s->game = CopyGame(s->work / "game");
    s->run = std::make_unique<ProgramRun>(s->work / "play", s->xvfb.Name());
    if (!s->run->Start(s->game, "ixa", s->im.Env())) {
        s->failure = "the program did not start";
        return;
    }
    auto w = s->x.WaitForWindow(s->run->proc.Pid(), 15s, [](const xdrive::WindowInfo& i) {
        return i.w >= 1280 && i.h >= 720;
    });
    if (!w) {
        s->failure = "no window of the program appeared; its output:\n" + s->run->Output();
        return;
    }
    s->window = *w;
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

void EndPlay() {
    if (!s) return;
    if (s->run) s->run->proc.Stop();
    s->run.reset();
    s->im.Stop();
    s->wm.Stop();
    s->x.Close();
    s->xvfb.Stop();
    if (!::testing::UnitTest::GetInstance()->Failed()) fs::remove_all(s->work);
    delete s;
    s = nullptr;
}

// The two desktops the play runs on.
struct Bare {
    static constexpr const char* kName = "bare";
    static constexpr bool kWindowManager = false;
};
struct Openbox {
    static constexpr const char* kName = "openbox";
    static constexpr bool kWindowManager = true;
};
using Desktops = ::testing::Types<Bare, Openbox>;
struct DesktopNames {
    template <class T>
    static std::string GetName(int) {
        return T::kName;
    }
};

template <class Desktop>
class RealProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartPlay(Desktop::kName, Desktop::kWindowManager); }
    static void TearDownTestSuite() { EndPlay(); }
    void SetUp() override { ASSERT_TRUE(s->failure.empty()) << s->failure; }
};
TYPED_TEST_SUITE(RealProgram, Desktops, DesktopNames);

TYPED_TEST(RealProgram, TitleShowsWithBothWindowNamesAndMusic) {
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

// How the pointer gets somewhere: an absolute move of a device (remote desktops, tablets and
// automation send them) or a warp, which no device reports as motion.
enum class Move { Absolute, Warp };
const char* Name(Move m) { return m == Move::Absolute ? "XTest absolute move" : "XWarpPointer"; }
void MoveAt(Move how, int vx, int vy) {
    if (how == Move::Absolute) PointAt(vx, vy);
    else WarpAt(vx, vy);
}
// A title choice is lit: its row drawn in the highlight colour.
int TitleLit(const xdrive::Image& img, int rowY) { return WhitePixels(img, kTitleLeft, rowY - 14, 160, 28); }

// The choice under the pointer lights up, the light follows the pointer and goes when the
// pointer leaves the choices or the window, however the pointer was moved.
TYPED_TEST(RealProgram, HoverHighlightsAChoiceAndLeavingTakesTheHighlightAway) {
    PointAt(640, 300);
    xdrive::Image before = Settled();
    const int greyStart = TitleLit(before, kStartY);
    const int greyEnd = TitleLit(before, kEndY);
    for (Move how : {Move::Absolute, Move::Warp}) {
        SCOPED_TRACE(Name(how));
        MoveAt(how, kTitleX, kStartY);
        ASSERT_TRUE(xdrive::WaitUntil(2s, [&] { return TitleLit(Picture(), kStartY) > greyStart + 50; }))
            << "the choice under the pointer is drawn in the highlight colour";
        Shot(Picture(), std::string("title-hover-") + (how == Move::Absolute ? "absolute" : "warp"));
        MoveAt(how, kTitleX, kEndY);
        EXPECT_TRUE(xdrive::WaitUntil(2s, [&] {
            xdrive::Image now = Picture();
            return TitleLit(now, kEndY) > greyEnd + 50 && TitleLit(now, kStartY) <= greyStart + 5;
        })) << "the highlight follows the pointer to the next choice";
        MoveAt(how, 640, 300);
        EXPECT_TRUE(xdrive::WaitUntil(2s, [&] {
            xdrive::Image now = Picture();
            return TitleLit(now, kEndY) <= greyEnd + 5 && TitleLit(now, kStartY) <= greyStart + 5;
        })) << "away from the choices none is lit";
        // Out of the window altogether (beside its left edge, level with the choice).
        MoveAt(how, kTitleX, kStartY);
        ASSERT_TRUE(xdrive::WaitUntil(2s, [&] { return TitleLit(Picture(), kStartY) > greyStart + 50; }));
        auto frame = s->x.Frame(s->window.id);
        ASSERT_TRUE(frame.has_value());
        const auto [rx, ry] = Root(kTitleX, kStartY);
        (void)rx;
        if (how == Move::Absolute) s->x.MoveTo(frame->x - 40, ry);
        else s->x.WarpTo(frame->x - 40, ry);
        EXPECT_TRUE(xdrive::WaitUntil(2s, [&] { return TitleLit(Picture(), kStartY) <= greyStart + 5; }))
            << "once the pointer has left the window no choice stays lit";
    }
}

// The program's own moves of the pointer leave SDL's global pointer state behind: the click
// that follows a warp onto the first choice still takes it, once.
TYPED_TEST(RealProgram, ClickOnTheFirstChoiceStartsTheStoryAndTheFirstPageWaits) {
    WarpAt(kTitleX, kStartY);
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

TYPED_TEST(RealProgram, EachClickTurnsExactlyOnePageFastOrSlow) {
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
// How lit the story's two choice rows are (the system buttons' labels below them left out).
int FirstChoiceLit(const xdrive::Image& img) { return WhitePixels(img, 100, kFirstStoryChoiceY - 14, 300, 28); }
int SecondChoiceLit(const xdrive::Image& img) { return WhitePixels(img, 100, kFirstStoryChoiceY + 18, 300, 28); }

// The choice's keys act on a tap as short as a key can be (pressed and released in one go,
// between two of the program's reads): Down and Up move the pointer and the light from choice
// to choice, Enter takes the lit one.
TYPED_TEST(RealProgram, ChoiceKeysActOnEveryShortTap) {
    ASSERT_TRUE(xdrive::WaitUntil(2s, [] { return FirstChoiceLit(Picture()) > 50; })) << "the first choice is lit";
    s->x.TapKey("Down", 0ms);
    EXPECT_TRUE(xdrive::WaitUntil(2s, [] {
        xdrive::Image now = Picture();
        return FirstChoiceLit(now) < 50 && SecondChoiceLit(now) > 50;
    })) << "Down lights the second choice";
    Shot(Picture(), "choice-down");
    s->x.TapKey("Up", 0ms);
    EXPECT_TRUE(xdrive::WaitUntil(2s, [] {
        xdrive::Image now = Picture();
        return FirstChoiceLit(now) > 50 && SecondChoiceLit(now) < 50;
    })) << "Up lights the first choice again";
    const uint64_t before = TextOf(Picture());
    s->x.TapKey("Return", 0ms);
    ASSERT_TRUE(xdrive::WaitUntil(4s, [&] { return TextOf(Picture()) != before; })) << "Enter takes the choice";
    // The pointer stays away from the text, so the page that follows is the telescope's.
    PointAt(640, 300);
    xdrive::Image page = TextSettled(600ms, 8s);
    Shot(page, "after-choice");
    EXPECT_LT(FirstChoiceLit(page), 50) << "no choice is left on the page";
    s->pages.push_back(TextOf(page));
}

TYPED_TEST(RealProgram, SystemButtonsHighlightUnderThePointerOnly) {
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

// The comment field of the save dialog: its rectangle, and the underline row of a composition.
constexpr int kFieldX = 384, kFieldY = 336, kFieldW = 512, kFieldH = 40;
constexpr int kYesX = 576, kNoX = 748, kDialogButtonY = 410;
// The most white pixels in one of the field's bottom rows: a composition's underline there.
int UnderlinePixels(const xdrive::Image& img) {
    int most = 0;
    for (int y = kFieldY + kFieldH - 10; y < kFieldY + kFieldH; ++y) most = std::max(most, WhitePixels(img, kFieldX, y, kFieldW, 1));
    return most;
}
void TypeRomaji(const std::string& letters) {
    for (char c : letters) {
        s->x.TapKey(std::string(1, c), 30ms);
        std::this_thread::sleep_for(30ms);
    }
}

// A Japanese comment typed through the input method: the composition shows underlined in the
// field, a long one whole; the candidates open under the field; the commit enters the text; one
// click on YES saves, and the slot holds the comment in Shift-JIS.
TYPED_TEST(RealProgram, SaveWithACommentTypedThroughTheInputMethod) {
    constexpr int kSaveX = 600, kButtonY = 680;
    const fs::path slot = s->game / "save" / "file01.dat";
    fs::remove(slot);
    const xdrive::Image story = Picture();
    PointAt(kSaveX + 40, kButtonY + 10);
    std::this_thread::sleep_for(200ms);
    s->x.Click(1, 60ms);
    ASSERT_TRUE(xdrive::WaitUntil(5s, [&] { return Picture().CountDifferent(story, 664, 96, 560, 600) > 100000; }))
        << "the save screen opens";
    const xdrive::Image screen = Settled(400ms, 5s);
    Shot(screen, "save-screen");
    // The first row opens the dialog, and the program glides the pointer onto YES.
    PointAt(944, 124);
    std::this_thread::sleep_for(200ms);
    s->x.Click(1, 60ms);
    ASSERT_TRUE(xdrive::WaitUntil(4s, [&] { return Picture().CountDifferent(screen, 172, 126, 1016, 408) > 100000; }))
        << "the dialog opens";
    // The field takes the focus on a click; what it holds goes (the default comment).
    PointAt(kFieldX + kFieldW / 2, kFieldY + kFieldH / 2);
    std::this_thread::sleep_for(200ms);
    s->x.Click(1, 60ms);
    std::this_thread::sleep_for(300ms);
    for (int i = 0; i < 8; ++i) s->x.TapKey("BackSpace", 20ms);
    std::this_thread::sleep_for(300ms);
    const xdrive::Image empty = Picture();
    Shot(empty, "comment-empty");

    // A composition longer than SDL's short event buffer (16 kana, 48 bytes) shows whole.
    TypeRomaji("nihongonyuuryokunotesutodesu");
    EXPECT_TRUE(xdrive::WaitUntil(3s, [] { return UnderlinePixels(Picture()) > 440; }))
        << "the long composition is underlined across the field (longest underline "
        << UnderlinePixels(Picture()) << " px)";
    Shot(Picture(), "comment-long-composition");
    s->x.TapKey("Escape");
    EXPECT_TRUE(xdrive::WaitUntil(2s, [] { return UnderlinePixels(Picture()) < 20; })) << "Escape drops the composition";

    const auto windowsBefore = s->x.TopLevelWindows();
    TypeRomaji("nihongo");
    ASSERT_TRUE(xdrive::WaitUntil(3s, [] {
        const int u = UnderlinePixels(Picture());
        return u > 100 && u < 300;
    })) << "the composition of four kana is underlined (" << UnderlinePixels(Picture()) << " px)";
    const int underline = UnderlinePixels(Picture());
    Shot(Picture(), "comment-composition");
    s->x.TapKey("space");
    std::this_thread::sleep_for(400ms);
    s->x.TapKey("space");
    // The candidate list: a window of the input method's that was not there before, under the
    // field's rectangle as the program gave it to SDL.
    const auto [fieldX, fieldY] = Root(kFieldX, kFieldY);
    std::optional<xdrive::WindowInfo> list;
    xdrive::WaitUntil(3s, [&] {
        for (const auto& w : s->x.TopLevelWindows()) {
            if (!w.viewable || w.w >= 1280) continue;
            bool old = false;
            for (const auto& b : windowsBefore) old = old || (b.id == w.id && b.viewable);
            if (!old) list = w;
        }
        return list.has_value();
    });
    if (auto root = s->x.CaptureRoot()) Shot(*root, "comment-candidates");
    ASSERT_TRUE(list.has_value()) << "the candidate list opens";
    EXPECT_GE(list->x, fieldX - 8);
    EXPECT_LE(list->x, fieldX + kFieldW);
    EXPECT_GE(list->y, fieldY + kFieldH - 8) << "below the field";
    EXPECT_LE(list->y, fieldY + kFieldH + 48);
    // The commit of the candidate chosen (the engine learns, so its order may change).
    s->x.TapKey("Return");
    const int emptyWhite = WhitePixels(empty, kFieldX, kFieldY, kFieldW, kFieldH);
    EXPECT_TRUE(xdrive::WaitUntil(3s, [&] {
        xdrive::Image now = Picture();
        return UnderlinePixels(now) < underline / 2 && WhitePixels(now, kFieldX, kFieldY, kFieldW, kFieldH) > emptyWhite + 100;
    })) << "the commit enters the text (white pixels " << WhitePixels(Picture(), kFieldX, kFieldY, kFieldW, kFieldH)
        << ", empty " << emptyWhite << ", underline " << UnderlinePixels(Picture()) << ")";
    Shot(Picture(), "comment-committed");

    // One click on YES saves.
    PointAt(kYesX, kDialogButtonY);
    std::this_thread::sleep_for(300ms);
    s->x.Click(1, 60ms);
    EXPECT_TRUE(xdrive::WaitUntil(4s, [&] { return fs::exists(slot); })) << "one click on YES saves the slot";
    Shot(Settled(300ms, 3s), "saved");
    auto dump = RunTool("ixa-save", {"dump", slot.string()}, s->work / "ixa-save.log");
    ASSERT_TRUE(dump.has_value()) << "ixa-save dump reads the slot";
    // The comment is one of the candidates, and the file holds it in Shift-JIS.
    struct Candidate {
        const char* utf8;
        const char* sjis;
    } const candidates[] = {{"日本語", "\x93\xfa\x96\x7b\x8c\xea"},
                            {"にほんご", "\x82\xc9\x82\xd9\x82\xf1\x82\xb2"},
                            {"ニホンゴ", "\x83\x6a\x83\x7a\x83\x93\x83\x53"}};
    std::ifstream in(slot, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Candidate* saved = nullptr;
    for (const Candidate& c : candidates)
        if (dump->find(std::string("comment \"") + c.utf8 + "\"") != std::string::npos) saved = &c;
    ASSERT_NE(saved, nullptr) << "the slot's comment is the converted word:\n" << *dump;
    EXPECT_NE(bytes.find(saved->sjis), std::string::npos) << "the comment is kept in Shift-JIS";
    // Back to the story.
    PointAt(640, 300);
    s->x.Click(3, 60ms);
    EXPECT_TRUE(xdrive::WaitUntil(5s, [&] { return Picture().CountDifferent(story, 0, 0, 1280, 500) < 20000; }))
        << "the right button leaves the save screen";
    std::this_thread::sleep_for(300ms);
}

// How many pixels of a root rectangle are not near black.
int LitPixels(const xdrive::Image& img, int x, int y, int w, int h) {
    int n = 0;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) {
            const auto c = img.At(xx, yy);
            if (c.r + c.g + c.b > 40) ++n;
        }
    return n;
}
// How many pixels of a root rectangle have the menu bar's face.
int MenuFacePixels(const xdrive::Image& img, int x, int y, int w, int h) {
    int n = 0;
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx)
            if (img.At(xx, yy) == xdrive::Image::Rgb{240, 240, 240}) ++n;
    return n;
}

// A window manager's maximise and its full screen both go to the scaled full screen: the
// window at (0, 0) over the whole desktop, the picture filling it from the top row to the
// bottom one, the menu bar coming at the top edge under the pointer and going again; Escape
// comes back to the window where it was. Under openbox the requests go to the window manager
// as a pager or the frame's buttons send them; on the bare server they are done as a window
// manager would do them.
// A window manager's maximise or full screen of the game's window: under openbox the request goes
// to the window manager as a pager or the frame's buttons send it; on the bare server it is done
// as a window manager would do it. True once the window covers the desktop from (0, 0).
bool AskForTheWholeDesktop(bool fullscreen) {
    if (s->windowManager) {
        const std::vector<std::string> states =
            fullscreen ? std::vector<std::string>{"_NET_WM_STATE_FULLSCREEN"}
                       : std::vector<std::string>{"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"};
        s->x.RequestWindowState(s->window.id, true, states);
    } else {
        s->x.ApplyWindowState(s->window.id, !fullscreen, fullscreen, 0, 0, 1920, 1080);
    }
    return xdrive::WaitUntil(4s, [] {
        auto now = s->x.Describe(s->window.id);
        return now && now->x == 0 && now->y == 0 && now->w == 1920 && now->h == 1080;
    });
}
// Escape from the full screen: true once the window is back as `windowed` shows it.
bool EscapeToTheWindow(const xdrive::WindowInfo& windowed) {
    s->x.TapKey("Escape");
    return xdrive::WaitUntil(4s, [&] {
        auto now = s->x.Describe(s->window.id);
        return now && now->w == windowed.w && now->h == windowed.h && now->x == windowed.x && now->y == windowed.y;
    });
}

TYPED_TEST(RealProgram, MaximiseAndFullScreenRequestsGoToTheScaledFullScreen) {
    EXPECT_TRUE(s->x.HintsAllowSize(s->window.id, 1920, 1080)) << "the size hints let a window manager maximise";
    const auto windowed = s->x.Describe(s->window.id);
    ASSERT_TRUE(windowed.has_value());
    for (bool fullscreen : {false, true}) {
        SCOPED_TRACE(fullscreen ? "full screen" : "maximise");
        EXPECT_TRUE(AskForTheWholeDesktop(fullscreen)) << "the window covers the desktop from (0, 0)";
        // The picture scaled to the whole desktop: the far corner shows the scene, not black,
        // and so do the top rows and the bottom ones.
        EXPECT_TRUE(xdrive::WaitUntil(4s, [] {
            auto root = s->x.CaptureRoot();
            if (!root) return false;
            const auto c = root->At(1700, 300);  // outside the 1280x720 a corner picture would cover
            return c.r + c.g + c.b > 60 && LitPixels(*root, 0, 0, 1920, 16) > 15000 &&
                   LitPixels(*root, 0, 1064, 1920, 16) > 15000;
        })) << "the picture fills the screen from the top row to the bottom one";
        Shot(*s->x.CaptureRoot(), fullscreen ? "fullscreen" : "maximised");
        // The menu bar comes under the pointer at the top edge, and goes once it leaves.
        s->x.MoveTo(960, 2);
        EXPECT_TRUE(xdrive::WaitUntil(3s, [] {
            auto root = s->x.CaptureRoot();
            return root && MenuFacePixels(*root, 0, 0, 1920, 20) > 10000;
        })) << "the menu bar shows at the top edge (the focus on " << s->x.FocusedWindow() << ", the game's window "
            << s->window.id << ")";
        if (auto root = s->x.CaptureRoot()) Shot(*root, fullscreen ? "fullscreen-menu" : "maximised-menu");
        s->x.MoveTo(960, 500);
        EXPECT_TRUE(xdrive::WaitUntil(3s, [] {
            auto root = s->x.CaptureRoot();
            return root && MenuFacePixels(*root, 0, 0, 1920, 20) < 100;
        })) << "the menu bar goes once the pointer left the top";
        EXPECT_TRUE(EscapeToTheWindow(*windowed)) << "Escape brings the window back where it was";
        std::this_thread::sleep_for(300ms);
    }
}

// A window that moves or changes its size under a pointer that stays still gets no motion: the
// program still counts the pointer where it now lies on the window. Back from the full screen, the
// SAVE button lights under the pointer that waited where it would come; into the full screen, the
// menu bar comes under the pointer that waited at the desktop's top edge.
TYPED_TEST(RealProgram, AStillPointerCountsWhereTheWindowMovedUnderIt) {
    constexpr int kSaveX = 600, kButtonY = 680;
    const auto windowed = s->x.Describe(s->window.id);
    ASSERT_TRUE(windowed.has_value());
    PointAt(640, 300);
    const xdrive::Image idle = Settled(400ms, 5s);
    const auto [saveX, saveY] = Root(kSaveX + 40, kButtonY + 10);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(AskForTheWholeDesktop(true));
        s->x.MoveTo(saveX, saveY);  // in the full screen, the message window's text lies there
        std::this_thread::sleep_for(600ms);
        ASSERT_TRUE(EscapeToTheWindow(*windowed));
        // The window shows its own picture again (not the full screen's, scaled) with SAVE lit.
        EXPECT_TRUE(xdrive::WaitUntil(3s, [&] {
            const xdrive::Image now = Picture();
            return now.CountDifferent(idle, 0, 0, 1280, 600) < 2000 && now.CountDifferent(idle, kSaveX, kButtonY, 82, 22) > 40;
        })) << "SAVE lights under the still pointer";
        if (round == 0) Shot(Picture(), "still-pointer-save");
        s->x.MoveTo(960, 2);  // above the window
        std::this_thread::sleep_for(300ms);
        ASSERT_TRUE(AskForTheWholeDesktop(round % 2 == 1));
        EXPECT_TRUE(xdrive::WaitUntil(3s, [] {
            auto root = s->x.CaptureRoot();
            return root && MenuFacePixels(*root, 0, 0, 1920, 20) > 10000;
        })) << "the menu bar shows under the still pointer at the top edge";
        s->x.MoveTo(960, 500);
        ASSERT_TRUE(EscapeToTheWindow(*windowed));
        PointAt(640, 300);
        std::this_thread::sleep_for(300ms);
    }
}

// After a resize from outside (a window manager's frame drag, `xdotool windowsize`) the program
// puts its size back where the window is, and the whole picture shows again; so it does after a
// minimise and a restore.
TYPED_TEST(RealProgram, AResizeFromOutsideIsUndoneAndThePictureShowsWhole) {
    PointAt(640, 300);
    const auto before = s->x.Describe(s->window.id);
    ASSERT_TRUE(before.has_value());
    const xdrive::Image shown = Settled(400ms, 5s);
    auto whole = [&](const char* what) {
        EXPECT_TRUE(xdrive::WaitUntil(4s, [&] {
            auto now = s->x.Describe(s->window.id);
            return now && now->w == before->w && now->h == before->h;
        })) << what << ": the size comes back";
        // Where it was (a window manager may show a restore as a move from the task bar).
        EXPECT_TRUE(xdrive::WaitUntil(3s, [&] {
            auto now = s->x.Describe(s->window.id);
            return now && now->x == before->x && now->y == before->y;
        })) << what << ": the window stays where it was (" << before->x << "," << before->y << ")";
        // The picture as before, the part outside the smaller size too (the page's icon blinks).
        EXPECT_TRUE(xdrive::WaitUntil(4s, [&] {
            const xdrive::Image p = Picture();
            return !p.bgra.empty() && p.CountDifferent(shown, 0, 0, 1280, 720) < 4000 &&
                   p.CountDifferent(shown, 900, 480, 380, 240) < 2000;
        })) << what << ": the whole picture shows";
        Shot(Picture(), std::string("after-") + what);
    };
    s->x.ResizeWindow(s->window.id, 900, 500);
    whole("windowsize");
    if (s->windowManager) {
        // The window manager's own resize: Alt and the right button dragged from the middle.
        const auto [cx, cy] = Root(900, 500);
        s->x.MoveTo(cx, cy);
        s->x.Key("Alt_L", true);
        s->x.Button(3, true);
        for (int i = 1; i <= 10; ++i) {
            s->x.MoveTo(cx - 30 * i, cy - 20 * i);
            std::this_thread::sleep_for(20ms);
        }
        s->x.Button(3, false);
        s->x.Key("Alt_L", false);
        whole("frame-drag");
        s->x.Iconify(s->window.id);
        EXPECT_TRUE(xdrive::WaitUntil(3s, [] {
            auto now = s->x.Describe(s->window.id);
            return now && !now->viewable;
        })) << "the window is minimised";
        s->x.Activate(s->window.id);
        EXPECT_TRUE(xdrive::WaitUntil(3s, [] {
            auto now = s->x.Describe(s->window.id);
            return now && now->viewable;
        })) << "the window is restored";
        whole("restore");
    }
}

// The rows of the picture's middle column in the face colour of a drawn box's button (the box is
// drawn in the middle of the picture; a box of one button has it on that column): the middle
// row, or -1 when no button shows.
int DrawnBoxButtonRow(const xdrive::Image& img) {
    int first = -1, last = -1;
    for (int y = 0; y < img.h; ++y) {
        const auto c = img.At(640, y);
        if (c.r == 0xE1 && c.g == 0xE1 && c.b == 0xE1) {
            if (first < 0) first = y;
            last = y;
        }
    }
    return first < 0 || last - first < 20 ? -1 : (first + last) / 2;
}

// The version box answers its OK after the player clicked the game window behind it, and the
// game plays on once it is closed.
TYPED_TEST(RealProgram, TheVersionBoxAnswersAfterAClickOnTheGameWindow) {
    const std::string before = s->run->Output();
    PointAt(640, 300);
    std::this_thread::sleep_for(200ms);
    const xdrive::Image idle = Picture();
    // VERSION in the menu bar above the picture.
    PointAt(210, -10);
    std::this_thread::sleep_for(200ms);
    s->x.Click(1, 60ms);
    ASSERT_TRUE(xdrive::WaitUntil(5s, [&] { return s->run->Output().find("[バージョン情報]", before.size()) != std::string::npos; }))
        << "the version box shows; output:\n" << s->run->Output().substr(before.size());
    PointAt(100, 100);
    int okRow = -1;
    ASSERT_TRUE(xdrive::WaitUntil(3s, [&] { return (okRow = DrawnBoxButtonRow(Picture())) >= 0; }))
        << "the box with its OK shows in the window";
    // Clicks on the game window beside the box and on its menu bar where no item lies.
    s->x.Click(1, 60ms);
    PointAt(900, -10);
    s->x.Click(1, 60ms);
    std::this_thread::sleep_for(500ms);
    if (auto root = s->x.CaptureRoot()) Shot(*root, "version-box");
    EXPECT_EQ(DrawnBoxButtonRow(Picture()), okRow) << "the box stays after the clicks beside it";
    PointAt(640, okRow);
    std::this_thread::sleep_for(200ms);
    s->x.Click(1, 80ms);
    EXPECT_TRUE(xdrive::WaitUntil(3s, [&] {
        PointAt(640, 300);
        return DrawnBoxButtonRow(Picture()) < 0;
    })) << "OK closes the box";
    // The game answers again: the SAVE button lights under the pointer.
    constexpr int kSaveX = 600, kButtonY = 680;
    std::this_thread::sleep_for(800ms);
    if (auto root = s->x.CaptureRoot()) Shot(*root, "version-box-closed");
    EXPECT_LT(Picture().CountDifferent(idle, 0, 0, 1280, 720), 2000) << "the picture is the story's again";
    const xdrive::Image story = Picture();
    PointAt(kSaveX + 40, kButtonY + 10);
    EXPECT_TRUE(xdrive::WaitUntil(3s, [&] { return Picture().CountDifferent(story, kSaveX, kButtonY, 82, 22) > 40; }))
        << "the game plays on";
    PointAt(640, 300);
}

// The question of the yes/no box in the window: its white line of text over the darkened page.
bool QuitBoxShown(const xdrive::Image& img) { return WhitePixels(img, 455, 276, 450, 35) > 300; }

TYPED_TEST(RealProgram, CloseButtonAsksOnceAndNoKeepsPlaying) {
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

TYPED_TEST(RealProgram, SigtermEndsInOrderAndSavesTheSettings) {
    fs::remove(s->game / "save" / "system.dat");
    s->run->proc.Signal(SIGTERM);
    auto status = s->run->proc.Wait(2s);
    ASSERT_TRUE(status.has_value()) << "the program ends within 2 s of SIGTERM";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
    EXPECT_TRUE(fs::is_regular_file(s->game / "save" / "system.dat"));
    EXPECT_EQ(s->run->Output().find("確認"), s->run->Output().rfind("確認")) << "no question on SIGTERM";
}

}  // namespace
