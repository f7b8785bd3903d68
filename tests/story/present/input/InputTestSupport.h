// Shared fixture of the story-screen input and display tests: fake services and input, the
// four screens, one message window, recording seams for the subsystems behind the input.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "central/AppSeams.h"
#include "graphics/UpdateRectHook.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/GrpImage.h"
#include "graphics/engine/ScriptButtons.h"
#include "platform/Services.h"
#include "savedata/Settings.h"
#include "story/present/input/Hover.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/input/MsgInput.h"
#include "story/present/input/MsgInputInstall.h"
#include "story/present/input/MsgInputSeams.h"
#include "story/present/text/TextState.h"
#include "story/present/text/Typewriter.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptTables.h"
#include "story/script/ScriptTick.h"
#include "story/script/StorySeams.h"
#include "story/script/WaitState.h"
#include "support/PresentScope.h"
#include "support/FakeCentral.h"
#include "support/FakeInput.h"
#include "support/FakeMsgSeams.h"
#include "support/ServicesScope.h"

namespace input_test {

// A picture of w x h pixels in `rows` stacked cells, opaque format 32.
inline void MakePicture(GrpImage& g, int w, int h, int rows, const char* name = "pic") {
    // The height covers all the stacked cells together: 40 x 60 in 3 rows makes cells of 40 x 20.
    // Callers that think in cells have to multiply first.
    g.width = static_cast<int16_t>(w);
    g.height = static_cast<int16_t>(h);
    g.cellRowsMinus1 = static_cast<int8_t>(rows - 1);
    g.format = 32;
    // Four bytes a pixel, the alpha byte included, so that no point of the picture is transparent.
    // The cast comes first to make the product a size_t rather than an int.
    g.pixels.assign(static_cast<size_t>(w) * h * 4, 0xFF);
    std::snprintf(g.name, sizeof g.name, "%s", name);
}

// A script button of w x h pixels a cell at (x, y), named, in state 0.
inline ScriptButton& AddScriptButton(const char* name, int x, int y, int w = 60, int h = 30) {
    // The object lives on the heap, so the returned reference stays good when a later call makes
    // the vector grow.
    g_apScriptButton.push_back(std::make_unique<ScriptButton>());
    ScriptButton& b = *g_apScriptButton.back();
    // Here h is the height of one cell, unlike in MakePicture: the default 30 gives a picture 90
    // pixels high. A null name is stored as an empty one.
    MakePicture(b.image, w, h * 3, 3, name ? name : "");
    b.image.x = static_cast<int16_t>(x);
    b.image.y = static_cast<int16_t>(y);
    return b;
}

// Records every action the input asks of the other subsystems (queries are not recorded).
class RecordingSeams final : public IStoryInputSeams {
public:
    std::vector<std::string> log;
    // Kept apart from the log so that drawing does not disturb the sequence of requests a test
    // expects.
    std::vector<std::string> draws;  // "name>screen" of every sprite drawn
    std::vector<std::unique_ptr<GrpImage>> sprites;
    // A flat list, four numbers to a choice. Eight numbers make two choices; an incomplete group
    // at the end is not counted.
    std::vector<int> choiceRects;  // x, y, w, h per choice, relative to the window
    int highlight = -1;
    int loadResult = 0;
    bool loadEnabled = true;
    bool seWaiting = false;
    bool effectChanged = false;

    void Log(std::string s) { log.push_back(std::move(s)); }
    // Entries may hold commas themselves, as in "Highlight(-1,0),Cursor(114,545)", so compare the
    // whole string and do not split it.
    std::string Joined() const {
        std::string s;
        for (auto& e : log) s += (s.empty() ? "" : ",") + e;
        return s;
    }

