// The save and load screens' runners on the demo game, at the story's first choice with the
// cursor glide on: each screen is opened the two ways a player opens it (the Z and X keys, the
// window's SAVE and LOAD buttons) and left each way it can end (the window closed, cancel, a
// completed save or load of slot 0, a load of the quick save); the table gives the screen's
// result, the runner's result and whether the caller puts the cursor back on the first choice
// (a completed load leaves the cursor to the loaded story).
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DemoGameTest.h"
#include "app/AppBase.h"
#include "app/IxaBase.h"
#include "central/AppSeams.h"
#include "story/present/choice/ChoiceTable.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgSeams.h"
#include "support/FakeTextInput.h"

using platform::Point;

namespace {

// The central object's runners, with the save and load runners' results and the moment they
// returned noted on the way.
class NotingRunners final : public IModeRunners {
public:
    NotingRunners(IModeRunners& inner, platform::IClock& clock) : m_inner(inner), m_clock(clock) {}
    void RunBlandLogo() override { m_inner.RunBlandLogo(); }
    int RunMsgMode(int kind) override { return m_inner.RunMsgMode(kind); }
    int RunSaveMode() override { return Note(m_inner.RunSaveMode()); }
    int RunLoadMode() override { return Note(m_inner.RunLoadMode()); }
    void RunFloat(int action, int arg) override { m_inner.RunFloat(action, arg); }
    int RunMovieMode(std::string_view path, int x, int y) override { return m_inner.RunMovieMode(path, x, y); }
    bool ConfigModeRunning() override { return m_inner.ConfigModeRunning(); }
    std::optional<int> last;
    uint32_t returnedAt = 0;

private:
    int Note(int result) {
        last = result;
        returnedAt = m_clock.NowMs();
        return result;
    }
    IModeRunners& m_inner;
    platform::IClock& m_clock;
};

// The story's frame services, with every glide of the cursor the story asks for noted.
class NotingFrame final : public IMsgFrame {
public:
    NotingFrame(IMsgFrame* inner, platform::IClock& clock) : m_inner(inner), m_clock(clock) {}
    bool PumpMessage() override { return m_inner ? m_inner->PumpMessage() : IMsgFrame::PumpMessage(); }
    bool CtrlHeld() override { return m_inner ? m_inner->CtrlHeld() : IMsgFrame::CtrlHeld(); }
    bool BreakStep() override { return m_inner ? m_inner->BreakStep() : IMsgFrame::BreakStep(); }
    void PresentScaled() override { m_inner ? m_inner->PresentScaled() : IMsgFrame::PresentScaled(); }
    void GlideCursorTo(int x, int y) override {
        glides.push_back({m_clock.NowMs(), {x, y}});
        m_inner ? m_inner->GlideCursorTo(x, y) : IMsgFrame::GlideCursorTo(x, y);
    }
    void PostWheel(uint32_t wParam) override { m_inner ? m_inner->PostWheel(wParam) : IMsgFrame::PostWheel(wParam); }
    void SetMenuLock(bool locked) override { m_inner ? m_inner->SetMenuLock(locked) : IMsgFrame::SetMenuLock(locked); }
    struct Glide {
        uint32_t at;
        Point to;  // picture coordinates
    };
    std::vector<Glide> glides;

private:
    IMsgFrame* m_inner;
    platform::IClock& m_clock;
};

class SaveLoadRunners : public testing_support::DemoGameTest {
protected:
    void SetUp() override {
        OpenDemoGame("runners", [this](platform::Services& s) { s.textInput = &text; });
        if (HasFatalFailure()) return;
        ASSERT_EQ(g_App.Init(), 1);
        ASSERT_TRUE(UntilPlayer());
        ASSERT_EQ(g_WaitState, PND_SLCT) << "the title's menu";
        PointAt({520, 412});  // はじめから
        Click();
        while (!Quit() && !(File() == "STORY" && g_WaitState == PND_SLCT)) {
            ASSERT_TRUE(UntilPlayer());
            if (g_WaitState != PND_SLCT) Click();
        }
        ASSERT_EQ(g_WaitState, PND_SLCT) << "the story's first choice";
        WaitForTheGlide();
        g_bCursorGlide = 1;
        g_App.KeyManager()->Mouse().SetGlideSwitch(true);
        saved = {&SeamStoryScreen(), &SeamModes()};
        noting.emplace(*saved.modes, scope.clock);
        SetAppSeams({saved.story, &*noting});
        savedMsg = GetMsgSeams();
        frame.emplace(savedMsg.frame, scope.clock);
        MsgSeams withFrame = savedMsg;
        withFrame.frame = &*frame;
        SetMsgSeams(withFrame);
    }
    void TearDown() override {
        if (noting) SetAppSeams(saved);
        if (frame) SetMsgSeams(savedMsg);
        DemoGameTest::TearDown();
    }
    // The runner's caller glided the cursor onto the first choice as soon as the runner
    // returned (a loaded story's own glide comes after the load's fade).
    bool CallerPutTheCursorBack() {
        const MessageWindow& w = *g_apMsgWindow[static_cast<size_t>(g_nCurrentWindow)];
        const Choice& c = g_aChoice[0];
        const Point first{w.m_nX + c.m_nX + 4, w.m_nY + c.m_nY + c.m_nHeight - 5};
        for (const NotingFrame::Glide& g : frame->glides)
            if (g.at == noting->returnedAt && g.to == first) return true;
        return false;
    }
    CSaveMode& Screen() { return Ixa()->m_SaveMode; }
    // Until the screen's runner has returned and the story waits again (a load's fade done).
    void UntilTheChoiceAgain() {
        for (int i = 0; i < 4000 && !Quit() && (!noting->last || g_WaitState != PND_SLCT || input.Holding()); ++i) Turn();
        WaitForTheGlide();
        // The glide's last step reaches the cursor with the next reads.
        Turns(2);
    }

