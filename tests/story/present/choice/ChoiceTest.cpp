/*
 * Exercises the choice line of the message window from scanning to taking, and checks the shared
 * globals, the pixels of the composed screen and the calls the fixture recorded. BeginChoiceLine
 * fills g_aChoice and sets g_WaitState to PND_SLCT, ChoiceHover turns the cursor position into
 * g_nChoiceHighlight, and ChoiceOnClick takes the highlighted choice. A click depends on that
 * highlight, so the tests move the cursor and hover before they click. The closing test reaches
 * the same code through the story input handlers and an adapter.
 */
#include "story/present/choice/ChoiceBacklogFixture.h"
#include "story/present/window/MsgState.h"
#include "story/present/window/MsgWindowDraw.h"
#include "story/present/sprite/EffectFrameTick.h"
#include "story/present/sprite/EffectQueue.h"
#include "story/present/transition/Transitions.h"

namespace msg_test {
namespace {

class ChoiceTest : public ChoiceBacklogFixture {
protected:
    void SetUp() override {
        ChoiceBacklogFixture::SetUp();
        g_bAntiAlias = 0;  // exact glyph colours
        // The pixel checks tell the highlighted choice by this white and the others by the grey
        // 0xC0C0C0, so another fill colour here would need other expected values.
        g_crTextFill = 0x00FFFFFF;
    }
    MessageWindow& W() { return *g_apMsgWindow[0]; }
    // Whether the cell (col, line-step row) of a choice carries ink of the colour.
    static uint32_t CellPx(const MessageWindow& w, int x, int y) { return Px(g_pvsScreen, w.m_nX + x + 8, w.m_nY + y + 8); }
};

TEST_F(ChoiceTest, ThreeChoicesStandOneLineStepApartFromTheWindowCursor) {
    MessageWindow& w = MakeWindow(20, 4, 0, 3);
    // The window cursor is moved off its starting place to show that the layout begins at the
    // cursor and not at the window's origin.
    w.m_nCursorX = 44;
    w.m_nCursorY = 37;
    // A "/" stands before each choice, and the closing "//" is what lets the selection begin.
    BeginChoiceLine(Sj("/はい/いいえ/たぶん//"));
    ASSERT_EQ(g_nChoiceCount, 3);
    EXPECT_EQ(g_WaitState, PND_SLCT);
    EXPECT_EQ(g_nChoiceHighlight, -1);
    const char* texts[] = {"はい", "いいえ", "たぶん"};
    for (int i = 0; i < 3; ++i) {
        const Choice& c = g_aChoice[static_cast<size_t>(i)];
        EXPECT_EQ(c.m_nX, 44) << i;
        // The step of 27 is the 24-dot line plus the 3 given to MakeWindow, so the choices stand
        // at 37, 64 and 91.
        EXPECT_EQ(c.m_nY, 37 + 27 * i) << i;
        EXPECT_EQ(c.m_nWidth, 24 * 20) << i;
        EXPECT_EQ(c.m_nHeight, 27) << i;
        EXPECT_EQ(c.Text(), Sj(texts[i])) << i;
        // Not highlighted: grey.
        EXPECT_EQ(CellPx(w, c.m_nX, c.m_nY), 0xC0C0C0u) << i;
    }
    // The unused slots keep the one-line layout below.
    EXPECT_EQ(g_aChoice[3].m_nY, 37 + 27 * 3);
    EXPECT_TRUE(g_aChoice[3].Text().empty());
    // The cursor glides to the first choice's lower left.
    ASSERT_EQ(glides.size(), 1u);
    // Glides are in screen coordinates: 100 and 500 are the window's corner. That gives x 148 and
    // y 559, five dots above the choice's lower edge at 564.
    EXPECT_EQ(glides[0].x, 100 + 44 + 4);
    EXPECT_EQ(glides[0].y, 500 + 37 + 27 - 5);
}

// One layout case: the choice line, the window's width in full-width cells, and the height
// expected of each of the three choices.
struct LongCase {
    const char* utf8;
    int columns;
    int heights[3];  // in line steps
};

class ChoiceLongTest : public ChoiceTest, public ::testing::WithParamInterface<LongCase> {};

TEST_P(ChoiceLongTest, ALongChoiceGrowsAndPushesTheLaterOnesDown) {
    const LongCase& c = GetParam();
    MakeWindow(c.columns, 8);
    BeginChoiceLine(Sj(c.utf8));
    ASSERT_EQ(g_nChoiceCount, 3);
    // The window cursor is not moved here, so the first choice starts at y 10. Each later one
    // starts where the heights before it end: heights of 1, 3 and 1 give 10, 34 and 106.
    int y = 10;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g_aChoice[static_cast<size_t>(i)].m_nHeight, 24 * c.heights[i]) << i;
        EXPECT_EQ(g_aChoice[static_cast<size_t>(i)].m_nY, y) << i;
        y += 24 * c.heights[i];
    }
}

