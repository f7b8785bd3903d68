// Script buttons and gauges: the button wait from "btnenable" to the click that leaves the
// button's index in "reg", the right-click value, hover cells, captions, the command forms and
// their checks, gauge bars by value, PER and direction, golden frames (the save-slot round trip:
// story/savegame/ButtonSlotTest).
#include "story/present/button/ScriptButtonFixture.h"
#include "graphics/CAntiFont.h"
#include "graphics/engine/ComposeScene.h"
#include "story/present/input/Hover.h"
#include "story/present/input/MsgInput.h"

using namespace sprite_test;
using compose_test::DumpPng;
using compose_test::Hash;
using compose_test::Px;
using testing_support::Sj;

namespace {

TEST_F(ScriptButtonTest, ClickOnAButtonLeavesItsIndexInReg) {
    ButtonRow();
    EXPECT_EQ(Button(2).image.cellRowsMinus1, 2);
    EXPECT_EQ(Button(2).image.x, 500);
    g_nSkipState = SKIP_MODE;
    Run("btnenable", "(0)");
    EXPECT_EQ(g_WaitState, PND_BUTTON);
    EXPECT_EQ(g_nSkipState, SKIP_NORMAL);

    CursorAt(510, 310);
    MsgOnLButtonDown();
    EXPECT_EQ(Button(2).image.currentCell, ScriptButton::kButtonPressed);
    EXPECT_EQ(Px(g_pvsScreen, 560, 320), kCell[2]);  // the pressed cell at once
    EXPECT_EQ(g_WaitState, PND_BUTTON);              // a press alone does not end the wait
    MsgOnLButtonClick(1);
    EXPECT_EQ(Reg(), "2");
    EXPECT_EQ(g_WaitState, PND_NONE);
    EXPECT_TRUE(services.boxes.Boxes().empty());
}

TEST_F(ScriptButtonTest, ReleaseBesideTheButtonsAndOtherArgumentsKeepTheWait) {
    ButtonRow();
    Run("btnenable", "(1)");  // only 0 starts the wait
    EXPECT_EQ(g_WaitState, PND_NONE);
    Run("btnenable", "(0)");
    CursorAt(250, 310);  // between buttons 0 and 1
    MsgOnLButtonClick(1);
    EXPECT_EQ(g_WaitState, PND_BUTTON);
    CursorAt(100 + kCellW, 310);  // one past the right edge of button 0
    MsgOnLButtonClick(1);
    EXPECT_EQ(g_WaitState, PND_BUTTON);
    Run("btndisable");
    EXPECT_EQ(g_WaitState, PND_NONE);
    EXPECT_EQ(Reg(), "not an integer");
}

TEST_F(ScriptButtonTest, RightClickGivesItsValueUntilReset) {
    ButtonRow();
    Run("rbtn", "(5)");
    Run("btnenable", "(0)");
    MsgOnRButtonClick();
    EXPECT_EQ(Reg(), "5");
    EXPECT_EQ(g_WaitState, PND_NONE);

    Run("btnenable", "(0)");
    Run("btnon", "(-1)");
    Run("btnreset", "(-1)");  // every button free and no right-click value
    EXPECT_EQ(central.central.rightClickValue, -1);
    EXPECT_EQ(Button(1).image.currentCell, ScriptButton::kButtonHidden);
    ButtonRow();
    Run("btnenable", "(0)");
    MsgOnRButtonClick();
    EXPECT_EQ(g_WaitState, PND_BUTTON);
}

TEST_F(ScriptButtonTest, AWaitNothingCouldEndIsReportedAndNotStarted) {
    const std::string text = "PND_BUTTON が表示中のボタンのない状態で発行されました。";
    Run("btn", "(2)");
    Run("btnenable", "(0)");
    EXPECT_EQ(g_WaitState, PND_NONE);
    EXPECT_EQ(Boxes("デバッグ"), std::vector<std::string>{text});
    // With a right-click value the player has a way out.
    Run("rbtn", "(0)");
    Run("btnenable", "(0)");
    EXPECT_EQ(g_WaitState, PND_BUTTON);
    // A wait restored without any (a slot loaded from elsewhere) ends at the first click.
    Run("rbtn", "(-1)");
    MsgOnLButtonClick(1);
    EXPECT_EQ(g_WaitState, PND_NONE);
    EXPECT_EQ(Boxes("デバッグ").size(), 2u);
}

TEST_F(ScriptButtonTest, HoverLightsTheCellUnderTheCursor) {
    ButtonRow();
    ComposeScene();
    Run("btnenable", "(0)");
    CursorAt(320, 330);
    MsgOnMouseMove();
    EXPECT_EQ(Button(0).image.currentCell, 0);
    EXPECT_EQ(Button(1).image.currentCell, 1);
    EXPECT_EQ(Px(g_pvsScreen, 310, 301), kCell[1]);
    EXPECT_EQ(Px(g_pvsScreen, 110, 301), kCell[0]);
    CursorAt(320, 300 + kCellH);  // below the first cell
    MsgOnMouseMove();
    EXPECT_EQ(Button(1).image.currentCell, 0);
    EXPECT_EQ(Px(g_pvsScreen, 310, 301), kCell[0]);
}

struct CommandCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> commands;
    std::vector<const char*> debugBoxes;  // UTF-8
};

