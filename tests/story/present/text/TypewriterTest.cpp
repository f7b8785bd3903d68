/*
 * Drives the typewriter step by step and checks what is left in the wait state, page buffer,
 * cursor and window pixels. Begin hands over a message, the test clock is moved on, and
 * TextTypeStep types what has come due; a click is played by setting g_WaitState or calling
 * MsgEndParagraphWait or MsgOnLButtonClick. Typed() follows the read position through the message
 * in Shift-JIS bytes, so a kana counts 2, and so does a code like "\p". Speed, skip state, windows
 * and page are globals, so a test sets those it depends on before stepping.
 */
#include "story/present/window/MsgFixture.h"
#include "story/present/input/MsgInput.h"
#include "story/present/window/MsgState.h"
#include "story/present/window/MsgStorySeam.h"
#include "story/present/text/TextLayout.h"
#include "story/script/ScriptModes.h"

namespace msg_test {
namespace {

class TypewriterTest : public MsgFixture {
protected:
    void SetUp() override {
        MsgFixture::SetUp();
        // Has to come before any use of W(), which dereferences slot 0 without a check.
        MakeWindow(20, 4);
        g_nTextSpeed = 0;
    }
    MessageWindow& W() { return *g_apMsgWindow[0]; }
};

// Checks both sides of each interval: at speed 0, 89 ms type nothing and the 90th brings one kana,
// 2 bytes.
TEST_F(TypewriterTest, PacingTypesOneCellPerIntervalOfTheTextSpeed) {
    const uint32_t interval[] = {90, 45, 16};
    for (int speed = 0; speed < 3; ++speed) {
        g_nTextSpeed = speed;
        Begin(Sj("あいう"));
        // Starts the interval at the present moment, so that time left over from the previous
        // speed cannot make a character due early.
        g_dwLastCharTime = services.clock.NowMs();
        services.clock.Advance(interval[speed] - 1);
        TextTypeStep();
        EXPECT_EQ(Typed(), 0u) << speed;
        services.clock.Advance(1);
        TextTypeStep();
        EXPECT_EQ(Typed(), 2u) << speed;
        TextTypeStep();  // no time has passed
        EXPECT_EQ(Typed(), 2u) << speed;
    }
}

TEST_F(TypewriterTest, SpeedThreeShowsAllAtOnceAndStillWaitsForTheClick) {
    g_nTextSpeed = 3;
    Begin(Sj("あいう"));
    TextTypeStep();
    EXPECT_EQ(Typed(), 6u);
    EXPECT_EQ(g_WaitState, PND_PPROMPT);
    EXPECT_EQ(g_nSkipState, 1);
    EXPECT_EQ(PageText(), Sj("あいう") + "\\n");
    EXPECT_EQ(W().m_nCurLine, 1);
    EXPECT_EQ(W().m_nCurColumn, 0);
    // The click clears the wait; a further step before the next line changes nothing.
    g_WaitState = PND_NONE;
    // The read position is at the end of the buffer here. Handling the end a second time would log
    // another "\n", move down a line and bring back a wait the click has just cleared.
    TextTypeStep();
    EXPECT_EQ(PageText(), Sj("あいう") + "\\n");
    EXPECT_EQ(g_WaitState, PND_NONE);
    EXPECT_EQ(W().m_nCurLine, 1);
}

TEST_F(TypewriterTest, AChoiceLineAfterAMessageKeepsItsSelectionWait) {
    // A message, its end clicked, then a choice line: the interpreter has moved the read
    // position back to the start of the buffer, which still holds the ended message.
    g_nTextSpeed = 3;
    Begin(Sj("あいう"));
    TextTypeStep();
    ASSERT_EQ(g_WaitState, PND_PPROMPT);
    g_WaitState = PND_NONE;
    // With the read position at the start again, the buffer looks like a message not yet typed.
    // The step has to leave it alone, or it would type the old text twice and replace PND_SLCT
    // with a prompt wait.
    g_ScriptRoot.m_pTextPos = message.data();
    g_WaitState = PND_SLCT;
    const int line = W().m_nCurLine;
    TextTypeStep();
    EXPECT_EQ(g_WaitState, PND_SLCT) << "the selection still waits";
    EXPECT_EQ(Typed(), 0u) << "the ended message is not typed again";
    EXPECT_EQ(PageText(), Sj("あいう") + "\\n");
    EXPECT_EQ(W().m_nCurLine, line);
}

TEST_F(TypewriterTest, NothingHappensWithoutTheTypewriterEffectOrAWindow) {
    Begin(Sj("あ"));
    effects.running = 0;
    // Far longer than the slowest interval of 90 ms, so pacing cannot be the reason that nothing
    // is typed.
    services.clock.Advance(1000);
    TextTypeStep();
    EXPECT_EQ(Typed(), 0u);
    // The effect is put back so that the missing window is the one thing left to hold typing up.
    effects.running = 75;
    g_nCurrentWindow = 5;  // no such window
    TextTypeStep();
    EXPECT_EQ(Typed(), 0u);
    g_nCurrentWindow = 0;
    ResetMsgState();  // a text line before any "wnd"
    TextTypeStep();
    EXPECT_EQ(Typed(), 0u);
}

struct CodeCase {
    const char* utf8;
    // Value of g_nSkipState before the message starts; it decides whether a code waits or is
    // passed over.
    int skip;
    uint32_t wait;       // wait state afterwards
    const char* page;    // page buffer afterwards (UTF-8)
    int pops;
    // Expected g_bTextContinues, which is 1 just for the "\i" case.
    int continues;
};

class TypewriterCodeTest : public TypewriterTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(TypewriterCodeTest, EachCodeSetsItsWaitAndLogsThePage) {
    const CodeCase& c = GetParam();
    g_nSkipState = c.skip;
    std::vector<std::pair<int, int>> effectsSet;
    // Records the effects requested through the seam, for the check on "\f" at skip state 8.
    msgSeams.effects.effectSet = [&](int id, int target) { effectsSet.push_back({id, target}); };
    Begin(Sj(c.utf8));
    // Each pass advances 100 ms, more than the slowest interval. The "\f" case at skip state 8
    // ends with the wait still PND_TEXT, so the wait alone cannot stop the loop there; the effect
    // check or the limit of ten passes has to.
    for (int i = 0; i < 10 && g_WaitState == PND_TEXT && effects.running == 75; ++i) {
        services.clock.Advance(100);
        TextTypeStep();
    }
    EXPECT_EQ(g_WaitState, c.wait) << c.utf8;
    EXPECT_EQ(PageText(), Sj(c.page)) << c.utf8;
    EXPECT_EQ(effects.pops, c.pops) << c.utf8;
    EXPECT_EQ(g_bTextContinues, c.continues) << c.utf8;
    if (c.skip == 8 && std::string_view(c.utf8).find("\\f") != std::string_view::npos) {
        ASSERT_EQ(effectsSet.size(), 1u);
        EXPECT_EQ(effectsSet[0].first, 1);
    }
}

// At skip state 1 the codes stop the text, and い is not logged. At 8, "\p" is passed over and the
// page runs on to the closing "\n", while "\f" leaves the page empty. Plain text at 4 runs to its
// end without a prompt wait.
INSTANTIATE_TEST_SUITE_P(
    Codes, TypewriterCodeTest,
    ::testing::Values(CodeCase{"あ\\pい", 1, PND_PPROMPT, "あ\\p", 0, 0},
                      CodeCase{"あ\\fい", 1, PND_FPROMPT, "あ\\f", 1, 0},
                      CodeCase{"あ\\iい", 1, PND_NONE, "あ\\i", 1, 1},
                      CodeCase{"あ\\pい", 8, PND_NONE, "あ\\pい\\n", 0, 0},
                      CodeCase{"あ\\fい", 8, PND_TEXT, "", 1, 0},
                      CodeCase{"あい", 4, PND_NONE, "あい\\n", 0, 0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Cursor trace as (column, line): あい ends at (2, 0), "\n" goes to (0, 1), う to (1, 1). The icon
// takes the next free cell, one 24-pixel step right of and below the text origin.
TEST_F(TypewriterTest, NewlineAndParagraphMoveTheCursorAndPlaceTheIcon) {
    W().m_PPIcon = Solid(16, 32, 0xFF00FF00);
    Begin(Sj("あい\\nう\\pえ"));
    for (int i = 0; i < 5; ++i) {  // one item a step: あ, い, \n, う, \p
        services.clock.Advance(100);
        TextTypeStep();
    }
    EXPECT_EQ(g_WaitState, PND_PPROMPT);
    EXPECT_EQ(W().m_nCurLine, 1);
    EXPECT_EQ(W().m_nCurColumn, 1);
    EXPECT_EQ(W().m_PPIcon.x, W().m_nOriginX + 24);
    EXPECT_EQ(W().m_PPIcon.y, W().m_nOriginY + 24);
    EXPECT_EQ(g_dwPromptIconTime, 0u);
    // After the click typing goes on after the code.
    g_WaitState = PND_TEXT;
    services.clock.Advance(100);
    TextTypeStep();
    EXPECT_EQ(W().m_nCurColumn, 2);
}

// A cue's voice name is the script variable "cv" followed by the id, so "v_" and "\cA01" give
// "v_A01". Without the variable nothing plays and a message box reports it; at skip state 8 the
// cue is silent, so the count stays at 1.
TEST_F(TypewriterTest, VoiceCuesPlayUnlessSkippingAndAreReportedWithoutCv) {
    std::vector<std::string> played;
    msgSeams.sound.playVoice = [&](std::string_view n) { played.emplace_back(n); };
    g_nSkipState = 2;
    Begin(Sj("\\cA01あ"));
    TextTypeStep();
    EXPECT_TRUE(played.empty());
    ASSERT_EQ(services.boxes.Count(), 1u);
    EXPECT_EQ(services.boxes.Boxes()[0].caption, "デバッグ");
    EXPECT_EQ(services.boxes.Boxes()[0].text, "cvコマンドが未使用です。");

    g_ScriptRoot.m_pVars.AddString("cv", "v_");
    PageClear();
    g_WaitState = PND_TEXT;
    g_nSkipState = 2;
    Begin(Sj("\\cA01あ"));
    TextTypeStep();
    EXPECT_EQ(played, std::vector<std::string>{"v_A01"});
    PageClear();
    g_nSkipState = 8;
    Begin(Sj("\\cA02あ"));
    TextTypeStep();
    EXPECT_EQ(played.size(), 1u);
}

// The speaker's name lasts until the outer quote closes. The inner 『い』 must leave the depth
// balanced, so that 」 brings it back to 0 and clears the name even though う still follows.
TEST_F(TypewriterTest, SpeakerTagAndQuoteDepth) {
    g_nSkipState = 2;
    SetSpeaker(Sj("太郎"));
    g_nQuoteDepth = 0;
    Begin(Sj("[太郎]「あ『い』」う"));
    TextTypeStep();
    EXPECT_EQ(g_szSpeaker[0], '\0');  // the closing bracket ended the quote
    EXPECT_EQ(g_nQuoteDepth, 0);
    // Inline name on the first row (no frame), the text one line below it.
    EXPECT_TRUE(Ink(W(), 0, 0));  // 【
    EXPECT_TRUE(Ink(W(), 1, 0));
    EXPECT_TRUE(Ink(W(), 0, 1));  // 「
    // Set again because the closed quote emptied it; this time the quote stays open, so the name
    // must survive the step.
    SetSpeaker(Sj("太郎"));
    g_WaitState = PND_TEXT;
    Begin(Sj("「あ"));
    TextTypeStep();
    EXPECT_EQ(std::string(g_szSpeaker), Sj("太郎"));
}

// On an unread line, skip state 8 is ended through the toggleSkip seam, while 4 drops to 1 without
// calling it. In both cases the step still types a single kana, so Typed() goes 2, then 4.
TEST_F(TypewriterTest, SkipReadOnlyStopsAtAnUnreadLine) {
    g_bSkipReadOnly = 1;
    bool toggled = false;
    msgSeams.line.currentLineUnread = [] { return true; };
    msgSeams.input.toggleSkip = [&] {
        toggled = true;
        g_nSkipState = 1;
    };
    g_nSkipState = 8;
    Begin(Sj("あいう"));
    TextTypeStep();
    EXPECT_TRUE(toggled);
    EXPECT_EQ(Typed(), 2u);
    g_nSkipState = 4;
    toggled = false;
    TextTypeStep();
    EXPECT_FALSE(toggled);
    EXPECT_EQ(g_nSkipState, 1);
    EXPECT_EQ(Typed(), 4u);
}

TEST_F(TypewriterTest, PublishesTheRealPlateRectangle) {
    W().m_Frame = Solid(600, 150, 0xFF202020);
    g_nTextMode = 1;
    g_NameCell.loaded = 1;
    g_NameCell.info.biWidth = 200;
    // A negative biHeight marks a top-down bitmap, so the plate's height is its absolute value. At
    // 40 rows the plate ends at 63 + 40 = 103, inside the 150-row frame, and the union is the
    // frame itself.
    g_NameCell.info.biHeight = -40;
    Begin(Sj("あ"));
    services.clock.Advance(100);
    published.clear();
    TextTypeStep();
    ASSERT_EQ(published.size(), 1u);
    // The union of the frame area (600 x 150) and the 200 x 40 plate at (+222, +63).
    EXPECT_EQ(published[0].x, 100);
    EXPECT_EQ(published[0].y, 500);
    EXPECT_EQ(published[0].w, 600);
    EXPECT_EQ(published[0].h, 150);
    // Now the plate ends at 63 + 120 = 183, below the frame, and the published height has to grow
    // with it.
    g_NameCell.info.biHeight = -120;
    published.clear();
    services.clock.Advance(100);
    Begin(Sj("い"));
    TextTypeStep();
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0].h, 63 + 120);
    // The plate is a global, so it is emptied here instead of being left loaded.
    g_NameCell = MsgStartupImage{};
}

}  // namespace
}  // namespace msg_test

namespace msg_test {
namespace {

class ParagraphWaitTest : public MsgFixture {
protected:
    void SetUp() override {
        MsgFixture::SetUp();
        MakeWindow(20, 4);
        g_nTextSpeed = 3;
    }
    MessageWindow& W() { return *g_apMsgWindow[0]; }
};

TEST_F(ParagraphWaitTest, TheClickAtAParagraphWaitTypesTheRestBeforeTheNextLine) {
    // Slower than the fixture's speed 3, so that あ and "\p" each take a step of their own.
    g_nTextSpeed = 0;
    Begin(Sj("あ\\pい"));
    auto step = [&] {
        services.clock.Advance(100);
        TextTypeStep();
    };
    step();
    step();
    ASSERT_EQ(g_WaitState, PND_PPROMPT);
    ASSERT_EQ(Typed(), 4u) << "the wait stands at the paragraph code";
    // Text is left after the code, so ending the wait goes back to PND_TEXT. The same call further
    // down, with the message used up, gives PND_NONE instead.
    MsgEndParagraphWait();
    EXPECT_EQ(g_WaitState, PND_TEXT) << "the interpreter must not run the next line yet";
    step();
    step();
    EXPECT_EQ(Typed(), 6u);
    EXPECT_TRUE(Ink(W(), 1, 0)) << "the text after the wait is typed";
    ASSERT_EQ(g_WaitState, PND_PPROMPT);
    MsgEndParagraphWait();
    EXPECT_EQ(g_WaitState, PND_NONE) << "at the message's end the next line may run";
}

// A "\p" inside a message waits at every text speed, the fastest included (which types up to
// the wait in one step); only a click while typing shows the rest past it.
TEST_F(ParagraphWaitTest, AParagraphCodeWaitsAtEverySpeedButNotAfterAClickWhileTyping) {
    struct Case {
        int speed;
        bool clickWhileTyping;
        bool waitsAtTheCode;
    };
    for (const Case c : {Case{0, false, true}, Case{1, false, true}, Case{2, false, true}, Case{3, false, true},
                         Case{0, true, false}, Case{2, true, false}}) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << (c.clickWhileTyping ? ", click while typing" : ""));
        // The cases share one screen and page buffer. Ink or text left by the previous case would
        // spoil the checks on cell 8 and on the page.
        Fill(g_pvsScreen, 0);
        MakeWindow(20, 4);
        PageClear();
        g_nSkipState = SKIP_NORMAL;
        g_nTextSpeed = c.speed;
        Begin(Sj("ひとつ、流れた。\\pまたひとつ。"));
        g_dwLastCharTime = services.clock.NowMs();
        // The message has 14 characters, one code and its end, so 40 passes are ample; the limit
        // keeps a wait that is not reached from looping forever.
        for (int i = 0; i < 40 && g_WaitState == PND_TEXT; ++i) {
            services.clock.Advance(100);
            TextTypeStep();
            // Clicks after the first step, while the text before "\p" is still being typed. Speed
            // 3 has no such case, since its first step already reaches the wait.
            if (c.clickWhileTyping && i == 0) MsgOnLButtonClick(1);
        }
        ASSERT_EQ(g_WaitState, PND_PPROMPT);
        if (c.waitsAtTheCode) {
            EXPECT_EQ(PageText(), Sj("ひとつ、流れた。\\p")) << "the wait stands at the code";
            // The text before the code fills cells 0 to 7, so cell 8 is where the rest begins.
            EXPECT_FALSE(Ink(W(), 8, 0)) << "nothing after it is typed yet";
            MsgEndParagraphWait();
            for (int i = 0; i < 40 && g_WaitState == PND_TEXT; ++i) {
                services.clock.Advance(100);
                TextTypeStep();
            }
            ASSERT_EQ(g_WaitState, PND_PPROMPT);
        }
        EXPECT_EQ(PageText(), Sj("ひとつ、流れた。\\pまたひとつ。\\n")) << "then the message's end waits";
        EXPECT_TRUE(Ink(W(), 8, 0));
        EXPECT_EQ(g_nSkipState, SKIP_NORMAL);
        g_WaitState = PND_NONE;
    }
}

TEST_F(ParagraphWaitTest, ErasingTheIconRepaintsTheFrameUnderIt) {
    MessageWindow& w = W();
    w.m_Frame = Solid(1000, 200, 0xFF2040A0);
    Fill(g_pvsScene, 0xFF000000);
    // The screen starts black without the frame on it, so a coloured pixel after the call can come
    // from nothing but the repaint. The icon starts at row 190 of a 200-row frame: row 192 must
    // show the frame, row 203 the black scene.
    Fill(g_pvsScreen, 0xFF000000);
    // The icon's cell reaches past the frame's bottom edge: its upper part still lies on the frame.
    w.m_PPIcon = Solid(16, 32, 0xFF00FF00);
    w.m_PPIcon.cellRowsMinus1 = 1;
    w.m_PPIcon.x = 40;
    w.m_PPIcon.y = 190;
    MsgErasePromptIcon();
    EXPECT_NE(Px(g_pvsScreen, w.m_nX + 45, w.m_nY + 192) & 0xFFFFFF, 0u) << "no black patch in the frame";
    EXPECT_EQ(Px(g_pvsScreen, w.m_nX + 45, w.m_nY + 203) & 0xFFFFFF, 0u) << "below the frame the scene";
}

TEST_F(ParagraphWaitTest, TheInterpretersNewlineLeavesTheCursorToTheTypewriter) {
    // Takes the current seams and replaces just the windows entry, so the others stay as the
    // fixture set them.
    StorySeams seams = GetStorySeams();
    seams.windows = &MsgStoryWindowsSeam();
    SetStorySeams(seams);
    const int16_t y = W().m_nCursorY;
    SeamWindows().LineBreak(0);
    SeamWindows().BeginMessage(0);
    EXPECT_EQ(W().m_nCursorY, y) << "a fresh page starts at the text origin";
    Begin(Sj("あ\\nい"));
    TextTypeStep();
    EXPECT_TRUE(Ink(W(), 0, 0));
    EXPECT_TRUE(Ink(W(), 0, 1));
    EXPECT_FALSE(Ink(W(), 0, 2));
}

}  // namespace
}  // namespace msg_test