// The expected heights follow length / columns + 1. With four columns, three characters take one
// line, four already take two, and nine take three.
INSTANTIATE_TEST_SUITE_P(Layouts, ChoiceLongTest,
                         ::testing::Values(LongCase{"/あいうえお/か/き//", 4, {2, 1, 1}},  // one cell over
                                           LongCase{"/あいうえ/か/き//", 4, {2, 1, 1}},    // exactly one line
                                           LongCase{"/あいう/か/き//", 4, {1, 1, 1}},
                                           LongCase{"/か/あいうえおかきくけ/き//", 4, {1, 3, 1}}));

TEST_F(ChoiceTest, ASixteenthChoiceIsReportedAndTheFirstFifteenAreOffered) {
    MakeWindow(20, 20);
    std::string line;
    // The texts run from c0 to c15, so the last one kept must be c14 in slot 14.
    for (int i = 0; i < 16; ++i) line += "/c" + std::to_string(i);
    line += "//";
    BeginChoiceLine(line);
    EXPECT_EQ(g_nChoiceCount, 15);
    EXPECT_EQ(g_WaitState, PND_SLCT);
    EXPECT_EQ(g_aChoice[14].Text(), "c14");
    // The surplus choice is reported in one message box, yet the selection still begins with the
    // others.
    ASSERT_EQ(services.boxes.Count(), 1u);
    EXPECT_EQ(services.boxes.Boxes()[0].caption, "デバッグ");
}

TEST_F(ChoiceTest, ScannerStepsPerCharacterAndCutsLongTextsOnABoundary) {
    MakeWindow(20, 20);
    // Odd single-byte runs keep their "/" as the end of the choice.
    BeginChoiceLine("/abc/de//");
    ASSERT_EQ(g_nChoiceCount, 2);
    EXPECT_EQ(g_aChoice[0].Text(), "abc");
    EXPECT_EQ(g_aChoice[1].Text(), "de");
    EXPECT_EQ(g_WaitState, PND_SLCT);

    // The wait is cleared so that the last check of this test proves the second line began a
    // selection by itself.
    g_WaitState = PND_NONE;
    std::string longText = "a";
    // The text is 1 + 140 x 2 = 281 bytes. The leading single byte makes the 255-byte limit fall
    // exactly between two characters, while the same text without it has to stop at 254.
    for (int i = 0; i < 140; ++i) longText += Sj("あ");
    BeginChoiceLine("/" + longText + "/" + longText.substr(1) + "/z//");
    ASSERT_EQ(g_nChoiceCount, 3);
    EXPECT_EQ(g_aChoice[0].Text(), longText.substr(0, 255));               // 1 + 127 x 2 bytes
    EXPECT_EQ(g_aChoice[1].Text(), longText.substr(1, 254));               // 127 x 2; half a character never
    // The third choice shows that scanning goes on after the whole overlong text and not from the
    // place where it was cut.
    EXPECT_EQ(g_aChoice[2].Text(), "z");
    EXPECT_EQ(g_WaitState, PND_SLCT);
}

TEST_F(ChoiceTest, WithoutTheClosingPairOrAWindowNoSelectionBegins) {
    MakeWindow(20, 4);
    // Both choices are scanned and counted, but without the closing pair the wait state stays as
    // it was.
    BeginChoiceLine("/a/b");
    EXPECT_EQ(g_nChoiceCount, 2);
    EXPECT_EQ(g_WaitState, PND_NONE);
    // The reset leaves no current window, so even a well-formed line only brings up the message
    // box.
    ResetMsgState();
    BeginChoiceLine("/a/b//");
    EXPECT_EQ(g_WaitState, PND_NONE);
    ASSERT_EQ(services.boxes.Count(), 1u);
    EXPECT_EQ(services.boxes.Boxes()[0].text, "名前ラベルを表示するカレントウィンドウが設定されていません。");
}

