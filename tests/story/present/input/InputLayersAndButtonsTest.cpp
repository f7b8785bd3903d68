// Hiding and showing the windows with the layer rebuild, the system buttons of the current
// window and their actions, skip mode, quick load and the result register.
#include <cstring>

#include "central/CentralFlags.h"
#include "story/present/input/InputTestSupport.h"

using namespace input_test;

namespace {

class InputLayersTest : public StoryInputFixture {
protected:
    // Adds a sprite to the list the layer rebuild draws from. A null name leaves the name empty,
    // which marks a free slot.
    GrpImage& AddSprite(const char* name, int layer) {
        seams.sprites.push_back(std::make_unique<GrpImage>());
        GrpImage& g = *seams.sprites.back();
        if (name) std::snprintf(g.name, sizeof g.name, "%s", name);
        g.layer = static_cast<int8_t>(layer);
        return g;
    }
    // The first colour byte of the dot in the middle of the picture, (640, 360), at four bytes a
    // dot.
    static uint8_t Pixel(const VirtualScreen* vs) { return vs->pixels[(360 * 1280 + 640) * 4]; }
    // One single rectangle has to cover the full 1280 x 720; smaller ones that cover it together
    // do not count.
    bool PublishedWhole() const {
        for (auto& p : published)
            if (p.x == 0 && p.y == 0 && p.w == 1280 && p.h == 720) return true;
        return false;
    }
};

TEST_F(InputLayersTest, RightClickTakesWindowsAndSystemSpritesOffAndClickBringsThemBack) {
    AddSprite("bg", 0);
    AddSprite("chara", 0);
    GrpImage& sys = AddSprite("sys", 1);
    AddSprite(nullptr, 1);  // an empty slot is never drawn
    // This marker in the scene layer shows up in the previous and the screen layer only if the
    // rebuild copies the scene on to them.
    g_pvsScene->pixels[(360 * 1280 + 640) * 4] = 0x5A;
    g_WaitState = PND_PPROMPT;

    MsgOnRButtonClick();
    EXPECT_EQ(Window().m_nState, WND_HIDDEN);
    EXPECT_EQ(seams.draws, (std::vector<std::string>{"bg>scene", "chara>scene"}));
    // Hiding sets the top bit of the layer number: 1 becomes 0x81. The number itself is kept, so
    // showing the windows can bring back 1. The field is signed, hence the cast.
    EXPECT_EQ(static_cast<uint8_t>(sys.layer), 0x81);
    EXPECT_EQ(Pixel(g_pvsPrev), 0x5A);
    EXPECT_EQ(Pixel(g_pvsScreen), 0x5A);
    EXPECT_TRUE(PublishedWhole());

    // Both records are emptied so that the checks below see only what the click causes.
    seams.draws.clear();
    published.clear();
    EXPECT_EQ(MsgOnLButtonClick(1), 1);
    EXPECT_EQ(g_WaitState, PND_PPROMPT);  // the click only showed the windows
    EXPECT_EQ(Window().m_nState, WND_SHOWN);
    EXPECT_EQ(sys.layer, 1);
    // The sprites are drawn in list order, first on the scene and then on the previous layer, now
    // with the system sprite among them.
    EXPECT_EQ(seams.draws,
              (std::vector<std::string>{"bg>scene", "chara>scene", "sys>scene", "bg>prev", "chara>prev", "sys>prev"}));
    EXPECT_TRUE(PublishedWhole());

    EXPECT_EQ(MsgOnLButtonClick(1), 1);
    EXPECT_EQ(g_WaitState, PND_NONE);
}

TEST_F(InputLayersTest, RestoreOnlyForThePlayersClick) {
    Window().m_nState = WND_HIDDEN;
    EXPECT_EQ(MsgRestoreHiddenWindows(0), 0);
    EXPECT_EQ(Window().m_nState, WND_HIDDEN);
    EXPECT_EQ(MsgRestoreHiddenWindows(1), 1);
    EXPECT_EQ(Window().m_nState, WND_SHOWN);
    // With the windows already shown there is nothing to restore, and the 0 lets the click go on
    // to its usual work.
    EXPECT_EQ(MsgRestoreHiddenWindows(1), 0);
}

TEST_F(InputLayersTest, RebuildWithWindowsClearsTheTakenOffWord) {
    int& windowsHidden = g_CentralFlags.m_bWindowsHidden;
    windowsHidden = 1;
    Window().m_nState = WND_HIDDEN;
    MsgRebuildLayers(0);  // redraws the window text without rebuilding once more
    EXPECT_EQ(windowsHidden, 0);
    EXPECT_EQ(Window().m_nState, WND_SHOWN);
}

TEST_F(InputLayersTest, BackgroundlessSceneIsFilled) {
    // No sprite is added, so nothing covers the scene. The white stands for an old picture that
    // must not stay behind.
    VS_Clear(g_pvsScene, 0x00FFFFFF);
    MsgRebuildLayers(1);
    EXPECT_EQ(Pixel(g_pvsScene), 0);
    EXPECT_EQ(Pixel(g_pvsScreen), 0);
}

// ---- System buttons.

struct ActionRow {
    // One row: the button's action name, the wait and skip state at the time of the click, then
    // the expected hook calls and skip state.
    const char* action;
    uint32_t wait;
    int skip;
    const char* wantLog;
    int wantSkip;
};

// GoogleTest finds this function by the argument's type and prints the action name for a row
// instead of its raw bytes.
void PrintTo(const ActionRow& r, std::ostream* os) { *os << r.action; }

// Save and load move the cursor to the first choice only while a selection is pending. For
// startskip, state 1 becomes 8 and the voice stops, 8 goes back to 1, and 0 stays 0 without a
// call.
const ActionRow kActions[] = {
    {"savemenu", PND_PPROMPT, 1, "Save", 1},
    {"savemenu", PND_SLCT, 1, "Save,CursorToFirstChoice", 1},
    {"loadmenu", PND_SLCT, 1, "Load,CursorToFirstChoice", 1},
    {"calllog", PND_PPROMPT, 1, "PostWheel(65536)", 1},
    {"startskip", PND_PPROMPT, 1, "StopVoice", 8},
    {"startskip", PND_PPROMPT, 0, "", 0},
    {"startskip", PND_FPROMPT, 8, "", 1},
    {"quicksave", PND_FPROMPT, 1, "Float(7,0)", 1},
    {"quickload", PND_FPROMPT, 1, "LoadSlot(100,1)", 1},
    {"config", PND_FPROMPT, 1, "Float(9,0)", 1},
    {"stigma", PND_FPROMPT, 1, "Float(10,0)", 1},
    {"nosuchaction", PND_FPROMPT, 1, "", 1},
};

class WindowButtonActionTest : public StoryInputFixture, public ::testing::WithParamInterface<ActionRow> {};

TEST_P(WindowButtonActionTest, ReleaseRunsAction) {
    const ActionRow& row = GetParam();
    WindowButton& b = AddSystemButton(row.action);
    CursorOn(b);
    g_WaitState = row.wait;
    g_nSkipState = row.skip;
    // The press only marks the button with 2. The action belongs to the release, which also sets
    // the mark back to 0.
    EXPECT_EQ(MsgWindowButtonHit(1, 1), 1);
    EXPECT_EQ(b.m_nPress, 2);
    EXPECT_EQ(MsgWindowButtonHit(1, 0), 1);
    EXPECT_EQ(b.m_nPress, 0);
    const std::string log = seams.Joined();
    EXPECT_EQ(log, row.wantLog);
    EXPECT_EQ(g_nSkipState, row.wantSkip);
}

INSTANTIATE_TEST_SUITE_P(Actions, WindowButtonActionTest, ::testing::ValuesIn(kActions));

// A save screen that could not run (saving not allowed, the window closed) leaves the cursor
// where it is, during a choice too.
TEST_F(StoryInputFixture, ASaveScreenThatCouldNotRunLeavesTheCursor) {
    WindowButton& b = AddSystemButton("savemenu");
    CursorOn(b);
    g_WaitState = PND_SLCT;
    // With a result of 0 the cursor move that otherwise follows a save during a choice must not
    // appear in the log.
    modes.saveResult = 0;
    EXPECT_EQ(MsgWindowButtonHit(1, 1), 1);
    EXPECT_EQ(MsgWindowButtonHit(1, 0), 1);
    EXPECT_EQ(seams.Joined(), "Save");
}

TEST_F(StoryInputFixture, AutomodeButtonTogglesSetting) {
    WindowButton& b = AddSystemButton("automode");
    CursorOn(b);
    g_bAutoMode = 0;
    // The release alone is enough to run the action; no press has to come before it.
    MsgWindowButtonHit(1, 0);
    EXPECT_EQ(g_bAutoMode, 1);
    MsgWindowButtonHit(1, 0);
    EXPECT_EQ(g_bAutoMode, 0);
}

TEST_F(StoryInputFixture, HitTestSkipsHiddenButtonsAndTakesFirstInOrder) {
    // Three buttons share one place. The first is hidden by cell 3 and passed over, so config wins
    // because it was added before stigma.
    WindowButton& hidden = AddSystemButton("quicksave", 700, 10);
    hidden.m_BtnImage.currentCell = 3;
    WindowButton& second = AddSystemButton("config", 700, 10);
    AddSystemButton("stigma", 700, 10);
    CursorOn(second);
    EXPECT_EQ(MsgWindowButtonHit(0, 0), 1);
    EXPECT_EQ(seams.Joined(), "");  // act 0 only reports
    MsgWindowButtonHit(1, 0);
    EXPECT_EQ(seams.Joined(), "Float(9,0)");
    // The first cell is the hit area: the cell below it is not.
    input.cursor = {kWinX + 705, kWinY + 10 + 20};
    EXPECT_EQ(MsgWindowButtonHit(0, 0), 0);
    // When the input reports no active cursor there is no hit, even though the cursor stands on a
    // button again.
    input.active = false;
    CursorOn(second);
    EXPECT_EQ(MsgWindowButtonHit(0, 0), 0);
}

TEST_F(StoryInputFixture, QuickLoad) {
    seams.loadEnabled = false;
    EXPECT_EQ(MsgQuickLoad(), 0);
    EXPECT_EQ(seams.Joined(), "");
    seams.loadEnabled = true;
    seams.loadResult = 1;
    EXPECT_EQ(MsgQuickLoad(), 1);
    // Only a load result of 1 is followed by the report of 101. A result of -1 also returns 1 but
    // reports nothing, and 0 returns 0.
    EXPECT_EQ(seams.Joined(), "LoadSlot(100,1),SaveModeResult(101)");
    seams.log.clear();
    seams.loadResult = -1;
    EXPECT_EQ(MsgQuickLoad(), 1);
    seams.loadResult = 0;
    EXPECT_EQ(MsgQuickLoad(), 0);
    EXPECT_EQ(seams.Joined(), "LoadSlot(100,1),LoadSlot(100,1)");
}

TEST_F(StoryInputFixture, SkipModeTogglesAndRespectsHiddenWindows) {
    g_WaitState = PND_PPROMPT;
    ToggleSkip();
    EXPECT_EQ(g_nSkipState, SKIP_MODE);
    EXPECT_EQ(g_WaitState, PND_NONE);  // the paragraph wait was skipped
    ToggleSkip();
    EXPECT_EQ(g_nSkipState, SKIP_NORMAL);
    g_WaitState = PND_FPROMPT;
    // Neither a hidden window nor, further down, an open backlog lets skip mode begin.
    Window().m_nState = WND_HIDDEN;
    ToggleSkip();
    EXPECT_EQ(g_nSkipState, SKIP_NORMAL);
    g_WaitState = PND_BACKLOG;
    Window().m_nState = WND_SHOWN;
    ToggleSkip();
    EXPECT_EQ(g_nSkipState, SKIP_NORMAL);
}

TEST_F(StoryInputFixture, SkipAdvanceEndsSoundEffectWait) {
    // The flag makes the pending wait one for a sound effect, so skipping has to stop that sound
    // as well as the voice.
    seams.seWaiting = true;
    g_WaitState = PND_WAIT;
    MsgSkipAdvance();
    EXPECT_EQ(g_WaitState, PND_NONE);
    EXPECT_EQ(seams.Joined(), "StopVoice,StopSe0");
}

TEST_F(StoryInputFixture, VoiceStopsOnClickWhenSet) {
    g_WaitState = PND_PPROMPT;
    g_bVoiceStopOnClick = 1;
    MsgOnLButtonClick(1);
    EXPECT_EQ(seams.Joined(), "StopVoice");
}

// The click of a page wait shows the emptied window at once: the script may play a sound and
// wait a while before the next page is typed.
TEST_F(StoryInputFixture, APageClickShowsTheEmptiedWindowAtOnce) {
    g_WaitState = PND_FPROMPT;
    // Scene and screen get different colours, so they can match inside the window only if the
    // click copied the scene over the old text.
    VS_Clear(g_pvsScene, 0x204060);
    VS_Clear(g_pvsScreen, 0xFFFFFF);  // the old page's text
    published.clear();
    MsgOnLButtonClick(1);
    EXPECT_EQ(g_WaitState, PND_NONE);
    const size_t at = (static_cast<size_t>(kWinY + 30) * 1280 + kWinX + 30) * 4;
    // Three bytes are compared, the colours alone, so the fourth byte of the dot may differ.
    EXPECT_EQ(std::memcmp(g_pvsScreen->pixels + at, g_pvsScene->pixels + at, 3), 0) << "the old text is gone";
    bool windowShown = false;
    for (const Published& p : published)
        windowShown = windowShown || (p.x <= kWinX && p.y <= kWinY && p.x + p.w >= kWinX + 800 && p.y + p.h >= kWinY + 200);
    EXPECT_TRUE(windowShown) << "the window's rectangle is published";
}

TEST_F(StoryInputFixture, ResultRegisterIsRetypedToInteger) {
    // The result goes to the first variable in the list, whatever its name. It starts as text here
    // to show the change of type, and the second one must keep its 5.
    g_ScriptRoot.m_pVars.AddString("reg", "text");
    g_ScriptRoot.m_pVars.AddInt("other", 5);
    ScriptSetResultInt(42);
    ScriptNode* reg = g_ScriptRoot.m_pVars.Head();
    EXPECT_EQ(reg->m_cType, ST_INT);
    EXPECT_EQ(reg->GetInt(), 42);
    ScriptSetResultInt(-1);
    EXPECT_EQ(reg->GetInt(), -1);
    EXPECT_EQ(g_ScriptRoot.m_pVars.Find("other")->GetInt(), 5);
    g_ScriptRoot.m_pVars.FreeAll();
    ScriptSetResultInt(1);  // no register: nothing happens
}

}  // namespace
