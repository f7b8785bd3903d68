// The screens' common loop on the fake clock: when a turn rests and for how long.
#include <gtest/gtest.h>

#include <functional>

#include "modes/ModeTestSupport.h"
#include "platform/MenuBar.h"
#include "platform/Msg.h"
#include "savedata/Settings.h"
#include "sound/SoundGlobals.h"

using namespace testing_support;
using platform::SCREEN_FULL_CENTERED;
using platform::SCREEN_FULL_SCALED;
using platform::SCREEN_WINDOW;

namespace {

// A screen that runs two turns of the main loop; its first Frame sets up what the case needs.
class ProbeMode final : public IProgMode {
public:
    void Init() override {
        m_bRunning = 1;
        m_nResult = 0;
    }
    void Frame() override {
        if (turns++ == 0 && first) first();
        if (turns == 2) m_bRunning = 0;
    }
    uint32_t IdleRestMs() override { return rest; }

    uint32_t rest = platform::kIdleRestMs;
    int turns = 0;
    std::function<void()> first;
};

class ProgModeTest : public ::testing::Test, protected ModeFixture {
protected:
    void SetUp() override { ResetSettings(); }
    void TearDown() override {
        for (int& s : g_anFadeState) s = 0;
        ResetSettings();
    }
    void Attach(ProbeMode& mode) {
        mode.SetContext(Context());
        input.Start();
        ASSERT_TRUE(mode.Attach(SurfaceDescOf(screen), &window, &keys, &window.Hooks()));
    }
};

// The sleep after the first turn: a quiet turn rests for what the screen answers (at most
// 15 ms); a message, a routed key or something timed keeps the pump's 1 ms.
TEST_F(ProgModeTest, AQuietTurnRestsUnlessSomethingGoesOn) {
    const struct {
        const char* name;
        uint32_t rest;
        std::function<void()> setUp;
        uint32_t slept;
    } cases[] = {
        {"quiet", platform::kIdleRestMs, nullptr, 15},
        {"the screen's next step is near", 6, nullptr, 6},
        {"the screen answers more than the longest rest", 40, nullptr, 15},
        {"the screen animates", 0, nullptr, 1},
        {"a message came", platform::kIdleRestMs, [this] { window.PostMessage(platform::WM_MOUSEMOVE); }, 1},
        {"a key is routed", platform::kIdleRestMs,
         [this] { input.HoldKeyAt(input.Now(), platform::DIK_UP, 500); }, 1},
        {"a sound fade runs", platform::kIdleRestMs,
         [] {
             g_bSoundFades = 1;
             g_anFadeState[SOUND_CH_BGM] = 1;
             g_anFadeTime[SOUND_CH_BGM] = 10000;
             g_anFadeStart[SOUND_CH_BGM] = platform::Clock().NowMs();
         },
         1},
    };
    for (const auto& c : cases) {
        ProbeMode mode;
        mode.rest = c.rest;
        mode.first = c.setUp;
        Attach(mode);
        scope.clock.Sleeps().clear();
        mode.Run();
        mode.Detach();
        input.Reset();
        for (int& s : g_anFadeState) s = 0;
        ASSERT_GE(scope.clock.Sleeps().size(), 2u) << c.name;
        EXPECT_EQ(scope.clock.Sleeps()[1], c.slept) << c.name;
    }
}

// A timed wait rests up to its end and no further.
TEST_F(ProgModeTest, ATimedWaitNeverRestsPastItsEnd) {
    const struct {
        int dueIn;
        uint32_t slept;
    } cases[] = {{7, 7}, {15, 15}, {40, 15}, {0, 1}, {-5, 1}};
    for (const auto& c : cases) {
        ProbeMode mode;
        Attach(mode);
        mode.Pump();
        scope.clock.Sleeps().clear();
        const uint32_t now = platform::Clock().NowMs();
        mode.PumpUntil(now + static_cast<uint32_t>(c.dueIn));
        mode.Detach();
        ASSERT_EQ(scope.clock.Sleeps().size(), 1u);
        EXPECT_EQ(scope.clock.Sleeps()[0], c.slept) << "due in " << c.dueIn;
    }
}

// While a screen runs, its pump lets the menu bar of the full-screen modes follow the cursor:
// attached with the cursor at the top edge, detached below it; the window keeps its menu.
TEST_F(ProgModeTest, ThePumpLetsTheFullScreenMenuBarFollowTheCursor) {
    const int edge = platform::kMenuBarHeight / 2;
    const struct {
        int screenMode;
        bool menuBefore;
        int cursorY;
        bool menuAfter;
    } cases[] = {
        {SCREEN_FULL_SCALED, false, 0, true},
        {SCREEN_FULL_SCALED, false, edge, true},
        {SCREEN_FULL_SCALED, true, edge + 1, false},
        {SCREEN_FULL_SCALED, true, 400, false},
        {SCREEN_FULL_CENTERED, false, 3, true},
        {SCREEN_FULL_CENTERED, true, 600, false},
        {SCREEN_WINDOW, true, 400, true},
        {SCREEN_WINDOW, false, 0, false},
    };
    for (const auto& c : cases) {
        g_nScreenMode = c.screenMode;
        window.SetMenu(c.menuBefore);
        input.cursor = {640, c.cursorY};
        ProbeMode mode;
        bool seen = c.menuBefore;
        mode.first = [&] { seen = window.HasMenu(); };
        Attach(mode);
        mode.Run();
        mode.Detach();
        EXPECT_EQ(seen, c.menuAfter) << "mode " << c.screenMode << ", cursor at y " << c.cursorY;
    }
}

}  // namespace