TEST_F(ScriptButtonTest, CommandChecks) {
    const CommandCase cases[] = {
        {"IndexOnEmptyTable", {{"btn", "(0, 2, 5, 5)"}}, {"btn コマンドのボタン番号指定が間違っています。"}},
        {"IndexBeyondTable", {{"btn", "(2)"}, {"btn", "(2, 2, 5, 5)"}}, {"btn コマンドのボタン番号指定が間違っています。"}},
        {"SizeRefused", {{"btn", "(2)"}, {"btn", "(0, 1, 0, 40)"}}, {"btn コマンドのサイズ指定が間違っています。"}},
        {"SizeForEveryButton", {{"btn", "(2)"}, {"btn", "(-1, 1, 4, 5)"}}, {}},
        {"BtnsetIndexNotInteger", {{"btn", "(2)"}, {"btnset", "(\"a\", \"button\", 0, 0)"}},
         {"btnsetコマンドの第1引数に不正な値が渡されました。"}},
        {"BtnsetNameNotString", {{"btn", "(2)"}, {"btnset", "(0, 3, 0, 0)"}},
         {"btnsetコマンドの第2引数に不正な値が渡されました。"}},
        {"BtnsetBadPlaceTakesTheIndex", {{"btn", "(2)"}, {"btnset", "(1, \"button\", \"x\", 7)"}},
         {"btnsetコマンドの第3引数に不正な値が渡されました。"}},
        {"BtnsetBadCaption", {{"btn", "(2)"}, {"btnset", "(0, \"button\", 0, 0, 5, 1, 1)"}},
         {"btnsetコマンドの第4引数に不正な値が渡されました。"}},
        {"BtnsetBadCaptionPlace", {{"btn", "(2)"}, {"btnset", "(0, \"button\", 0, 0, \"c\", \"x\", \"y\")"}},
         {"btnsetコマンドの第5引数に不正な値が渡されました。", "btnsetコマンドの第6引数に不正な値が渡されました。"}},
        {"BtnresetNotInteger", {{"btn", "(2)"}, {"btnreset", "(\"x\")"}}, {"btnresetコマンドに不正な値が渡されました。"}},
        {"GaugeOnEmptyTable", {{"gg", "(0, 7, 5)"}}, {"gg コマンドのゲージ番号指定が間違っています。"}},
        {"GgonBeyondTable", {{"gg", "(1)"}, {"ggon", "(1, 0)"}}, {"gg コマンドのゲージ番号指定が間違っています。"}},
        {"GgoffBeyondTable", {{"gg", "(1)"}, {"ggoff", "(3)"}}, {"ggoff コマンドのゲージ番号指定が間違っています。"}},
        {"GaugeDirectionBad", {{"gg", "(1)"}, {"gg", "(0, 5, 9)"}, {"ggon", "(0, 0)"}},
         {"ゲージ番号0のゲージに設定された方向が不正です。"}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        g_apScriptButton.clear();
        g_apGauge.clear();
        services.boxes.Clear();
        for (auto [word, args] : c.commands) Run(word, args);
        std::vector<std::string> want;
        for (const char* t : c.debugBoxes) want.push_back(t);
        EXPECT_EQ(Boxes("デバッグ"), want);
    }
    // The bad place of the last case but two took the index: x 1, y 7.
    g_apScriptButton.clear();
    Run("btn", "(2)");
    Run("btnset", "(1, \"button\", \"x\", 7, \"OK\", 6, 4)");
    EXPECT_EQ(Button(1).image.x, 1);
    EXPECT_EQ(Button(1).image.y, 7);
    EXPECT_EQ(Button(1).Caption(), "OK");
    EXPECT_EQ(Button(1).m_nCaptionX, 6);
    EXPECT_EQ(Button(1).m_nCaptionY, 4);
    // btn SIZE frees the old pixels for the new size; btnoff takes the button away.
    Run("btn", "(1, 1, 4, 5)");
    EXPECT_EQ(Button(1).image.pixels.size(), 4u * 5u * 4u);
    Run("btnoff", "(1)");
    EXPECT_FALSE(Button(1).Named());
    EXPECT_EQ(Button(1).Caption(), "");
}

struct GaugeCase {
    const char* name;
    int maximum, direction;
    const char* valueForm;  // "gg" arguments after the index
    int wantFill;
};

TEST_F(ScriptButtonTest, GaugeFillByValuePerAndDirection) {
    const GaugeCase cases[] = {
        {"Value", 100, 0, "7, 40", 120},
        {"Per", 200, 0, "8, 50", 150},  // value 100 of 200
        {"PerTruncates", 3, 0, "8, 50", 100},  // value 1 of 3
        {"Full", 100, 0, "7, 100", 300},
        {"AboveMaximumIsFull", 100, 0, "7, 250", 300},
        {"NegativeIsEmpty", 100, 0, "7, -5", 0},
        {"MaximumZeroIsEmpty", 0, 0, "7, 40", 0},
        {"MaximumNegativeIsEmpty", -10, 0, "7, 40", 0},
        {"DirectionTwoDrawsNothing", 100, 2, "7, 40", 0},
    };
    const uint32_t scene = Bgra(0, 0, 0, 0);
    for (const GaugeCase& c : cases) {
        SCOPED_TRACE(c.name);
        VS_Clear(g_pvsScene, 0);
        Run("gg", "(1)");
        Run("gg", "(0, 2, 100, 200)");
        Run("gg", "(0, 1, 300, 12)");
        Run("gg", "(0, 6, 0xFF8000)");
        Run("gg", "(0, 4, " + std::to_string(c.maximum) + ")");
        Run("gg", "(0, 5, " + std::to_string(c.direction) + ")");
        Run("gg", std::string("(0, ") + c.valueForm + ")");
        Run("ggon", "(0, 0)");
        EXPECT_EQ(g_apGauge[0]->shown, 1);
        EXPECT_EQ(FilledWidth(100, 205, 300, scene), c.wantFill);
        if (c.wantFill > 0) {
            EXPECT_EQ(Px(g_pvsScene, 100, 200), Bgra(0, 0x80, 0xFF, 0));  // solid colour, top row
            EXPECT_EQ(Px(g_pvsScene, 100, 211), Bgra(0, 0x80, 0xFF, 0));  // bottom row
            EXPECT_EQ(Px(g_pvsScreen, 100, 211), Bgra(0, 0x80, 0xFF, 0));  // shown at once
        }
        EXPECT_EQ(Px(g_pvsScene, 100, 212), scene);  // nothing below the rectangle
        EXPECT_TRUE(services.boxes.Boxes().empty());
    }
}

TEST_F(ScriptButtonTest, GaugeShrinksAndTintsOverTheSceneNotOverItself) {
    const uint32_t grey = Bgra(100, 100, 100, 255);
    VS_Clear(g_pvsScene, 0x646464);
    Run("gg", "(1)");
    Run("gg", "(0, 2, 10, 10)");
    Run("gg", "(0, 1, 100, 4)");
    Run("gg", "(0, 4, 10)");
    Run("gg", "(0, 3, 50)");  // adds half the colour
    Run("gg", "(0, 6, 0x0000C8)");
    Run("gg", "(0, 7, 8)");
    Run("ggon", "(0, 5)");  // a value asks for no animation that would never run
    EXPECT_EQ(FilledWidth(10, 11, 100, Px(g_pvsScene, 200, 200)), 80);
    EXPECT_EQ(Px(g_pvsScene, 10, 11), Bgra(200, 100, 100, 0));
    Run("gg", "(0, 7, 3)");
    Run("ggon", "(0, 0)");
    EXPECT_EQ(Px(g_pvsScene, 10, 11), Bgra(200, 100, 100, 0));  // tinted once, not twice
    EXPECT_EQ(FilledWidth(10, 11, 100, Px(g_pvsScene, 200, 200)), 30);
    EXPECT_EQ((Px(g_pvsScene, 50, 11) & 0xFFFFFF), (grey & 0xFFFFFF));  // the longer bar is gone
    Run("ggoff", "(-1)");
    EXPECT_EQ(g_apGauge[0]->shown, 0);
}

TEST_F(ScriptButtonTest, GoldenFrameOfAButtonRowAndGauges) {
    platform::LOGFONT lf;
    lf.lfHeight = 20;
    lf.lfCharSet = platform::SHIFTJIS_CHARSET;
    CAntiFont::SetFont(lf);
    Picture("bg", 1280, 720, Bgra(90, 60, 30, 255));
    Run("spr", "(1)");
    Run("bgon", "(\"bg\", 0, 0)");
    Run("btn", "(3)");
    const char* captions[] = {"はじめる", "つづき", "おわる"};
    for (int i = 0; i < 3; ++i)
        Run("btnset", "(" + std::to_string(i) + ", \"button\", " + std::to_string(200 + 300 * i) + ", 500, \"" +
                          Sj(captions[i]) + "\", 16, 10)");
    ComposeScene();
    Run("gg", "(2)");
    for (auto [n, y, colour, level, value] : {std::tuple{0, 100, "0x40C040", 0, 70}, {1, 140, "0x2060FF", 60, 35}}) {
        const std::string g = "(" + std::to_string(n) + ", ";
        Run("gg", g + "2, 400, " + std::to_string(y) + ")");
        Run("gg", g + "1, 480, 16)");
        Run("gg", g + "4, 100)");
        Run("gg", g + "6, " + colour + ")");
        Run("gg", g + "3, " + std::to_string(level) + ")");
        Run("gg", g + "7, " + std::to_string(value) + ")");
        Run("ggon", g + "0)");
    }
    // The middle button under the cursor in a button wait.
    Run("btnenable", "(0)");
    CursorAt(520, 520);
    MsgOnMouseMove();
    EXPECT_EQ(Px(g_pvsScreen, 420, 160), Px(g_pvsScene, 420, 160));  // the gauges stay
    EXPECT_EQ(Px(g_pvsScreen, 501, 501), kCell[1]);
    const uint64_t hash = Hash(g_pvsScreen);
    constexpr uint64_t kGolden = 4436216440565570371ull;
    EXPECT_EQ(hash, kGolden) << "frame written to " << DumpPng(g_pvsScreen, "ixa-buttons-golden");
}

}  // namespace
