// What a player sees of the demo game's story and menus, played headless through the whole
// program (the fake display, clock, player and fonts): pages that come up while the button is
// held after a transition, paragraph waits at every text speed, the title's menu after the quit
// question, Ctrl let go inside the heroine screen, and the backlog of a new story.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DemoGameTest.h"
#include "app/AppBase.h"
#include "app/IxaBase.h"
#include "graphics/engine/ScriptButtons.h"
#include "graphics/VirtualScreen.h"
#include "modes/stigma/StigmaMode.h"
#include "platform/Input.h"
#include "platform/Msg.h"
#include "platform/Window.h"
#include "savedata/Settings.h"
#include "story/present/backlog/BacklogRecord.h"
#include "story/present/choice/ChoiceTable.h"
#include "story/present/choice/Choices.h"
#include "story/present/sprite/EffectQueue.h"
#include "story/present/text/TextState.h"
#include "story/present/window/MessageWindow.h"
#include "story/script/ScriptContext.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptTables.h"
#include "story/script/WaitState.h"
#include "support/EngineStateScope.h"

namespace {

using testing_support::Sj;

class DemoLook : public testing_support::DemoGameTest {
protected:
    void SetUp() override {
        OpenDemoGame("demolook");
        if (HasFatalFailure()) return;
        ASSERT_EQ(g_App.Init(), 1);
        ASSERT_TRUE(UntilPlayer());
        ASSERT_EQ(File(), "TITLE");
        ASSERT_EQ(g_WaitState, PND_SLCT) << "the title's menu";
    }
    std::string Page() { return std::string(PageText()); }
    int Line() { return g_ScriptRoot.m_nLine; }
    // The story from the title's はじめから to its first choice, choosing `pick` there.
    void ToTheFirstChoiceAndTake(int pick) {
        ChooseByMouse(0);
        while (!Quit() && g_WaitState != PND_SLCT) {
            ASSERT_TRUE(UntilPlayer());
            if (g_WaitState != PND_SLCT) Click();
        }
        ASSERT_EQ(File(), "STORY");
        ChooseByMouse(pick);
    }
    void ChooseByMouse(int index) {
        PointAtChoice(index);
        Click();
        ASSERT_EQ(g_nChoiceCount, 0) << "the click took the choice";
    }

    // Pixels of a choice's row light enough to be its text: on the presented picture, or on the
    // composed one (what the window shows after any repaint).
    int ChoiceInk(int index, bool composed = false) {
        int r[4];
        ChoiceScreenRect(*g_apMsgWindow[static_cast<size_t>(g_nCurrentWindow)], index, r);
        int ink = 0;
        const uint8_t* p = composed ? g_pvsScreen->pixels : scope.display.Presented().data();
        for (int y = r[1]; y <= r[3]; ++y)
            for (int x = r[0]; x <= r[2]; ++x) {
                const uint8_t* px = &p[(static_cast<size_t>(y) * 1280 + x) * 4];
                if (px[0] > 150 && px[1] > 150 && px[2] > 150) ++ink;
            }
        return ink;
    }

    // The game from the start again, at the title's menu.
    void Restart() {
        input.watcher = nullptr;
        g_App.Term();
        ASSERT_EQ(g_App.Init(), 1);
        ASSERT_TRUE(UntilPlayer());
        ASSERT_EQ(g_WaitState, PND_SLCT);
    }
    // The screens the story opens by itself are closed as a player closes them: the heroine
    // screen once its changes have played, the movie at once (the right button, each time).
    void CloseTheStorysScreens() {
        auto asked = std::make_shared<bool>(false);
        input.watcher = [this, asked] {
            const CStigmaMode& heroine = Ixa()->m_StigmaMode;
            const bool running = heroine.m_bRunning || Ixa()->m_MovieMode.m_bRunning;
            if (!running) *asked = false;
            if (!running || *asked || input.Holding()) return;
            const bool heroineDone = heroine.m_nFrameState == 1 && heroine.m_nTimeline >= kStigmaTimelineDone;
            if (heroine.m_bRunning && !heroineDone) return;
            *asked = true;
            input.HoldButton(1, kHoldMs);
        };
    }
    // Page by page (the first branch of each choice) until the story waits where `here` says.
    void PlayUntil(const std::function<bool()>& here) {
        CloseTheStorysScreens();
        for (int pages = 0; pages < 200 && !Quit(); ++pages) {
            ASSERT_TRUE(UntilPlayer());
            if (here()) return;
            if (g_WaitState == PND_SLCT) {
                ChooseByMouse(0);
            } else if (g_WaitState == PND_BUTTON) {
                // The telescope's first button.
                ASSERT_FALSE(g_apScriptButton.empty());
                const GrpImage& b = g_apScriptButton[0]->image;
                PointAt({b.x + b.width / 2, b.y + b.height / 6});
                Turns(4);
                Click();
                PointAt({640, 300});
            } else {
                Click();
            }
        }
        FAIL() << "not reached; at " << File() << " line " << Line();
    }
    bool OnPage(const char* utf8) { return Page().find(Sj(utf8)) != std::string::npos; }

