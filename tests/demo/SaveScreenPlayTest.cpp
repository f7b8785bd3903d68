// The save and load screens played on the demo game like by hand: Z opens the save screen on
// the first page, a slot row is clicked, a comment is typed into the dialog's field (Enter
// leaves it), yes saves; the story goes on a page; X opens the load screen, the slot shows
// its date and comment, and loading it brings the first page back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/AppBase.h"
#include "app/IxaBase.h"
#include "platform/posix/PosixFileSystem.h"
#include "savedata/SlotFile.h"
#include "story/present/window/MsgPlate.h"
#include "story/script/ScriptContext.h"
#include "story/script/ScriptTables.h"
#include "story/script/WaitState.h"
#include "DemoGameTest.h"
#include "support/BuildOutput.h"
#include "support/DisplayScope.h"
#include "support/FakeFontEngine.h"
#include "support/FakeTextInput.h"
#include "support/PlayerInput.h"

namespace fs = std::filesystem;
using platform::Point;

namespace {

class SaveScreenPlay : public testing_support::DemoGameTest {
protected:
    void SetUp() override {
        OpenDemoGame("savescreen", [this](platform::Services& s) { s.textInput = &text; });
        if (HasFatalFailure()) return;
        ASSERT_EQ(g_App.Init(), 1);
    }
    CSaveMode& Screen() { return Ixa()->m_SaveMode; }
    bool UntilPlayer(int limit = 4000) {
        for (int i = 0; i < limit; ++i) {
            if (!input.Holding() && (g_WaitState == PND_PPROMPT || g_WaitState == PND_FPROMPT || g_WaitState == PND_SLCT))
                return true;
            Turn();
        }
        return false;
    }
    void Click(uint8_t key = 0) {
        if (key) input.HoldKey(key, kHoldMs);
        else input.HoldButton(0, kHoldMs);
        for (int i = 0; i < 50 && input.Holding(); ++i) Turn();
        Turn();
    }
    // A key press comes as held state and as its key message.
    void PressKey(uint8_t dik, unsigned vk) {
        input.HoldKey(dik, kHoldMs);
        g_App.Window()->PostMessage(platform::WM_KEYDOWN, vk, 0);
    }
    testing_support::FakeTextInput text;
};

TEST_F(SaveScreenPlay, SavesWithATypedCommentAndLoadsItBack) {
    ASSERT_TRUE(UntilPlayer());
    ASSERT_EQ(g_WaitState, PND_SLCT) << "the title's menu";
    PointAt({520, 412});
    Click();
    ASSERT_TRUE(UntilPlayer());
    const std::string file = g_ScriptRoot.m_szFile;
    const int line = g_ScriptRoot.m_nLine;
    ASSERT_EQ(file, "STORY");

    // Save into No.03 with a typed comment.
    const Point row3{944, 96 + 120 + 28}, yes{576, 410};
    const std::string comment = testing_support::Sj("星図の前で");
    PlayActs({
        {[&] { return Screen().m_bRunning && Screen().Kind() == CSaveMode::kSave; }, [&] { PointAt(row3); }},
        {[&] { return Screen().Hovered() == 2; }, [&] { input.HoldButton(0, kHoldMs); }},
        {[&] { return Screen().CommentShown() && text.started; }, [&] { text.Type(*g_App.Window(), "星図の前で"); }},
        {[&] { return Screen().ActiveEditWindow().GetLine() == comment; }, [&] { PressKey(platform::DIK_RETURN, platform::VK_RETURN); }},
        {[&] { return !Screen().ActiveEditWindow().HasFocus(); }, [&] { PointAt(yes); }},
        {[] { return true; }, [&] { input.HoldButton(0, kHoldMs); }},
        {[&] { return !Screen().CommentShown(); }, [&] { input.HoldButton(1, kHoldMs); }},
    });
    Click(platform::DIK_Z);
    EXPECT_TRUE(ActsPlayed());
    EXPECT_FALSE(Screen().m_bRunning);
    EXPECT_FALSE(text.started) << "the text input stops with the dialog";
    const auto slot = platform::FileSystem().ReadAll(SlotFilePath(2));
    ASSERT_TRUE(slot.has_value()) << "No.03 is file03.dat";
    ASSERT_GE(slot->size(), 112u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(slot->data()) + 80), comment);
    ASSERT_TRUE(platform::FileSystem().IsFile(SlotThumbnailPath(2)));

    // The story goes on a page.
    ASSERT_TRUE(UntilPlayer());
    Click();
    ASSERT_TRUE(UntilPlayer());
    ASSERT_NE(g_ScriptRoot.m_nLine, line);

    // Load No.03 back.
    PlayActs({
        {[&] { return Screen().m_bRunning && Screen().Kind() == CSaveMode::kLoad; }, [&] { PointAt(row3); }},
        {[&] { return Screen().Hovered() == 2; },
         [&] {
             EXPECT_EQ(Screen().Newest(), 2) << "the saved slot is the newest";
             EXPECT_EQ(Screen().RowAt(2).comment, comment);
             EXPECT_EQ(Screen().RowAt(2).exists, 1);
             EXPECT_NE(Screen().RowAt(2).label.find("No.03 20"), std::string::npos) << Screen().RowAt(2).label;
             input.HoldButton(0, kHoldMs);
         }},
        {[] { return true; }, [&] { PointAt(yes); }},
        {[] { return true; }, [&] { input.HoldButton(0, kHoldMs); }},
    });
    Click(platform::DIK_X);
    for (int i = 0; i < 100 && Screen().m_bRunning; ++i) Turn();
    EXPECT_TRUE(ActsPlayed());
    EXPECT_FALSE(Screen().m_bRunning);
    EXPECT_EQ(Screen().m_nResult, 3) << "slot 2 loaded";
    EXPECT_EQ(g_ScriptRoot.m_szFile, file);
    EXPECT_EQ(g_ScriptRoot.m_nLine, line) << "the first page is back";
}

}  // namespace
