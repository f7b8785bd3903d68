/*
 * Checks how the 1280x720 picture gets to the screen in the window, centred and scaled modes. The
 * first tests call the geometry and mode-list functions directly; the ScreenTest cases drive a
 * real presenter, window and key manager over the fake display, clock and input of DisplayScope.
 * Changes go in through UpdateRect: the unscaled modes show them at once, while the scaled mode
 * collects them until PresentScaled takes their union. The last two tests cover movie frames,
 * copied into a buffer or shown in the window, and the menu bar's hit test and drawing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/DirectDrawMgr.h"
#include "platform/KeyManager.h"
#include "platform/MenuBar.h"
#include "platform/ScreenCoords.h"
#include "platform/ScreenPresenter.h"
#include "platform/Window.h"
#include "support/DisplayScope.h"

using namespace platform;
using testing_support::DisplayScope;

// One side is filled and the other follows from 16:9, with the rest split evenly. 1920x1200 gives
// a height of 1920 * 9 / 16 = 1080 and a top of (1200 - 1080) / 2 = 60; 2560x1080 gives a width of
// 1920 and a left of 320.
TEST(Letterbox, TheLargest16By9RectangleIsCentred) {
    struct Case {
        int w, h;
        Rect r;
    } cases[] = {
        {1920, 1080, Rect::FromXYWH(0, 0, 1920, 1080)}, {1920, 1200, Rect::FromXYWH(0, 60, 1920, 1080)},
        {1600, 1200, Rect::FromXYWH(0, 150, 1600, 900)}, {2560, 1080, Rect::FromXYWH(320, 0, 1920, 1080)},
        {1280, 720, Rect::FromXYWH(0, 0, 1280, 720)},
    };
    for (const Case& c : cases) EXPECT_EQ(LetterboxRect(c.w, c.h), c.r) << c.w << "x" << c.h;
}

// Scaled mode subtracts the letterbox corner and scales by the picture's size over the
// rectangle's: x 1919 gives 1919 * 1280 / 1920 = 1279.3, cut to 1279. A point on the upper bar
// goes negative, (30 - 60) * 720 / 1080 = -20, and is not clamped. Centred mode only subtracts the
// offset, and the window mode ignores it even when one is set.
TEST(Letterbox, ClientPointsMapToThePictureAndBack) {
    struct Case {
        int mode;
        Rect dest;
        Point offset;
        Point client;
        Point virt;
    } cases[] = {
        {SCREEN_FULL_SCALED, LetterboxRect(1920, 1080), {}, {1919, 1079}, {1279, 719}},
        {SCREEN_FULL_SCALED, LetterboxRect(1920, 1080), {}, {0, 0}, {0, 0}},
        {SCREEN_FULL_SCALED, LetterboxRect(1920, 1200), {}, {960, 60}, {640, 0}},
        {SCREEN_FULL_SCALED, LetterboxRect(1920, 1200), {}, {0, 30}, {0, -20}},  // on the bar: outside the picture
        {SCREEN_FULL_SCALED, LetterboxRect(2560, 1080), {}, {320, 540}, {0, 360}},
        {SCREEN_FULL_SCALED, LetterboxRect(1600, 1200), {}, {1599, 1049}, {1279, 719}},
        {SCREEN_FULL_CENTERED, {}, {320, 180}, {320, 180}, {0, 0}},
        {SCREEN_FULL_CENTERED, {}, {320, 180}, {1599, 899}, {1279, 719}},
        {SCREEN_WINDOW, {}, {320, 180}, {10, 20}, {10, 20}},
    };
    for (const Case& c : cases) {
        ScreenMapping m{c.mode, c.dest, c.offset};
        EXPECT_EQ(ClientToVirtual(c.client, m), c.virt) << c.mode << " " << c.client.x << "," << c.client.y;
    }
    // The inverse lands inside the pixel the picture point covers.
    ScreenMapping m{SCREEN_FULL_SCALED, LetterboxRect(1920, 1080), {}};
    // Fractions are cut here too: 1279 * 1.5 = 1918.5 gives 1918 and 719 * 1.5 = 1078.5 gives
    // 1078.
    EXPECT_EQ(VirtualToClient({1279, 719}, m), (Point{1918, 1078}));
    // An even coordinate comes back exactly at this scale: 640 * 1.5 = 960, and 960 / 1.5 = 640.
    EXPECT_EQ(ClientToVirtual(VirtualToClient({640, 360}, m), m), (Point{640, 360}));
    // An empty rectangle has no size to divide by, so the point has to come back unchanged.
    ScreenMapping empty{SCREEN_FULL_SCALED, {}, {}};
    EXPECT_EQ(ClientToVirtual({5, 6}, empty), (Point{5, 6}));
}

TEST(Letterbox, TheBarsAndThePictureCoverTheScreenExactly) {
    struct Case {
        Rect pic;
        Size screen;
        size_t bars;
    } cases[] = {
        {Rect::FromXYWH(320, 180, 1280, 720), {1920, 1080}, 4},  // centred with both offsets
        {Rect::FromXYWH(0, 60, 1920, 1080), {1920, 1200}, 2},
        {Rect::FromXYWH(320, 0, 1920, 1080), {2560, 1080}, 2},
        {Rect::FromXYWH(0, 0, 1920, 1080), {1920, 1080}, 0},
    };
    for (const Case& c : cases) {
        const auto bars = BorderRects(c.pic, c.screen);
        EXPECT_EQ(bars.size(), c.bars);
        // One counter per screen pixel. Painting the picture and then the bars must leave 1
        // everywhere: a 0 would be a gap and a 2 an overlap, neither of which the number of bars
        // alone would show.
        std::vector<int> cover(static_cast<size_t>(c.screen.w) * static_cast<size_t>(c.screen.h), 0);
        auto paint = [&](const Rect& r) {
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) ++cover[static_cast<size_t>(y) * static_cast<size_t>(c.screen.w) + static_cast<size_t>(x)];
        };
        paint(c.pic);
        for (const Rect& b : bars) paint(b);
        for (int v : cover) ASSERT_EQ(v, 1);
    }
}

// Six of the eleven modes drop out: 1024, 1080 and 1279 are too narrow, 719 is too low, one has
// 16-bit colour, and the 75 Hz entry repeats a size already there. The rest are ordered by width,
// then by height.
TEST(ModeList, KeepsWideEnoughModesOfTheDesktopDepthOnceEachSorted) {
    const DisplayMode all[] = {{1920, 1080, 32, 60}, {1024, 768, 32, 60}, {1280, 720, 16, 60}, {1280, 720, 32, 60},
                               {1920, 1080, 32, 75}, {1080, 1920, 32, 60}, {1280, 1024, 32, 60}, {1600, 900, 32, 60},
                               {1280, 719, 32, 60},  {1279, 800, 32, 60}, {1280, 800, 32, 60}};
    const auto kept = FilterAndSortModes(all, 32);
    std::vector<std::pair<int, int>> sizes;
    for (const auto& m : kept) sizes.emplace_back(m.w, m.h);
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{1280, 720}, {1280, 800}, {1280, 1024}, {1600, 900}, {1920, 1080}}));
}

namespace {

// Stands in for the collector of changed rectangles. It remembers source rectangles only and hands
// the same union back as source and destination, so it suits updates whose two corners are equal.
struct TestCollector final : IRectCollector {
    void AddRect(int dstX, int dstY, int srcX, int srcY, int w, int h) override {
        added.push_back(Rect::FromXYWH(srcX, srcY, w, h));
        (void)dstX;
        (void)dstY;
    }
    // Gives the bounding box of what was added and empties the list, so a second call without new
    // changes returns empty rectangles. That is what lets a test see a turn with nothing to
    // present.
    void TakeRects(Rect& src, Rect& dst) override {
        src = dst = {};
        for (const Rect& r : added) {
            // The first rectangle is taken whole; a union with the initial empty one would stretch
            // the result to (0, 0).
            if (src.IsEmpty()) {
                src = r;
                continue;
            }
            src = {std::min(src.left, r.left), std::min(src.top, r.top), std::max(src.right, r.right), std::max(src.bottom, r.bottom)};
        }
        dst = src;
        added.clear();
    }
    std::vector<Rect> added;
};

// Wires the presenter to the window, keys, surfaces and collector as one working set. Members are
// built in the order declared, so the fake display and the window exist before the presenter that
// uses them, and they outlive it.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        picture.resize(static_cast<size_t>(kVirtualW) * kVirtualH * 4);
        for (int y = 0; y < kVirtualH; ++y)
            for (int x = 0; x < kVirtualW; ++x) {
                // Each pixel tells where it came from: x from bit 8 up, y's low byte below. (1279,
                // 719) is 0xFF04FFCF. The set alpha byte keeps a picture pixel from being 0, so 0
                // can mean never shown.
                const uint32_t v = 0xFF000000u | static_cast<uint32_t>(x) << 8 | static_cast<uint32_t>(y & 0xFF);
                std::memcpy(&picture[(static_cast<size_t>(y) * kVirtualW + static_cast<size_t>(x)) * 4], &v, 4);
            }
        CreateParams cs;
        cs.style = WS_POPUP | WS_CLIPCHILDREN | kWindowedStyleBits;
        cs.menu = true;
        ASSERT_EQ(window.Create(cs), 0);
        ASSERT_EQ(keys.Init(&window), 1);
        keys.Release();
        env.display.modes = {{1280, 720, 32, 60}, {1920, 1080, 32, 60}};
        ASSERT_EQ(ddraw.Create(&screen), 1);
        screen.SetKeyManager(&keys);
        screen.SetDirectDrawMgr(&ddraw);
        screen.SetRectCollector(&rects);
        screen.SetComposedScreen(View());
        screen.SetSwapEditWindow([this](bool windowed) { swaps.push_back(windowed); });
        // Comes last, when the key manager is attached: the first test expects its click area to
        // be set already.
        screen.CenterWindow();
    }
    PixelView View() const { return {picture.data(), kVirtualW * 4, kVirtualW, kVirtualH}; }
    uint32_t Source(int x, int y) const {
        uint32_t v;
        std::memcpy(&v, &picture[(static_cast<size_t>(y) * kVirtualW + static_cast<size_t>(x)) * 4], 4);
        return v;
    }

    DisplayScope env;
    CWindow window;
    // The presenter writes its current mode back into this variable, which is how the tests read
    // it.
    int mode = SCREEN_WINDOW;
    ScreenPresenter screen{window, mode};
    CKeyManager keys;
    CDirectDrawMgr ddraw;
    TestCollector rects;
    std::vector<uint8_t> picture;
    std::vector<bool> swaps;
};

}  // namespace

TEST_F(ScreenTest, TheWindowIsCentredWithItsMenuAndFullClickArea) {
    // Across, the window is centred on a 1920-wide desktop: (1920 - 1280) / 2 = 320. Its client
    // area starts lower by the menu bar's height.
    EXPECT_EQ(env.display.placement.client, Rect::FromXYWH(320, 170 + kMenuBarHeight, 1280, 720));
    EXPECT_FALSE(env.display.placement.topmost);
    EXPECT_TRUE(env.display.menuShown);
    EXPECT_EQ(keys.ClickArea(), (Size{1280, 720}));
    EXPECT_EQ(ddraw.ModeCount(), 2);
}

TEST_F(ScreenTest, SwitchingModesFollowsItsPathsAndPauses) {
    // The desktop is made 16:10 before the switch, so that the full window (1920x1200) and the
    // picture in it (1920x1080 from row 60) differ and can be told apart.
    env.display.desktop = {1920, 1200};
    screen.SetScreenMode(SCREEN_FULL_SCALED);
    EXPECT_EQ(env.clock.Sleeps(), (std::vector<uint32_t>{500}));
    EXPECT_EQ(mode, SCREEN_FULL_SCALED);
    EXPECT_EQ(env.display.placement, (WindowPlacement{Rect::FromXYWH(0, 0, 1920, 1200), false, true}));
    EXPECT_FALSE(env.display.menuShown);
    EXPECT_EQ(keys.ClickArea(), (Size{1920, 1200}));
    ASSERT_NE(screen.Presenter(), nullptr);
    EXPECT_EQ(screen.Presenter()->DestRect(), Rect::FromXYWH(0, 60, 1920, 1080));
    EXPECT_EQ(screen.DesktopMode().w, 1920);

    env.clock.Sleeps().clear();
    screen.SetScreenMode(SCREEN_FULL_SCALED);  // the current mode: nothing
    EXPECT_TRUE(env.clock.Sleeps().empty());

    // Between the two full screens the window style comes in between, with a pause.
    screen.SetScreenMode(SCREEN_FULL_CENTERED);
    // 500 ms for the step to the window style, 100 ms between the steps, 500 ms for the step to
    // the centred screen.
    EXPECT_EQ(env.clock.Sleeps(), (std::vector<uint32_t>{500, 100, 500}));
    EXPECT_EQ(mode, SCREEN_FULL_CENTERED);
    // The picture keeps its own size here: (1920 - 1280) / 2 = 320 and (1200 - 720) / 2 = 240.
    EXPECT_EQ(window.GetOffsetX(), 320);
    EXPECT_EQ(window.GetOffsetY(), 240);
    EXPECT_EQ(keys.ClickArea(), (Size{1920, 1200}));

    env.clock.Sleeps().clear();
    screen.SetScreenMode(SCREEN_WINDOW);
    EXPECT_EQ(env.clock.Sleeps(), (std::vector<uint32_t>{500}));
    EXPECT_TRUE(env.display.placement.captioned);
    EXPECT_TRUE(env.display.menuShown);
    EXPECT_EQ(keys.ClickArea(), (Size{1280, 720}));
    // Four calls for three real switches, since going from one full screen to the other passes
    // through the window style. Only the first one, for the scaled screen, is false.
    EXPECT_EQ(swaps, (std::vector<bool>{false, true, true, true}));

    // A style change that changes nothing returns at once, without its pause.
    env.clock.Sleeps().clear();
    // The switch back to the window has already set these style bits.
    EXPECT_EQ(screen.ChangeWindowStyle(0, kWindowedStyleBits), 0);
    EXPECT_TRUE(env.clock.Sleeps().empty());
}

// Three switches cost three 500 ms pauses, and the 100 ms one never appears. The last two are made
// on a minimized window, which has to end up shown normally again.
TEST_F(ScreenTest, ActivationSwitchesSkipTheWindowedPass) {
    screen.SetScreenModeForActivation(SCREEN_FULL_CENTERED);
    EXPECT_EQ(env.clock.Sleeps(), (std::vector<uint32_t>{500}));
    env.display.minimized = true;
    screen.SetScreenModeForActivation(SCREEN_WINDOW);
    screen.SetScreenModeForActivation(SCREEN_FULL_SCALED);
    EXPECT_EQ(env.clock.Sleeps(), (std::vector<uint32_t>{500, 500, 500}));
    EXPECT_EQ(env.display.shows.back(), ShowCmd::ShowNormal);
}

TEST_F(ScreenTest, AMissingPresenterLeavesScaledFullScreenDarkAndSaysSo) {
    // Set before the switch, because entering the scaled mode is what creates the presenter.
    env.display.failPresenter = true;
    screen.SetScreenMode(SCREEN_FULL_SCALED);
    EXPECT_EQ(screen.Presenter(), nullptr);
    ASSERT_EQ(env.boxes.Count(), 1u);
    EXPECT_EQ(env.boxes.Boxes()[0].caption, "IXA");
    EXPECT_EQ(env.boxes.Boxes()[0].text, "Direct3D");
    screen.PresentScaled();  // does nothing
    EXPECT_TRUE(env.display.presents.empty());
    // The coordinates still follow the desktop's letterbox.
    EXPECT_EQ(screen.ClientToVirtual({1919, 1079}), (Point{1279, 719}));
}

TEST_F(ScreenTest, ScaledPresentUploadsOnlyTheChangedRectangleClipped) {
    screen.SetScreenMode(SCREEN_FULL_SCALED);
    // Leaves out whatever the switch itself uploaded, so the count below is that of the one
    // present.
    env.display.uploads.clear();
    screen.UpdateRect(100, 50, 200, 100, 100, 50);
    screen.UpdateRect(1200, 700, 200, 100, 1200, 700);  // reaches past the picture
    EXPECT_TRUE(env.display.presents.empty());           // collected, not shown yet
    screen.PresentScaled();
    ASSERT_EQ(env.display.uploads.size(), 1u);
    // The two changes join to (100, 50)-(1400, 800), which is then cut to the picture's 1280x720.
    EXPECT_EQ(env.display.uploads[0], (Rect{100, 50, 1280, 720}));
    ASSERT_EQ(env.display.presents.size(), 1u);
    EXPECT_EQ(env.display.presents[0], (PresentLayout{Rect::FromXYWH(0, 0, 1920, 1080), true, {}}));
    EXPECT_EQ(env.display.PresentedPixel(1279, 719), Source(1279, 719));
    EXPECT_EQ(env.display.PresentedPixel(99, 49), 0u);  // never uploaded

    const Rect small = Rect::FromXYWH(10, 10, 200, 100);
    // A rectangle passed in is uploaded as it is, without anything collected beforehand.
    screen.PresentScaled(&small);
    EXPECT_EQ(env.display.uploads.back(), small);
}

TEST_F(ScreenTest, AScaledTurnWithNothingChangedPresentsNothing) {
    screen.SetScreenMode(SCREEN_FULL_SCALED);
    env.display.presents.clear();
    for (int i = 0; i < 5; ++i) screen.PresentScaled();
    EXPECT_TRUE(env.display.presents.empty());
    screen.UpdateRect(100, 50, 20, 10, 100, 50);
    screen.PresentScaled();
    screen.PresentScaled();
    // Two turns but one present: the first took the collected change and left the collector empty.
    EXPECT_EQ(env.display.presents.size(), 1u);
    // After a lost renderer the next turn shows the whole picture even with nothing collected.
    env.display.LoseDevice();
    // Gives the next turn something to present, so that it reaches the lost renderer and resets
    // it.
    screen.UpdateRect(0, 0, 16, 16, 0, 0);
    screen.PresentScaled();
    EXPECT_EQ(env.display.resets, 1);
    // Counted after the turn that did the reset, so the extra present belongs to the turn after
    // it, which has nothing collected.
    const size_t before = env.display.presents.size();
    screen.PresentScaled();
    EXPECT_EQ(env.display.presents.size(), before + 1);
    EXPECT_EQ(env.display.uploads.back(), (Rect{0, 0, 1280, 720}));
}

// A reset renderer has lost its copy of the picture, so the next present ignores the small
// rectangle asked for and uploads everything. This happens once: the present after that is small
// again.
TEST_F(ScreenTest, ALostRendererIsResetAndTheNextPresentShowsTheWholePicture) {
    screen.SetScreenMode(SCREEN_FULL_SCALED);
    const Rect all{0, 0, 1280, 720};
    screen.PresentScaled(&all);
    env.display.LoseDevice();
    const Rect small = Rect::FromXYWH(0, 0, 16, 16);
    screen.PresentScaled(&small);
    EXPECT_EQ(env.display.resets, 1);
    screen.PresentScaled(&small);
    EXPECT_EQ(env.display.uploads.back(), all);
    EXPECT_EQ(env.display.PresentedPixel(640, 360), Source(640, 360));
    screen.PresentScaled(&small);
    EXPECT_EQ(env.display.uploads.back(), small);
}

TEST_F(ScreenTest, UnscaledModesShowChangesAtOnceAtTheirOffsets) {
    screen.UpdateRect(0, 0, 1280, 720, 0, 0);
    // A count of 1 also shows that setting up and centring the window presented nothing.
    ASSERT_EQ(env.display.presents.size(), 1u);
    EXPECT_EQ(env.display.presents[0], (PresentLayout{Rect{0, 0, 1280, 720}, false, {}}));
    EXPECT_EQ(env.display.PresentedPixel(5, 7), Source(5, 7));

    screen.SetScreenMode(SCREEN_FULL_CENTERED);
    screen.UpdateRect(20, 30, 10, 10, 0, 0);  // the source corner goes to (20, 30)
    // The layout's rectangle is the whole picture's place on the desktop, not the changed part:
    // (1920 - 1280) / 2 = 320 and (1080 - 720) / 2 = 180.
    EXPECT_EQ(env.display.presents.back(), (PresentLayout{Rect::FromXYWH(320, 180, 1280, 720), false, {}}));
    // Presented pixels are addressed in picture coordinates, so the 320, 180 offset is not added
    // here.
    EXPECT_EQ(env.display.PresentedPixel(20, 30), Source(0, 0));
    EXPECT_EQ(screen.ClientToVirtual({320, 180}), (Point{0, 0}));
    const auto bars = screen.BorderBars();
    EXPECT_EQ(bars.size(), 4u);
    EXPECT_EQ(keys.ClickArea(), (Size{1920, 1080}));

    // The scaled mode draws nothing through the unscaled copy.
    screen.SetScreenMode(SCREEN_FULL_SCALED);
    // Counted after the switch, so only the copy below could change it.
    const size_t n = env.display.presents.size();
    screen.BitBltToWindow(0, 0, 10, 10, View(), 0, 0);
    EXPECT_EQ(env.display.presents.size(), n);
}

TEST_F(ScreenTest, CursorHelpersConvertBothWays) {
    screen.SetScreenMode(SCREEN_FULL_CENTERED);
    // Moving the cursor has to update both the system's position and the key manager's: 10 + 320 =
    // 330 and 20 + 180 = 200. Otherwise the mouse position read back would be the old one.
    screen.SetCursorVirtualPos({10, 20});
    EXPECT_EQ(env.input.cursor, (Point{330, 200}));
    EXPECT_EQ(keys.CursorPoint(), (Point{330, 200}));
    EXPECT_EQ(screen.GetMousePos(), (Point{10, 20}));
    // The system cursor alone is moved this time, and GetCursorVirtualPos follows it: 1599 - 320 =
    // 1279 and 899 - 180 = 719.
    env.input.cursor = {1599, 899};
    EXPECT_EQ(screen.GetCursorVirtualPos(), (Point{1279, 719}));
}

TEST_F(ScreenTest, MovieFramesCopyTopDownAndOnlyWhenTheyFit) {
    ASSERT_EQ(ddraw.CreateMovieSurface(4, 3), 1);
    int pitch = 0;
    uint8_t* px = ddraw.LockMovieSurface(pitch);
    ASSERT_NE(px, nullptr);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            // The row is in the high digit and the column in the low one, so 0x23 is row 2, column
            // 3. Rows are stepped by the pitch that the lock returned, which need not be 4 * 4
            // bytes.
            const uint32_t v = 0xFF000000u | static_cast<uint32_t>(r * 16 + c);
            std::memcpy(px + r * pitch + c * 4, &v, 4);
        }
    ddraw.UnlockMovieSurface();

    // A buffer of 8 by 6 pixels. The 4x3 frame put at (2, 1) covers columns 2 to 5 and rows 1 to
    // 3, so (1, 1) and (2, 4) lie just outside it and must stay 0.
    const int stride = 8 * 4;
    std::vector<uint8_t> buf(static_cast<size_t>(stride) * 6, 0);
    EXPECT_EQ(ddraw.CopyMovieFrame(buf, stride, 6, 2, 1), 1);
    auto at = [&](int x, int y) {
        uint32_t v;
        std::memcpy(&v, &buf[static_cast<size_t>(y * stride + x * 4)], 4);
        return v;
    };
    EXPECT_EQ(at(2, 1), 0xFF000000u);        // frame row 0 on buffer row y
    EXPECT_EQ(at(5, 3), 0xFF000023u);        // frame row 2, column 3
    EXPECT_EQ(at(1, 1), 0u);
    EXPECT_EQ(at(2, 4), 0u);

    // Too wide or too low for this buffer: nothing is written, the frame is shown instead.
    std::vector<uint8_t> untouched = buf;
    // 5 + 4 = 9 columns do not fit in 8, and in the next call 4 + 3 = 7 rows do not fit in 6.
    EXPECT_EQ(ddraw.CopyMovieFrame(buf, stride, 6, 5, 0), 0);
    EXPECT_EQ(ddraw.CopyMovieFrame(buf, stride, 6, 0, 4), 0);
    EXPECT_EQ(ddraw.CopyMovieFrame(std::span(buf).first(40), stride, 6, 0, 0), 0);  // the span is shorter than claimed
    EXPECT_EQ(buf, untouched);
    // Still there from the first refused copy: the two later ones show the frame at (0, 4) and (0,
    // 0), and neither covers this pixel.
    EXPECT_EQ(env.display.PresentedPixel(5, 0), 0xFF000000u);  // shown in the window at (5, 0)
}

TEST(MenuBar, ClicksGiveCommandsOfEnabledItemsOnly) {
    CMenuBar bar;
    std::vector<int> ids;
    for (const auto& it : bar.Items()) {
        ids.push_back(it.id);
        EXPECT_EQ(bar.HitTest({it.x + 1, 5}), it.id);
        // The first row below the bar belongs to no item, so the height itself is already outside.
        EXPECT_EQ(bar.HitTest({it.x + 1, kMenuBarHeight}), 0);
    }
    EXPECT_EQ(ids, (std::vector<int>{IDM_BACK_TO_TITLE, IDM_EXIT, IDM_VERSION, IDM_WEB_SITE}));
    const auto& title = bar.Items()[0];
    // Clears a change flag left from before, so that the one read below can only come from
    // EnableItem.
    bar.TakeChanged();
    bar.EnableItem(IDM_BACK_TO_TITLE, false);
    EXPECT_TRUE(bar.TakeChanged());
    EXPECT_EQ(bar.HitTest({title.x + 1, 5}), 0);

    // A greyed item is drawn in grey ink, an enabled one in black.
    const int w = 400;
    // The 400 pixels of width must reach past the first two items, whose boxes are read back
    // below.
    std::vector<uint8_t> px(static_cast<size_t>(w) * kMenuBarHeight * 4);
    bar.Render(px, w, w * 4);
    // Collects the distinct colours in an item's box. Testing for a colour's presence rather than
    // at a fixed pixel keeps the check free of the shapes of the letters.
    auto inkIn = [&](const CMenuBar::Item& it) {
        std::set<uint32_t> seen;
        for (int y = 0; y < kMenuBarHeight; ++y)
            for (int x = it.x; x < it.x + it.w; ++x) {
                uint32_t v;
                std::memcpy(&v, &px[static_cast<size_t>((y * w + x) * 4)], 4);
                seen.insert(v);
            }
        return seen;
    };
    EXPECT_TRUE(inkIn(title).count(0xFFA0A0A0u));
    // Black must be absent as well, or a greyed item drawn over its enabled text would pass.
    EXPECT_FALSE(inkIn(title).count(0xFF000000u));
    EXPECT_TRUE(inkIn(bar.Items()[1]).count(0xFF000000u));
}