    testing_support::EngineStateScope engine;
};

// A click during the hill's rule-image wipe (1.5 s, its picture done at half of it) is taken by
// the wipe alone, however late it falls and however long it is held: the page after the wipe
// is shown and waits, at the fastest text speed as at a slow one.
TEST_F(DemoLook, AClickDuringTheHillWipeNeverPassesThePageAfterIt) {
    struct Case {
        int speed;
        uint32_t clickAtMs;
        uint32_t holdMs;
    };
    const Case cases[] = {{3, 400, 60}, {3, 600, 150}, {3, 700, 150}, {3, 740, 60}, {3, 600, 600},
                          {1, 400, 60}, {1, 600, 150}, {1, 700, 150}, {0, 600, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", click at " << c.clickAtMs << " ms held "
                                        << c.holdMs << " ms");
        Restart();
        g_nTextSpeed = c.speed;
        PlayUntil([&] { return OnPage("鞄に入れて"); });
        // The page's click starts the wipe.
        Click();
        for (int i = 0; i < 500 && g_aEffectSlot[0].id != EFF_RULE_FADE; ++i) Turn();
        ASSERT_EQ(g_aEffectSlot[0].id, EFF_RULE_FADE) << "the hill's wipe";
        const uint32_t start = static_cast<uint32_t>(g_aEffectSlot[0].p5);
        while (platform::ElapsedMs(scope.clock.NowMs(), start) < c.clickAtMs) Turn();
        ASSERT_EQ(g_aEffectSlot[0].id, EFF_RULE_FADE) << "still wiping at the click";
        input.HoldButton(0, c.holdMs);
        ASSERT_TRUE(UntilPlayer());
        EXPECT_EQ(g_WaitState, PND_FPROMPT);
        EXPECT_TRUE(OnPage("丘を登りきると")) << "the page after the wipe waits";
        EXPECT_TRUE(OnPage("誰かが立っている")) << "typed whole";
    }
}

// 「ひとつ、流れた。」 waits at its paragraph code at every text speed; the click there types
// the rest of the line.
TEST_F(DemoLook, TheMeteorLineWaitsAtItsParagraphCodeAtEverySpeed) {
    for (int speed : {3, 2, 0}) {
        SCOPED_TRACE(testing::Message() << "speed " << speed);
        Restart();
        g_nTextSpeed = speed;
        PlayUntil([&] { return OnPage("ひとつ、流れた。"); });
        EXPECT_EQ(g_WaitState, PND_PPROMPT);
        EXPECT_FALSE(OnPage("もうひとつ")) << "the wait stands at the code";
        Click();
        ASSERT_TRUE(UntilPlayer());
        EXPECT_TRUE(OnPage("またひとつ、もうひとつ。")) << "the click types the rest";
    }
}

// おわる asks with the yes/no box; "no" brings the title's menu back with every entry shown,
// however late the question comes after the click.
TEST_F(DemoLook, NoToTheQuitQuestionBringsTheMenuBackWithEveryEntry) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_EQ(g_WaitState, PND_SLCT);
        ASSERT_EQ(g_nChoiceCount, 4);
        PointAt({900, 200});  // away from the menu: no entry lit
        Turns(kSettleTurns);
        for (int i = 0; i < 4; ++i) ASSERT_GT(ChoiceInk(i), 40) << "entry " << i << " before";
        // Once the box has faded in: onto "no" (it lights up), then the click.
        bool onNo = false, asked = false;
        WatchStillPictures([&] {
            if (asked || !Ixa()->m_bMsgBoxOpen) return;
            if (!onNo) {
                onNo = true;
                PointAt({748, 410});
                return;
            }
            asked = true;
            input.HoldButton(0, kHoldMs);
        });
        // おわる clicked; the window's queue holds as many pointer moves as the attempt counts, so
        // that the quit question comes a turn or more later each time (as moves of a real mouse
        // delay it).
        PointAtChoice(1);
        input.HoldButton(0, kHoldMs);
        while (input.Holding()) Turn();
        for (int i = 0; i < attempt; ++i) g_App.Window()->PostMessage(platform::WM_MOUSEMOVE, 0, 0);
        for (int i = 0; i < 2000 && (!asked || Ixa()->m_bMsgBoxOpen || input.Holding()); ++i) Turn();
        input.watcher = nullptr;
        ASSERT_TRUE(asked) << "the quit question";
        ASSERT_FALSE(Quit()) << "no keeps the game";
        ASSERT_TRUE(UntilPlayer());
        ASSERT_EQ(g_WaitState, PND_SLCT) << "the menu again";
        PointAt({900, 200});
        Turns(kSettleTurns);
        for (int i = 0; i < 4; ++i) {
            EXPECT_GT(ChoiceInk(i), 40) << "entry " << i << " after the box";
            EXPECT_GT(ChoiceInk(i, true), 40) << "entry " << i << " after the box, repainted";
        }
    }
}

