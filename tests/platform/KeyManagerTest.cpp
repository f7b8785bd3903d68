#include <gtest/gtest.h>

#include <vector>

#include "platform/KeyManager.h"
#include "platform/Msg.h"
#include "platform/ScreenPresenter.h"
#include "platform/Window.h"
#include "support/DisplayScope.h"

using namespace platform;
using testing_support::DisplayScope;

namespace {
class KeyManagerTest : public ::testing::Test {
protected:
    // Init answers 1 for success and 0 for failure, and accepts a null window.
    void SetUp() override { ASSERT_EQ(keys.Init(nullptr), 1); }
    DisplayScope env;
    CKeyManager keys;
};
}  // namespace

TEST_F(KeyManagerTest, EveryHeldKeyReachesItsBitAndNoOther) {
    struct Case {
        uint8_t dik;
        uint32_t bit;
    } cases[] = {
        {DIK_RETURN, KEY_DECIDE}, {DIK_NUMPADENTER, KEY_DECIDE}, {DIK_SPACE, KEY_CANCEL},  {DIK_UP, KEY_UP},
        {DIK_NUMPAD8, KEY_UP},    {DIK_DOWN, KEY_DOWN},          {DIK_NUMPAD2, KEY_DOWN},  {DIK_LEFT, KEY_LEFT},
        {DIK_NUMPAD4, KEY_LEFT},  {DIK_RIGHT, KEY_RIGHT},        {DIK_NUMPAD6, KEY_RIGHT}, {DIK_LSHIFT, KEY_SHIFT},
        {DIK_RSHIFT, KEY_SHIFT},  {DIK_LCONTROL, KEY_CTRL},      {DIK_RCONTROL, KEY_CTRL}, {DIK_PRIOR, KEY_PAGEUP},
        {DIK_NEXT, KEY_PAGEDOWN}, {DIK_HOME, KEY_HOME},          {DIK_END, KEY_END},       {DIK_Z, KEY_Z},
        {DIK_X, KEY_X},           {DIK_C, KEY_C},                {DIK_V, KEY_V},
    };
    // KEY_WHEEL has no row in the table above, so it must read 0 for every key.
    const uint32_t allBits[] = {KEY_DECIDE, KEY_CANCEL, KEY_UP,   KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_SHIFT, KEY_CTRL, KEY_PAGEUP,
                                KEY_PAGEDOWN, KEY_HOME, KEY_END, KEY_WHEEL, KEY_Z, KEY_X, KEY_C, KEY_V, 0x2000, 0x100000};
    for (const Case& c : cases) {
        // Without this the key of the row before would still be held and set its own bit too.
        env.input.ReleaseAll();
        env.input.Press(c.dik);
        for (uint32_t bit : allBits) EXPECT_EQ(keys.IsKeyDown(bit), bit == c.bit ? 1 : 0) << "key " << int(c.dik) << " bit " << bit;
    }
    env.input.ReleaseAll();
    // Return stays pressed through the failed read, so the 0 can only come from the failure.
    env.input.Press(DIK_RETURN);
    env.input.keyboardReadable = false;  // a failed read holds nothing
    EXPECT_EQ(keys.IsKeyDown(KEY_DECIDE), 0);
}

TEST_F(KeyManagerTest, MouseButtonsCountOnlyInsideTheClickAreaEdgesIncluded) {
    env.input.PressButton(0);
    // The area runs from 0 to 1280 across and 0 to 720 down with both ends counted: x = 1280 is a
    // click, x = 1281 is not.
    struct Case {
        Point p;
        int held;
    } cases[] = {{{1280, 100}, 1}, {{1281, 100}, 0}, {{0, 0}, 1}, {{-1, 10}, 0}, {{100, 720}, 1}, {{100, 721}, 0}};
    for (const Case& c : cases) {
        env.input.cursor = c.p;
        EXPECT_EQ(keys.IsKeyDown(KEY_DECIDE), c.held) << c.p.x << "," << c.p.y;
        env.input.PressButton(0, false);
        keys.IsKeyDown(KEY_DECIDE);  // release, so the next case reads the cursor again
        env.input.PressButton(0);
    }
    env.input.PressButton(0, false);
    env.input.PressButton(1);
    env.input.cursor = {640, 360};
    EXPECT_EQ(keys.IsKeyDown(KEY_CANCEL), 1);
    EXPECT_EQ(keys.IsKeyDown(KEY_DECIDE), 0);
}