    testing_support::FakeTextInput text;
    AppSeams saved;
    std::optional<NotingRunners> noting;
    MsgSeams savedMsg;
    std::optional<NotingFrame> frame;
};

TEST_F(SaveLoadRunners, ACancelledScreenCountsAsRunAndTheCursorGoesBackToTheFirstChoice) {
    enum class End { Closed, Cancel, SlotZero, QuickSave };
    struct Case {
        const char* name;
        bool load;
        bool byKey;  // Z or X; else the window's button
        End end;
        int screenResult, runnerResult;
        bool cursorOnChoice;
    };
    // The save screen never ends with 101 (only a quick save leaves that, and the screen starts
    // each run at 0), so its table has no such row.
    const Case cases[] = {
        {"save by Z, window closed", false, true, End::Closed, -1, 0, false},
        {"save by Z, cancelled", false, true, End::Cancel, 0, 1, true},
        {"save by Z, slot 0 saved", false, true, End::SlotZero, 1, 1, true},
        {"save by button, window closed", false, false, End::Closed, -1, 0, false},
        {"save by button, cancelled", false, false, End::Cancel, 0, 1, true},
        {"save by button, slot 0 saved", false, false, End::SlotZero, 1, 1, true},
        {"load by X, window closed", true, true, End::Closed, -1, 0, true},
        {"load by X, cancelled", true, true, End::Cancel, 0, 1, true},
        {"load by X, slot 0 loaded", true, true, End::SlotZero, 1, 1, false},
        {"load by X, quick save loaded", true, true, End::QuickSave, 101, 1, false},
        {"load by button, window closed", true, false, End::Closed, -1, 0, true},
        {"load by button, cancelled", true, false, End::Cancel, 0, 1, true},
        {"load by button, slot 0 loaded", true, false, End::SlotZero, 1, 1, false},
        {"load by button, quick save loaded", true, false, End::QuickSave, 101, 1, false},
    };
    Ixa()->QuickSave();
    ASSERT_TRUE(platform::FileSystem().IsFile(SlotFilePath(kQuickSaveSlot)));
    const Point row0{944, 96 + 28}, quickRow{320, 536 + 28}, yes{576, 410};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(g_WaitState, PND_SLCT);
        noting->last.reset();
        frame->glides.clear();
        const Point away = g_App.VirtualToClient({1000, 300});
        input.SetCursorPos(away);
        if (c.end == End::Closed) {
            // The screen cannot run: it was closed (its close request stands, as a WM_CLOSE leaves
            // it), so it answers -1 at once; the runner hands the close on to the program's
            // close question, which the player answers with the right button.
            Screen().m_bCloseRequested = 1;
            Screen().m_nResult = -1;
            PlayActs({{[&] { return Ixa()->m_bMsgBoxOpen != 0 && StillFor(200); }, [&] { input.HoldButton(1, kHoldMs); }}});
        } else if (c.end == End::Cancel) {
            PlayActs({{[&] { return Screen().m_bRunning != 0 && StillFor(200); }, [&] { input.HoldButton(1, kHoldMs); }}});
        } else {
            const Point row = c.end == End::QuickSave ? quickRow : row0;
            PlayActs({
                {[&] { return Screen().m_bRunning != 0; }, [&, row] { PointAt(row); }},
                {[&] { return Screen().Hovered() != kNoButton; }, [&] { input.HoldButton(0, kHoldMs); }},
                {[] { return true; }, [&] { PointAt(yes); }},
                {[] { return true; }, [&] { input.HoldButton(0, kHoldMs); }},
                // A save leaves the screen open: the right button leaves it.
                {[&] { return !c.load && Screen().m_bRunning && !Screen().CommentShown(); },
                 [&] { input.HoldButton(1, kHoldMs); }},
            });
        }
        // A screen the acts did not end within a minute of play is left, so the table goes on.
        uint32_t opened = scope.clock.NowMs();
        auto acts = input.watcher;
        input.watcher = [&, acts] {
            // The cursor's glide (to a dialog's yes) runs in real time: the player waits for it.
            if (Gliding()) usleep(1000);
            acts();
            if (platform::ElapsedMs(scope.clock.NowMs(), opened) < 60000 || input.Holding()) return;
            ADD_FAILURE() << "the screen did not end";
            opened = scope.clock.NowMs() - 58000;
            input.HoldButton(1, kHoldMs);
        };
        if (c.byKey) Press(c.load ? platform::DIK_X : platform::DIK_Z);
        else ClickWindowButton(c.load ? "loadmenu" : "savemenu");
        UntilTheChoiceAgain();
        input.watcher = nullptr;
        ASSERT_TRUE(noting->last.has_value()) << "the runner ran";
        EXPECT_EQ(Screen().m_nResult, c.screenResult);
        EXPECT_EQ(*noting->last, c.runnerResult);
        EXPECT_FALSE(Quit()) << "the close question was answered no";
        EXPECT_EQ(CallerPutTheCursorBack(), c.cursorOnChoice);
    }
}

}  // namespace