// The backlog of a story begun from the title holds the story alone: not the title's menu, its
// pick or the line it asks with after an ending.
TEST_F(DemoLook, TheBacklogOfANewStoryBeginsWithTheStory) {
    ChooseByMouse(0);  // はじめから
    ASSERT_TRUE(UntilPlayer());
    ASSERT_EQ(File(), "STORY");
    std::vector<std::string> texts;
    for (ScriptNode* n = g_pBacklog.Head(); n; n = n->m_pNext) texts.emplace_back(BacklogText(n));
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].find(Sj("放課後の天文部の部室には")), 0u) << "the story's first page comes first";
    for (const std::string& t : texts)
        for (const char* title : {"はじめから", "おわる", "もう一度"})
            EXPECT_EQ(t.find(Sj(title)), std::string::npos) << title;
}

// Ctrl skips while it is held. Let go while the heroine screen (which the story opens itself)
// was up, the skip ends with the screen: the story stops at its next page.
TEST_F(DemoLook, CtrlLetGoInsideTheHeroineScreenEndsTheSkip) {
    g_bSkipReadOnly = 0;  // "SKIP: ALL", so that the first play skips too
    ToTheFirstChoiceAndTake(0);
    ASSERT_TRUE(UntilPlayer());
    ASSERT_EQ(g_WaitState, PND_FPROMPT) << Page();
    // Ctrl held for two seconds: the skip runs into the heroine screen, where it is let go.
    bool screenSeen = false, closed = false;
    CStigmaMode& screen = Ixa()->m_StigmaMode;
    input.watcher = [&] {
        if (!screen.m_bRunning) return;
        screenSeen = true;
        if (input.Holding() || closed || screen.m_nFrameState != 1 || screen.m_nTimeline < kStigmaTimelineDone) return;
        closed = true;
        input.HoldButton(1, kHoldMs);  // the right button closes it
    };
    input.HoldKey(platform::DIK_LCONTROL, 2000);
    for (int i = 0; i < 4000 && !closed; ++i) Turn();
    ASSERT_TRUE(screenSeen) << "the skip reached the heroine screen";
    ASSERT_TRUE(closed);
    for (int i = 0; i < 200 && (screen.m_bRunning || input.Holding()); ++i) Turn();
    input.watcher = nullptr;
    ASSERT_FALSE(screen.m_bRunning);
    EXPECT_EQ(g_nSkipState, SKIP_NORMAL) << "the skip ended with the screen";
    ASSERT_TRUE(UntilPlayer());
    EXPECT_EQ(g_WaitState, PND_FPROMPT);
    EXPECT_NE(Page().find(Sj("鞄に入れて")), std::string::npos) << "the story waits at the page after the screen";
}

}  // namespace