// A click whose press and release both fall between two reads is seen once as held and then
// as released; a click seen while held is not seen a second time after its release.
TEST_F(KeyManagerTest, EveryPressIsSeenExactlyOnceAlsoWhenItCameAndWentBetweenReads) {
    env.input.cursor = {640, 360};
    env.input.QuickClick(0);
    EXPECT_EQ(keys.IsKeyDown(KEY_DECIDE), 1);
    EXPECT_EQ(keys.IsKeyDown(KEY_DECIDE), 0);
    EXPECT_EQ(keys.IsKeyDown(KEY_DECIDE), 0);
    // Read through another bit first: the press waits for its own button.
    env.input.QuickClick(0);
    // Asking for CANCEL must not use up the left button's press, which the DECIDE read after it
    // still has to find.
    EXPECT_EQ(keys.IsKeyDown(KEY_CANCEL), 0);
    EXPECT_EQ(keys.IsKeyDown(KEY_DECIDE), 1);
    EXPECT_EQ(keys.IsKeyDown(KEY_DECIDE), 0);
    // Two quick clicks are two presses, each followed by a release.
    env.input.QuickClick(1);
    env.input.QuickClick(1);
    // The 0 between the two 1s lets a caller that looks for changes count two clicks; the last 0
    // shows that nothing is left over.
    for (int expected : {1, 0, 1, 0, 0}) EXPECT_EQ(keys.IsKeyDown(KEY_CANCEL), expected);
    // A press seen while held counts once.
    env.input.QuickClick(0);
    env.input.PressButton(0);
    EXPECT_EQ(keys.IsKeyDown(KEY_DECIDE), 1);
    EXPECT_EQ(keys.IsKeyDown(KEY_DECIDE), 1);
    env.input.PressButton(0, false);
    // The waiting click was used up while the button read as held, so the release gives 0 at once
    // and not one more 1.
    EXPECT_EQ(keys.IsKeyDown(KEY_DECIDE), 0);
    // Outside the click area a quick click is no click.
    env.input.cursor = {1300, 360};
    env.input.QuickClick(0);
    EXPECT_EQ(keys.IsKeyDown(KEY_DECIDE), 0);
    env.input.cursor = {640, 360};
    // The read made outside the area has dropped the click, so moving back inside does not revive
    // it.
    EXPECT_EQ(keys.IsKeyDown(KEY_DECIDE), 0);
}