TEST_F(ChoiceTest, AChoiceEndsSkipModeAndShowsAHiddenWindow) {
    MessageWindow& w = MakeWindow(20, 4);
    w.m_nState = WND_HIDDEN;
    g_nSkipState = SKIP_MODE;
    BeginChoiceLine("/a/b//");
    EXPECT_EQ(g_nSkipState, SKIP_NORMAL);
    EXPECT_EQ(w.m_nState, WND_SHOWN);
    int toggles = 0;
    // From here on the hook only counts, so the skip state stays as the test sets it, and a call
    // shows up in the counter alone.
    msgSeams.input.toggleSkip = [&] { ++toggles; };
    g_nSkipState = SKIP_MODE;
    BeginChoiceLine("/a/b//");
    EXPECT_EQ(toggles, 1);
    g_nSkipState = SKIP_CTRL;  // only skip mode is toggled off
    BeginChoiceLine("/a/b//");
    EXPECT_EQ(toggles, 1);
}

TEST_F(ChoiceTest, HoverMovesTheHighlightAndAClickOutsideDoesNothing) {
    MessageWindow& w = MakeWindow(20, 4);
    BeginChoiceLine(Sj("/一/二/三//"));
    MoveToChoice(w, 1);
    ChoiceHover();
    EXPECT_EQ(g_nChoiceHighlight, 1);
    EXPECT_EQ(CellPx(w, g_aChoice[1].m_nX, g_aChoice[1].m_nY), 0xFFFFFFu);
    EXPECT_EQ(CellPx(w, g_aChoice[0].m_nX, g_aChoice[0].m_nY), 0xC0C0C0u);
    MoveToChoice(w, 2);
    ChoiceHover();
    EXPECT_EQ(g_nChoiceHighlight, 2);
    EXPECT_EQ(CellPx(w, g_aChoice[1].m_nX, g_aChoice[1].m_nY), 0xC0C0C0u);
    EXPECT_EQ(CellPx(w, g_aChoice[2].m_nX, g_aChoice[2].m_nY), 0xFFFFFFu);

    // Off every choice: the highlight goes.
    MoveTo(5, 5);
    ChoiceHover();
    EXPECT_EQ(g_nChoiceHighlight, -1);
    // The result is 1 only when nothing is highlighted. With a highlight it is 0, whether or not
    // the click takes the choice.
    EXPECT_EQ(ChoiceOnClick(), 1);  // no highlight
    // A highlight with the cursor elsewhere: the click is not taken.
    MsgSetChoiceHighlight(w, -1, 0, nullptr);
    // The highlight was set to choice 0 by hand while the cursor goes to choice 2. Both must agree
    // for a click to count, so the selection stays open with its three choices.
    MoveToChoice(w, 2);
    EXPECT_EQ(ChoiceOnClick(), 0);
    EXPECT_EQ(g_WaitState, PND_SLCT);
    EXPECT_EQ(g_nChoiceCount, 3);
    EXPECT_TRUE(effectsSet.empty());
}

TEST_F(ChoiceTest, TakingAChoiceStoresItsIndexLogsItAndEndsThePage) {
    MessageWindow& w = MakeWindow(20, 4);
    // The speaker and the continuing-text flag are set beforehand so that their clearing at the
    // page end can be seen.
    SetSpeaker(Sj("名前"));
    g_bTextContinues = 1;
    BeginChoiceLine(Sj("/一/二/三//"));
    MoveToChoice(w, 2);
    ChoiceHover();
    ASSERT_EQ(g_nChoiceHighlight, 2);
    EXPECT_EQ(ChoiceOnClick(), 0);
    ScriptNode* reg = g_ScriptRoot.m_pVars.Head();
    ASSERT_NE(reg, nullptr);
    // The register was created as text by the fixture. Taking a choice changes its type to integer
    // and stores the index counted from 0, here 2 for the third choice.
    EXPECT_EQ(reg->m_cType, ST_INT);
    EXPECT_EQ(reg->GetInt(), 2);
    EXPECT_EQ(g_WaitState, PND_NONE);
    EXPECT_EQ(g_bTextContinues, 0);
    EXPECT_EQ(g_nChoiceCount, 0);
    // After a choice is taken the highlight is 0 and not -1, so an empty selection must be
    // recognised by the count.
    EXPECT_EQ(g_nChoiceHighlight, 0);
    EXPECT_EQ(effectsSet, std::vector<int>{2});
    EXPECT_EQ(std::string_view(g_szSpeaker), "");
    EXPECT_TRUE(PageText().empty());
    EXPECT_EQ(w.m_nCursorX, w.m_nOriginX);
    EXPECT_EQ(w.m_nCurLine, 0);
    EXPECT_EQ(Texts(), std::vector<std::string>{Sj("三")});
}