    int ChoiceCount() override { return static_cast<int>(choiceRects.size() / 4); }
    int ChoiceHighlight() override { return highlight; }
    // An index out of range gives false and leaves r untouched. The numbers stay relative to the
    // window; SetChoiceHighlight is the one that converts to screen coordinates.
    bool ChoiceRect(int i, int r[4]) override {
        if (i < 0 || i >= ChoiceCount()) return false;
        for (int k = 0; k < 4; ++k) r[k] = choiceRects[static_cast<size_t>(i * 4 + k)];
        return true;
    }
    // Remembers the new highlight, so the next arrow key starts from it, and returns the choice's
    // screen rectangle with inclusive corners. With the window at (100, 500), choice 0 at (10, 20)
    // of 200 x 30 gives 110, 520, 309, 549; the expected cursor (114, 545) lies 4 pixels inside
    // its lower left corner. With n at -1 out is left alone. Otherwise n must be below
    // ChoiceCount(), and a current window is needed when out is given.
    void SetChoiceHighlight(int o, int n, int* out) override {
        Log("Highlight(" + std::to_string(o) + "," + std::to_string(n) + ")");
        highlight = n;
        if (out && n >= 0) {
            const MessageWindow* w = MsgCurrentWindow();
            const int* r = &choiceRects[static_cast<size_t>(n * 4)];
            out[0] = w->m_nX + r[0];
            out[1] = w->m_nY + r[1];
            out[2] = out[0] + r[2] - 1;
            out[3] = out[1] + r[3] - 1;
        }
    }
    void ChoiceClick() override { Log("ChoiceClick"); }
    void PlaceCursorOnFirstChoice() override { Log("CursorToFirstChoice"); }
    // With 0 as the answer the click goes on to the replay request, which is why BacklogClick
    // expects both entries.
    int BacklogButtonClick(int press) override {
        Log("BacklogButton(" + std::to_string(press) + ")");
        return 0;
    }
    void BacklogReplayVoiceAtCursor() override { Log("BacklogReplay"); }
    void BacklogLeave() override { Log("BacklogLeave"); }
    void BacklogOpenPage(bool last) override { Log(last ? "BacklogLast" : "BacklogFirst"); }
    void BacklogHover() override { Log("BacklogHover"); }
    void OnWheel(platform::WPARAM w) override { Log("Wheel(" + std::to_string(w) + ")"); }
    int SpriteCount() override { return static_cast<int>(sprites.size()); }
    GrpImage* Sprite(int i) override { return sprites[static_cast<size_t>(i)].get(); }
    void DrawSprite(GrpImage& g, VirtualScreen* dst) override {
        // The pointers are compared at the time of the draw, so a test that swaps the screens sees
        // the role the target had then. Other targets, g_pvsNext among them, show as "?".
        const char* where = dst == g_pvsScene ? "scene" : dst == g_pvsPrev ? "prev" : dst == g_pvsScreen ? "screen" : "?";
        draws.push_back(std::string(g.Name()) + ">" + where);
    }
    // The message windows' effect requests arrive here as well, through the hook set in SetUp, so
    // both sources share one order.
    void EffectSet(int id, int target) override {
        Log("EffectSet(" + std::to_string(id) + "," + std::to_string(target) + ")");
    }
    // A tick is polled rather than requested, so it is not logged; the test sets the answer
    // through effectChanged.
    bool EffectFrameTick() override { return effectChanged; }
    void StopVoice() override { Log("StopVoice"); }
    bool SeSlot0Waiting() override { return seWaiting; }
    void StopSeSlot0() override { Log("StopSe0"); }
    void FadeTick() override {}
    void StopAvi() override { Log("StopAvi"); }
    int LoadSlot(int slot, int confirm) override {
        Log("LoadSlot(" + std::to_string(slot) + "," + std::to_string(confirm) + ")");
        return loadResult;
    }
    void SetSaveModeResult(int r) override { Log("SaveModeResult(" + std::to_string(r) + ")"); }
    void PostWheel(platform::WPARAM w) override { Log("PostWheel(" + std::to_string(w) + ")"); }
    void MoveCursor(int x, int y) override { Log("Cursor(" + std::to_string(x) + "," + std::to_string(y) + ")"); }
    void PresentWhole() override { Log("Present"); }
    bool LoadEnabled() override { return loadEnabled; }
};

class RecordingModes final : public IModeRunners {
public:
    // Calls go into the seams' log, so that the order of both shows.
    explicit RecordingModes(std::vector<std::string>& log) : log(log) {}
    // A reference, not a copy: the log's owner has to outlive this object.
    std::vector<std::string>& log;
    // The runners' results: 1 the screen ran (and was left), 0 it could not run.
    int saveResult = 1, loadResult = 0;
    int RunSaveMode() override {
        log.push_back("Save");
        return saveResult;
    }
    int RunLoadMode() override {
        log.push_back("Load");
        return loadResult;
    }
    void RunFloat(int action, int arg) override {
        log.push_back("Float(" + std::to_string(action) + "," + std::to_string(arg) + ")");
    }
};

// The message window of the fixture: at (100, 500), 800 x 200.
inline constexpr int kWinX = 100, kWinY = 500;

class StoryInputFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Reads the current services and replaces just the input, which keeps the fakes that
        // ServicesScope put in place. The story seams below are changed in the same way.
        platform::Services s = platform::GetServices();
        s.input = &input;
        platform::SetServices(s);
        g_pvsNext = VS_Create();
        g_pvsScene = VS_Create();
        g_pvsPrev = VS_Create();
        g_pvsScreen = VS_Create();
        g_pCurrentVS = g_pvsScreen;
        SetUpdateRectHandler([this](int x, int y, int w, int h, int, int) { published.push_back({x, y, w, h}); });
        g_bVoiceStopOnClick = 0;
        g_bAntiAlias = 0;
        // The seams hold pointers to members of this fixture, so they are valid only as long as
        // the test object lives.
        SetStoryInputSeams(&seams);
        AppSeams app;
        app.story = &StoryScreenHandlers();
        app.modes = &modes;
        SetAppSeams(app);
        StorySeams story = GetStorySeams();
        story.input = &StoryAutoAdvanceSeam();
        SetStorySeams(story);
        // The windows reach the input itself; effects go to the story input's fake.
        msgSeams.effects.effectSet = [this](int id, int target) { seams.EffectSet(id, target); };
        MsgSeams installed = msgSeams.Seams();
        installed.input = &StoryInputMsgSeam();
        SetMsgSeams(installed);
        // The window has to be created before Window() is used, since that dereferences slot 0
        // without a check.
        MsgCreateWindows(1);
        MessageWindow& w = Window();
        w.m_nX = kWinX;
        w.m_nY = kWinY;
        w.m_nWidth = 800;
        w.m_nHeight = 200;
        w.m_nOriginX = w.m_nCursorX = 20;
        w.m_nOriginY = w.m_nCursorY = 20;
        w.m_nColumns = 30;
        w.m_nLines = 4;
        w.m_nState = WND_SHOWN;
        // Outside the window at (100, 500), so nothing is under the cursor until a test moves it.
        input.cursor = {5, 5};
    }
    // Runs before the members are destroyed, derived fixtures' members included, so the story and
    // message seams no longer point to them when they go.
    void TearDown() override {
        ResetStorySeams();
        ResetMsgSeams();
    }
    MessageWindow& Window() { return *g_apMsgWindow[0]; }
    // A system button with that action at (bx, by) of the window, 40 x 20 a cell.
    WindowButton& AddSystemButton(const char* action, int bx = 700, int by = 10) {
        WindowButton& b = Window().AppendButton();
        MakePicture(b.m_BtnImage, 40, 60, 3, "btn");
        b.m_BtnImage.x = static_cast<int16_t>(bx);
        b.m_BtnImage.y = static_cast<int16_t>(by);
        std::snprintf(b.m_szAction, sizeof b.m_szAction, "%s", action);
        return b;
    }
    // Adds the window's position, as hit tests take screen coordinates: a button at (700, 10) puts
    // the cursor at (810, 520), inside its first cell.
    void CursorOn(const WindowButton& b) {
        input.cursor = {kWinX + b.m_BtnImage.x + 10, kWinY + b.m_BtnImage.y + 10};
    }

    struct Published {
        int x, y, w, h;
    };
    // Members are built in this order and destroyed in reverse, so the services are there before
    // the other fakes and go last.
    testing_support::ServicesScope services;
    testing_support::CentralScope central;
    testing_support::FakeInput input;
    testing_support::PresentScope engine;
    RecordingSeams seams;
    testing_support::FakeMsgSeams msgSeams;
    // Must stay below seams, whose log it refers to.
    RecordingModes modes{seams.log};
    std::vector<Published> published;
};

}  // namespace input_test