// A key pressed and released between two reads acts as a click does: seen once as held, then
// as released; a tap seen while held counts once; a tap no test of its key took in time goes.
TEST_F(KeyManagerTest, EveryKeyTapIsSeenOnceAlsoWhenItCameAndWentBetweenReads) {
    struct Case {
        const char* what;
        std::vector<uint8_t> taps;
        uint8_t heldAfter;     // held once the taps came (0 none)
        uint32_t firstTested;  // a bit tested before the tapped key's own (its read collects the tap)
        uint32_t waitMs;       // time before the tapped key is tested
        uint32_t bit;
        std::vector<int> seen;
    } cases[] = {
        {"one tap of Enter", {DIK_RETURN}, 0, 0, 0, KEY_DECIDE, {1, 0, 0}},
        {"keypad Enter", {DIK_NUMPADENTER}, 0, 0, 0, KEY_DECIDE, {1, 0}},
        {"two taps of Space", {DIK_SPACE, DIK_SPACE}, 0, 0, 0, KEY_CANCEL, {1, 0, 1, 0, 0}},
        {"a tap waits for its own key", {DIK_Z}, 0, KEY_DECIDE, 0, KEY_Z, {1, 0}},
        {"a tap seen while held", {DIK_DOWN}, DIK_DOWN, 0, 0, KEY_DOWN, {1, 1}},
        {"a tap a while ago", {DIK_X}, 0, KEY_UP, 400, KEY_X, {1, 0}},
        {"a tap no test took in time", {DIK_C}, 0, KEY_UP, CKeyManager::kTapKeepMs + 1, KEY_C, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        env.input.ReleaseAll();
        for (uint8_t dik : c.taps) env.input.QuickTap(dik);
        if (c.heldAfter) env.input.Press(c.heldAfter);
        if (c.firstTested) {
            EXPECT_EQ(keys.IsKeyDown(c.firstTested), 0);
        }
        env.clock.Advance(c.waitMs);
        std::vector<int> seen;
        for (size_t i = 0; i < c.seen.size(); ++i) seen.push_back(keys.IsKeyDown(c.bit));
        EXPECT_EQ(seen, c.seen);
        env.input.ReleaseAll();
        while (keys.IsKeyDown(c.bit)) {
        }
    }
}

// A click counts where its press was made: the pointer may have moved on before the read.
TEST_F(KeyManagerTest, APressCountsWhereItWasMade) {
    env.input.cursor = {900, 100};
    env.input.QuickClickAt(0, {100, 200});
    Point p;
    EXPECT_EQ(keys.IsKeyDown(KEY_DECIDE, &p), 1);
    EXPECT_EQ(p, (Point{100, 200}));
    EXPECT_EQ(keys.IsKeyDown(KEY_DECIDE, &p), 0);
    keys.IsKeyDown(KEY_UP, &p);
    EXPECT_EQ(p, (Point{900, 100})) << "after the click the cursor is read again";
    // Pressed and still held: the point stays where the press began.
    env.input.QuickClickAt(0, {300, 400});
    env.input.PressButton(0);
    EXPECT_EQ(keys.IsKeyDown(KEY_DECIDE, &p), 1);
    EXPECT_EQ(p, (Point{300, 400}));
    env.input.PressButton(0, false);
    keys.IsKeyDown(KEY_DECIDE);
    // A press made outside the click area is no click, wherever the cursor is now.
    env.input.QuickClickAt(0, {1300, 200});
    EXPECT_EQ(keys.IsKeyDown(KEY_DECIDE), 0);
}

TEST_F(KeyManagerTest, TheCursorPointStaysPutWhileDecideIsHeld) {
    env.input.cursor = {100, 200};
    env.input.PressButton(0);
    Point p;
    EXPECT_EQ(keys.IsKeyDown(KEY_DECIDE, &p), 1);
    EXPECT_EQ(p, (Point{100, 200}));
    env.input.cursor = {500, 600};
    // Asking about another key gives the frozen point as well, since the freeze depends on the
    // button and not on the bit asked for.
    keys.IsKeyDown(KEY_UP, &p);
    EXPECT_EQ(p, (Point{100, 200}));
    env.input.PressButton(0, false);
    EXPECT_EQ(keys.IsKeyDown(KEY_DECIDE, &p), 0);  // this test still sees the frozen point
    // The DECIDE read above noticed the release, so from this call on the live cursor comes back.
    keys.IsKeyDown(KEY_UP, &p);
    EXPECT_EQ(p, (Point{500, 600}));
}

TEST_F(KeyManagerTest, TheWheelHookKeepsTheLastValueAndPassesTheMessageOn) {
    EXPECT_EQ(keys.IsKeyDown(KEY_WHEEL), 0);
    EXPECT_EQ(keys.WinHookProc(nullptr, WM_MOUSEWHEEL, MakeWParam(0, 120), 0), 0);
    // The second turn replaces the first: 120 followed by -240 leaves -240, not the sum -120. The
    // cast carries the negative number into the high word, and WheelDelta gets its sign back.
    EXPECT_EQ(keys.WinHookProc(nullptr, WM_MOUSEWHEEL, MakeWParam(0, static_cast<unsigned>(-240)), 0), 0);
    EXPECT_EQ(WheelDelta(keys.WheelValue()), -240);
    EXPECT_EQ(keys.IsKeyDown(KEY_WHEEL), 1);
    keys.ClearWheel();
    EXPECT_EQ(keys.IsKeyDown(KEY_WHEEL), 0);
}

// ServicesScope offers no input device here, so Init has to fail with exactly one message box.
// Release must still be harmless after that.
TEST(KeyManagerInit, WithoutAnInputDeviceItSaysSoAndFails) {
    testing_support::ServicesScope env;
    CKeyManager keys;
    EXPECT_EQ(keys.Init(nullptr), 0);
    ASSERT_EQ(env.boxes.Count(), 1u);
    EXPECT_EQ(env.boxes.Boxes()[0].caption, "メッセージ");
    EXPECT_EQ(env.boxes.Boxes()[0].text, "Direct Input Class の作成に失敗しました。");
    keys.Release();
}

TEST(Glide, StepsShrinkByTheFactorAndSnapBelowOnePixel) {
    int current = 0;
    std::vector<int> moves;
    // The loop ends only because of the snap. At 98 the move would be 2 * 0.466 = 0.932, which
    // truncates to 0 and would repeat for ever.
    while (current != 100) {
        const int next = GlideStep(100, current);
        moves.push_back(next - current);
        current = next;
    }
    // Each move is the remaining distance times 0.466, truncated: 100 gives 46, then 54 gives 25,
    // then 29 gives 13.
    EXPECT_EQ(moves, (std::vector<int>{46, 25, 13, 7, 4, 2, 1, 2}));  // the last one is the snap
    // Also snaps when moving down: 2 * 0.466 is below one pixel, so the step lands on the target.
    EXPECT_EQ(GlideStep(0, 2), 0);
    EXPECT_EQ(GlideStep(-50, 50), 4);  // 100 * 0.466 toward the target, truncated
}

TEST(Glide, TheThreadComputesAndTheMainThreadMovesTheCursor) {
    DisplayScope env;
    CKeyManager keys;
    ASSERT_EQ(keys.Init(nullptr), 1);
    keys.Release();  // drive the steps by hand
    CMouse& mouse = keys.Mouse();
    // The target comes first, then the starting point.
    mouse.StartGlide({100, 10}, {0, 10});
    std::vector<int> xs;
    while (mouse.IsGliding()) {
        EXPECT_EQ(mouse.Step(), 33u);  // the fake clock stands still: the full pause
        keys.ApplyGlide();
        xs.push_back(env.input.cursor.x);
    }
    // These are the running sums of the moves in the test above: 46, 46 + 25 = 71, 71 + 13 = 84.
    EXPECT_EQ(xs, (std::vector<int>{46, 71, 84, 91, 95, 97, 98, 100}));
    EXPECT_EQ(env.input.warps.back(), (Point{100, 10}));
    const size_t n = env.input.warps.size();
    mouse.Step();
    keys.ApplyGlide();
    EXPECT_EQ(env.input.warps.size(), n);  // idle: no more moves
}

TEST(Glide, GlideCursorToNeedsTheSwitchAndAnActiveWindow) {
    DisplayScope env;
    CWindow window;
    int mode = SCREEN_WINDOW;
    ScreenPresenter screen(window, mode);
    CKeyManager keys;
    ASSERT_EQ(keys.Init(&window), 1);
    screen.SetKeyManager(&keys);
    env.input.cursor = {5, 5};
    screen.GlideCursorTo({600, 300});
    EXPECT_FALSE(keys.Mouse().IsGliding());
    keys.Mouse().SetGlideSwitch(true);
    env.input.active = false;
    screen.GlideCursorTo({600, 300});
    EXPECT_FALSE(keys.Mouse().IsGliding());
    env.input.active = true;
    // With the thread stopped nothing advances the glide, so it is still under way when checked.
    // No ApplyGlide is called either, so the cursor has not been moved.
    keys.Release();
    screen.GlideCursorTo({600, 300});
    EXPECT_TRUE(keys.Mouse().IsGliding());
    EXPECT_TRUE(env.input.warps.empty());
}

TEST(Glide, TheRealThreadStartsAndStops) {
    DisplayScope env;
    CKeyManager keys;
    ASSERT_EQ(keys.Init(nullptr), 1);
    EXPECT_TRUE(keys.Mouse().IsRunning());
    keys.Release();
    EXPECT_FALSE(keys.Mouse().IsRunning());
}