TEST_F(ChoiceTest, InFullScreenTextTheLoggedChoiceEndsItsPage) {
    MessageWindow& w = MakeWindow(20, 4);
    g_nTextMode = 2;
    BeginChoiceLine("/a/b//");
    MoveToChoice(w, 0);
    ChoiceHover();
    ChoiceOnClick();
    // In this mode a backslash and an "f" are appended to the logged text as two ordinary
    // characters.
    EXPECT_EQ(Texts(), std::vector<std::string>{"a\\f"});
}

TEST_F(ChoiceTest, TakingAChoiceReturnsSkipStatesToNormalButCtrlAndForbidden) {
    // Each pair is the skip state before and after the click: 0 and 4 stay, while 2 and 8 fall
    // back to 1.
    const int cases[][2] = {{0, 0}, {1, 1}, {2, 1}, {4, 4}, {8, 1}};
    MessageWindow& w = MakeWindow(20, 4);
    g_bVoiceStopOnClick = 1;
    for (const auto& c : cases) {
        BeginChoiceLine("/a/b//");
        MoveToChoice(w, 1);
        ChoiceHover();
        // The state is set after BeginChoiceLine, because that call turns skip mode off itself and
        // would spoil the case of 8.
        g_nSkipState = c[0];
        // The counter runs on over all the cases, so only the difference belongs to this click.
        // State 0 is the one in which the voice is not stopped.
        const int stops = voiceStops;
        ChoiceOnClick();
        EXPECT_EQ(g_nSkipState, c[1]) << c[0];
        EXPECT_EQ(voiceStops - stops, c[0] == 0 ? 0 : 1) << c[0];
    }
}

TEST_F(ChoiceTest, RedrawingTheWindowTextDrawsThePendingChoicesAgain) {
    Fill(g_pvsScene, 0x00203040);
    MessageWindow& w = MakeWindow(20, 4);
    BeginChoiceLine("/ab/cd//");
    // With the screen blanked, grey ink found afterwards can only come from the redraw.
    Fill(g_pvsScreen, 0);
    MsgRedrawWindowText("", 1);
    EXPECT_EQ(CellPx(w, g_aChoice[1].m_nX, g_aChoice[1].m_nY), 0xC0C0C0u);
    // This point lies below the choices and must show the scene's colour, so the redraw restores
    // the background too.
    EXPECT_EQ(Px(g_pvsScreen, w.m_nX + 5, w.m_nY + 190), 0x00203040u);
}

// A menu that comes back at once after one of its choices was taken (the title's menu after
// its quit question was answered no): the page end the taken choice left in the effect queue is
// done before the new choices are drawn, so that its redraw a display tick later wipes nothing.
TEST_F(ChoiceTest, AMenuThatComesBackAtOnceKeepsItsChoicesOnThePicture) {
    // The real EffectSet replaces the recorder, because this test needs the page end to wait in
    // the effect queue until something steps it.
    msgSeams.effects.effectSet = [](int id, int target) { EffectSet(id, target, 0, 0, 0, 0, 0, 0, 0); };
    SetEffectSteppers({&EffectStepTransition});
    MsgSeams installed = msgSeams.Seams();
    installed.choices = &ChoiceMsgSeam();
    installed.backlog = &BacklogMsgSeam();
    SetMsgSeams(installed);
    Fill(g_pvsScene, 0x00203040);
    Fill(g_pvsScreen, 0x00203040);
    MessageWindow& w = MakeWindow(20, 4);
    BeginChoiceLine(Sj("/はじめから/おわる//"));
    MoveToChoice(w, 1);
    ChoiceHover();
    ChoiceOnClick();
    ASSERT_EQ(g_aEffectSlot[0].id, 2) << "the page ends through the effect";
    BeginChoiceLine(Sj("/はじめから/おわる//"));
    EXPECT_EQ(g_aEffectSlot[0].id, 0) << "the page end is done";
    EXPECT_EQ(g_WaitState, PND_SLCT);
    // A page end still waiting in the queue would run in this tick and wipe the new choices.
    EffectFrameTick();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(CellPx(w, g_aChoice[static_cast<size_t>(i)].m_nX, g_aChoice[static_cast<size_t>(i)].m_nY), 0xC0C0C0u)
            << "choice " << i << " on the composed picture";
    // The steppers outlive the test, so the list is emptied again for those that follow.
    SetEffectSteppers({});
}

TEST_F(ChoiceTest, GoldenChoiceScreen) {
    // SetUp switched anti-aliasing off for exact colours; the golden picture covers the smoothed
    // glyphs and the outline.
    g_bAntiAlias = 1;
    Fill(g_pvsScene, 0x00304050);
    Fill(g_pvsScreen, 0x00304050);
    MessageWindow& w = MakeWindow(12, 4, 2, 3);
    w.m_Frame = Solid(1000, 200, 0x90102040);
    g_crTextOutline = 0x01000000;
    g_crTextFill = 0x0000FFFF;
    DrawMessageWindowFrame(kScreenScene, w, kScreenComposed);
    // The second choice has 17 characters in a window of 12 columns, so the picture includes a
    // highlighted choice of two lines.
    BeginChoiceLine(Sj("/右の道を行く/左の道を行く、そして川を渡って森へ/引き返す//"));
    MoveToChoice(w, 1);
    ChoiceHover();
    // The picture is written out before the hash is compared, so it is there to look at when the
    // check fails.
    Dump(g_pvsScreen, "golden_choices");
    EXPECT_EQ(Hash(g_pvsScreen), 12744351780398547728ull) << Hash(g_pvsScreen);
}

}  // namespace
}  // namespace msg_test

#include "story/present/choice/ChoiceBacklogInputSeams.h"
#include "story/present/input/Hover.h"
#include "story/present/input/MsgInput.h"
#include "support/FakeInput.h"

namespace msg_test {
namespace {

// The story input's handlers reach the choices and the backlog through the adapter.
TEST_F(ChoiceTest, TheStoryInputHandlersDriveChoicesAndBacklogThroughTheAdapter) {
    // The adapter lives on the stack while the input layer keeps a pointer to it, so the pointer
    // is set back to null at the end of the test.
    ChoiceBacklogInputSeams adapter;
    SetStoryInputSeams(&adapter);
    // The input layer reads the cursor from the input service; the choices share it.
    testing_support::FakeInput in;
    platform::Services s = platform::GetServices();
    s.input = &in;
    platform::SetServices(s);
    msgSeams.input.mousePos = [&](int& x, int& y) { return MsgCursor(x, y); };
    MessageWindow& w = MakeWindow(20, 4);
    AddBacklogEntry("before");
    BeginChoiceLine("/a/b/c//");
    // Keys move the highlight, the mouse too.
    MsgOnNavigate(NAV_DOWN);
    EXPECT_EQ(g_nChoiceHighlight, 0);
    MsgOnNavigate(NAV_DOWN);
    EXPECT_EQ(g_nChoiceHighlight, 1);
    int r[4];
    ChoiceScreenRect(w, 2, r);
    in.cursor = {r[0] + 10, r[1] + 10};
    MsgOnMouseMove();
    EXPECT_EQ(g_nChoiceHighlight, 2);
    // Home opens the backlog over the selection; the right click closes it.
    MsgOnNavigate(NAV_HOME);
    EXPECT_EQ(g_WaitState, PND_BACKLOG);
    EXPECT_EQ(g_nSavedWaitState, PND_SLCT);
    MsgOnRButtonClick();
    EXPECT_EQ(g_WaitState, PND_SLCT);
    // The click takes the choice.
    MsgOnLButtonClick(1);
    // The cursor has stayed on choice 2 since the mouse move, and the highlight survived the
    // backlog, so the click takes "c".
    EXPECT_EQ(g_WaitState, PND_NONE);
    EXPECT_EQ(g_ScriptRoot.m_pVars.Head()->GetInt(), 2);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"before", "c"}));
    SetStoryInputSeams(nullptr);
}

}  // namespace
}  // namespace msg_test
