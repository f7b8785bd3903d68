/*
 * Checks how the message backlog splits logged entries into pages, opens, turns and closes those
 * pages, and draws them. Each entry is a list record holding its text, voice and rectangle, and a
 * trailing \f in the text marks the end of a page. Opening moves the current wait into
 * g_nSavedWaitState and sets g_WaitState to PND_BACKLOG; leaving moves it back. While the backlog
 * is open, g_pBacklogPage points at the first entry of the page on screen. The tests share these
 * globals, so entries, window and wait must be in place before the first wheel or key call.
 */
#include "story/present/choice/ChoiceBacklogFixture.h"
#include "story/present/window/MsgCommands.h"
#include "story/present/window/MsgWindowDraw.h"

namespace msg_test {
namespace {

constexpr int kStep = 27;  // line gap 3 + font height 24 of the default backlog window
constexpr int kTop = 24;   // its text origin y
constexpr int kLeft = 30;  // its text origin x

// Starts each test in a state from which the backlog may open: a message window and a PND_PPROMPT
// wait. It has no entries yet, so each test logs its own first.
class BacklogTest : public ChoiceBacklogFixture {
protected:
    void SetUp() override {
        ChoiceBacklogFixture::SetUp();
        MakeWindow(20, 4);
        g_WaitState = PND_PPROMPT;
    }
    MessageWindow& B() { return *g_apBacklogWindow; }
    // n one-line entries "e0", "e1", ...
    static void AddEntries(int n, int from = 0) {
        for (int i = from; i < from + n; ++i) AddBacklogEntry("e" + std::to_string(i));
    }
    // Walks from the head and counts the steps. A null node, or one not in the list, gives the
    // number of entries, which can't be mistaken for a valid index.
    static size_t IndexOf(const ScriptNode* node) {
        size_t i = 0;
        for (ScriptNode* n = g_pBacklog.Head(); n && n != node; n = n->m_pNext) ++i;
        return i;
    }
    static size_t Shown() { return IndexOf(g_pBacklogPage); }
};

// In this text mode an entry takes its own lines plus one blank line. Entry i therefore starts at
// 24 + 2 * 27 * i: the tenth has top 510 and bottom 537, and the eleventh is back at 24. The line
// counter restarts with the page and ends at 2, while the serial runs on to 11 and supplies the
// record names.
TEST_F(BacklogTest, TheEleventhOneLineEntryStartsANewPageAndTheTenthEndsItsOwn) {
    AddEntries(11);
    ASSERT_EQ(g_pBacklog.Size(), 11u);
    const std::vector<std::string> texts = Texts();
    for (int i = 0; i < 11; ++i) EXPECT_EQ(texts[static_cast<size_t>(i)], "e" + std::to_string(i) + (i == 9 ? "\\f" : "")) << i;
    EXPECT_EQ(Record(0)->Name(), "1");
    EXPECT_EQ(Record(10)->Name(), "11");
    const BacklogRecord first = BacklogRecordOf(Record(0));
    EXPECT_EQ(first.left, kLeft);
    EXPECT_EQ(first.right, kLeft + 24 * 24);
    EXPECT_EQ(first.top, kTop);
    EXPECT_EQ(first.bottom, kTop + kStep);
    const BacklogRecord tenth = BacklogRecordOf(Record(9));
    EXPECT_EQ(tenth.top, kTop + 18 * kStep);
    EXPECT_EQ(tenth.bottom, kTop + 19 * kStep);
    const BacklogRecord eleventh = BacklogRecordOf(Record(10));
    EXPECT_EQ(eleventh.top, kTop);
    EXPECT_EQ(eleventh.bottom, kTop + kStep);
    EXPECT_EQ(g_nBacklogLines, 2);
    EXPECT_EQ(g_nBacklogSerial, 11);
}

TEST_F(BacklogTest, AWrappedEntryCountsItsLines) {
    std::string two;
    for (int i = 0; i < 30; ++i) two += Sj("あ");  // 24 columns: two lines
    AddBacklogEntry("a");
    AddBacklogEntry(two);
    const BacklogRecord r = BacklogRecordOf(Record(1));
    EXPECT_EQ(r.top, kTop + 2 * kStep);
    EXPECT_EQ(r.bottom, kTop + 4 * kStep);
    EXPECT_EQ(g_nBacklogLines, 5);
}

TEST_F(BacklogTest, TextModeChangesAndPageCodesFormPages) {
    AddBacklogEntry("a\\f");  // window mode: a following entry continues the page
    AddBacklogEntry("b");
    g_nTextMode = 2;
    AddBacklogEntry("c");
    AddBacklogEntry("d\\f");
    AddBacklogEntry("e");
    // The \f of "a" is dropped in window mode, while "b" gains one because the next entry has
    // another text mode. In mode 2 the \f of "d" is kept.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b\\f", "c", "d\\f", "e"}));
    EXPECT_EQ(BacklogRecordOf(Record(2)).top, kTop);  // the mode change started a page
    EXPECT_EQ(BacklogRecordOf(Record(2)).textMode, 2);
    EXPECT_EQ(BacklogRecordOf(Record(3)).top, kTop + kStep);
    EXPECT_EQ(BacklogRecordOf(Record(4)).top, kTop);  // the line count restarted after \f
    // Mode 2 adds no blank line: "d" sits one step below "c", and a lone "e" counts 1 where window
    // mode would count 2.
    EXPECT_EQ(g_nBacklogLines, 1);
}

TEST_F(BacklogTest, AnEntryTakesTheVoiceOfItsCueOrTheOneSetBefore) {
    AddBacklogEntry(Sj("\\cV001あいう"));
    SetBacklogVoiceName("CV02");
    AddBacklogEntry("plain");
    // The name set beforehand serves one entry. "plain" uses it up, so this entry has no voice and
    // the buffer is empty again.
    AddBacklogEntry("none");
    EXPECT_EQ(BacklogRecordOf(Record(0)).Voice(), "V001");
    EXPECT_EQ(BacklogRecordOf(Record(1)).Voice(), "CV02");
    EXPECT_EQ(BacklogRecordOf(Record(2)).Voice(), "");
    EXPECT_EQ(std::string_view(g_szVoiceForBacklog), "");
}

TEST_F(BacklogTest, TheWheelOpensPagesAndClosesTheBacklog) {
    AddEntries(25);  // pages of 10, 10 and 5
    const std::string newest = Texts().back();
    MsgOnWheel(kWheelUp);
    ASSERT_EQ(g_WaitState, PND_BACKLOG);
    EXPECT_EQ(g_nSavedWaitState, PND_PPROMPT);
    // The wheel opens on the newest page, whose first entry is index 20. Going up then shows 10
    // and 0, the starts of the other two pages.
    EXPECT_EQ(Shown(), 20u);
    EXPECT_EQ(framesWaited, 2);
    EXPECT_EQ(menuLocks, std::vector<bool>{true});
    EXPECT_EQ(Texts().back(), newest);  // left as it was
    MsgOnWheel(kWheelUp);
    EXPECT_EQ(Shown(), 10u);
    MsgOnWheel(kWheelUp);
    EXPECT_EQ(Shown(), 0u);
    // At the oldest page it is redrawn and stays.
    const int frames = framesWaited;
    MsgOnWheel(kWheelUp);
    EXPECT_EQ(Shown(), 0u);
    EXPECT_EQ(framesWaited, frames + 2);
    MsgOnWheel(kWheelDown);
    EXPECT_EQ(Shown(), 10u);
    MsgOnWheel(kWheelDown);
    EXPECT_EQ(Shown(), 20u);
    EXPECT_TRUE(voicesPlayed.empty());
    // Down at the newest page: back to the waiting message.
    MsgOnWheel(kWheelDown);
    EXPECT_EQ(g_WaitState, PND_PPROMPT);
    EXPECT_EQ(g_nSavedWaitState, PND_NONE);
    EXPECT_EQ(g_pBacklogPage, nullptr);
    EXPECT_EQ(menuLocks.back(), false);
    EXPECT_EQ(voiceStops, 1);
    EXPECT_EQ(Texts().back(), newest);
    // The notch that closes the backlog is used up by closing. It must not also advance the
    // message underneath.
    EXPECT_EQ(input.advances, 0);
}

TEST_F(BacklogTest, TheNewestEntryEndsTheLastPageWhileOpenAndIsRestoredAfterwards) {
    AddEntries(3);
    ScriptNode* node = nullptr;
    {
        // Apply ends the newest text with \f, and the guard's destructor restores the old text.
        // The inner scope makes that destructor run before the next check.
        BacklogTermGuard guard;
        guard.Apply();
        guard.Apply();  // once only
        EXPECT_EQ(Texts().back(), "e2\\f");
    }
    EXPECT_EQ(Texts().back(), "e2");
    ScriptValueBlock old;
    size_t size = 0;
    // Called directly, nothing restores the text, so "e2" keeps its \f. That is why the second
    // call finds nothing to do and returns 0.
    ASSERT_EQ(BacklogTerminateNewest(&node, &old, &size), 1);
    EXPECT_EQ(node, g_pBacklog.Tail());
    EXPECT_EQ(BacklogTerminateNewest(nullptr, nullptr, nullptr), 0);  // already ends with \f
    {
        BacklogTermGuard guard;
        AddBacklogEntry("e3");
        guard.Apply();
        ClearBacklog();  // the guarded record is gone: nothing to put back
    }
    EXPECT_TRUE(g_pBacklog.Empty());
    EXPECT_EQ(g_nBacklogSerial, 0);
    EXPECT_EQ(g_nBacklogLines, 0);
}

// One starting state from which the backlog must stay closed: the wait, the state of window 0, the
// effect the fake reports as running, and how many entries are logged.
struct RefusedCase {
    uint32_t wait;
    int8_t windowState;
    int effect;
    int entries;
};

class BacklogRefusedTest : public BacklogTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(BacklogRefusedTest, OpensOnlyInItsWaitsOverAShownWindowAndNoEffect) {
    const RefusedCase& c = GetParam();
    AddEntries(c.entries);
    g_WaitState = c.wait;
    g_apMsgWindow[0]->m_nState = c.windowState;
    effects.running = c.effect;
    MsgOnWheel(kWheelUp);
    BacklogOnNavigate(kNavBacklogFirst);
    BacklogOnNavigate(kNavBacklogLast);
    EXPECT_EQ(g_WaitState, c.wait);
    // Opening locks the menu, so an empty list shows that none of the three calls opened the
    // backlog even for a moment. The wait alone would miss an open followed by a close.
    EXPECT_TRUE(menuLocks.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, BacklogRefusedTest,
                         ::testing::Values(RefusedCase{PND_TEXT, WND_SHOWN, 75, 3}, RefusedCase{PND_EFFECT, WND_SHOWN, 6, 3},
                                           RefusedCase{PND_NONE, WND_SHOWN, 0, 3},
                                           RefusedCase{PND_PPROMPT, WND_HIDDEN, 75, 3},
                                           RefusedCase{PND_FPROMPT, WND_SHOWN, 1, 3},  // a page end while skipping
                                           RefusedCase{PND_SLCT, WND_SHOWN, 6, 3},
                                           RefusedCase{PND_PPROMPT, WND_SHOWN, 75, 0}));

TEST_F(BacklogTest, OpensInEachClickWaitAndTheSelection) {
    AddEntries(2);
    // Each pass starts from a different wait and must get that same one back, so leaving can't
    // simply restore a fixed value.
    for (uint32_t wait : {PND_PPROMPT, PND_FPROMPT, PND_SLCT}) {
        g_WaitState = wait;
        MsgOnWheel(kWheelUp);
        EXPECT_EQ(g_WaitState, PND_BACKLOG) << wait;
        BacklogLeave();
        EXPECT_EQ(g_WaitState, wait);
    }
    // Leaving during a selection puts the cursor back on the first choice.
    EXPECT_FALSE(glides.empty());
}

TEST_F(BacklogTest, WheelDownOutsideTheBacklogAdvancesAsAutoModeDoes) {
    AddEntries(2);
    MsgOnWheel(kWheelDown);
    EXPECT_EQ(input.advances, 1);
    g_WaitState = PND_TEXT;
    MsgOnWheel(kWheelDown);
    // The count is cumulative: still 1 means the notch during PND_TEXT did nothing.
    EXPECT_EQ(input.advances, 1);
}

TEST_F(BacklogTest, HomeAndEndOpenAndMoveToTheOldestAndNewestPage) {
    AddEntries(25);
    BacklogOnNavigate(kNavBacklogFirst);
    ASSERT_EQ(g_WaitState, PND_BACKLOG);
    // Opened this way, the backlog goes straight to the oldest page and not to the newest as with
    // the wheel.
    EXPECT_EQ(Shown(), 0u);
    BacklogOnNavigate(kNavBacklogLast);
    EXPECT_EQ(Shown(), 20u);
    BacklogOnNavigate(kNavBacklogFirst);
    EXPECT_EQ(Shown(), 0u);
    // Moving between pages must not save the wait again. That would store PND_BACKLOG, and leaving
    // would return to the backlog itself.
    EXPECT_EQ(g_nSavedWaitState, PND_PPROMPT);
}

TEST_F(BacklogTest, AnEffectThatEndsWhileOpenLeavesNothingToWaitFor) {
    AddEntries(2);
    MsgOnWheel(kWheelUp);
    ASSERT_EQ(g_WaitState, PND_BACKLOG);
    // While the backlog is open, the wait that ended is the saved one. EndWait clears that and
    // leaves PND_BACKLOG alone, so closing afterwards yields PND_NONE.
    EndWait();  // what every ender of a wait calls
    EXPECT_EQ(g_WaitState, PND_BACKLOG);
    MsgOnWheel(kWheelDown);
    EXPECT_EQ(g_WaitState, PND_NONE);
}

class BacklogPageTest : public BacklogTest {
protected:
    void SetUp() override {
        BacklogTest::SetUp();
        // Without anti-aliasing a glyph pixel has exactly the text colour, which the pixel checks
        // depend on.
        g_bAntiAlias = 0;
        Fill(g_pvsScene, 0x00808080);
        Fill(g_pvsScreen, 0x00808080);
        MessageWindow& b = B();
        b.m_rcTint[2] = 1280;
        b.m_rcTint[3] = 720;
        AddBacklogEntry(Sj("あ"));
        AddBacklogEntry(Sj("\\cV1い"));
        AddBacklogEntry(Sj("\\cV2う"));
    }
    // Middle of entry i's rectangle, and the pixel of its first cell.
    void MoveToEntry(int i) {
        const BacklogRecord r = BacklogRecordOf(Record(static_cast<size_t>(i)));
        MoveTo(r.left + 40, (r.top + r.bottom) / 2);
    }
    // Holds only while every entry above is a single line, two steps apart: entry 2 is sampled at
    // (38, 140). MoveToEntry reads the stored rectangle instead and also works below wrapped
    // entries.
    static uint32_t EntryPx(int i) { return Px(g_pvsScreen, kLeft + 8, kTop + 2 * kStep * i + 8); }
    static void Button(int index, int x, int y) {
        WindowButton& b = g_apBacklogButton[static_cast<size_t>(index)];
        b.m_BtnImage = Solid(60, 90, 0xFF000000u | static_cast<uint32_t>(0x102030 * (index + 1)));
        b.m_BtnImage.x = static_cast<int16_t>(x);
        b.m_BtnImage.y = static_cast<int16_t>(y);
        // Three cells stacked in a 90 pixel high image make each cell 60 x 30, which is the area
        // the cursor is tested against.
        b.m_BtnImage.cellRowsMinus1 = 2;
    }
};

TEST_F(BacklogPageTest, EntriesAreColouredByVoiceAndCursorOverATintedScene) {
    MoveToEntry(2);
    MsgOnWheel(kWheelUp);
    ASSERT_EQ(g_WaitState, PND_BACKLOG);
    EXPECT_EQ(EntryPx(0), PxOf(0xFFFF00));  // cyan
    EXPECT_EQ(EntryPx(1), PxOf(0x80FF80));  // light green
    EXPECT_EQ(EntryPx(2), PxOf(0x00FFFF));  // yellow under the cursor
    EXPECT_EQ(g_nBacklogHover, 2);
    // 0x80 - 255 x 32 / 100 on every channel, alpha 0.
    EXPECT_EQ(Px(g_pvsScreen, 900, 400), 0x002F2F2Fu);
    // The entry under the cursor changes: the page is relit.
    MoveToEntry(1);
    BacklogOnMouseMove();
    EXPECT_EQ(g_nBacklogHover, 1);
    EXPECT_EQ(EntryPx(1), PxOf(0x00FFFF));
    EXPECT_EQ(EntryPx(2), PxOf(0x80FF80));
    // An entry without a voice never lights up.
    MoveToEntry(0);
    BacklogOnMouseMove();
    // Hover stays -1 over an entry without a voice, even though the cursor is inside its
    // rectangle.
    EXPECT_EQ(g_nBacklogHover, -1);
    EXPECT_EQ(EntryPx(0), PxOf(0xFFFF00));
    // The story's colours are left as they were.
    EXPECT_EQ(g_crTextFill, 0x00FFFFFFu);
}

TEST_F(BacklogPageTest, AClickOnAVoicedEntryReplaysItsVoice) {
    MsgOnWheel(kWheelUp);
    MoveToEntry(1);
    BacklogOnClick();
    MoveToEntry(0);
    BacklogOnClick();
    MoveToEntry(2);
    BacklogOnClick();
    // The click on entry 0 falls between the two voiced ones and must add nothing to the list.
    EXPECT_EQ(voicesPlayed, (std::vector<std::string>{"V1", "V2"}));
    EXPECT_EQ(g_WaitState, PND_BACKLOG);
}

TEST_F(BacklogPageTest, TheButtonsPageAndClose) {
    Button(BL_BCK, 1000, 600);
    Button(BL_FWD, 1070, 600);
    Button(BL_EXT, 1140, 600);
    MsgOnWheel(kWheelUp);
    // Hover lights a button; a press shows its pressed cell; the release acts.
    MoveTo(1070 + 30, 600 + 15);
    BacklogOnMouseMove();
    EXPECT_EQ(g_apBacklogButton[BL_FWD].m_BtnImage.currentCell, 1);
    MoveTo(1000 + 30, 600 + 15);
    BacklogOnMouseMove();
    EXPECT_EQ(g_apBacklogButton[BL_FWD].m_BtnImage.currentCell, 0);
    BacklogOnPress();
    EXPECT_EQ(g_apBacklogButton[BL_BCK].m_BtnImage.currentCell, 2);
    EXPECT_TRUE(wheelPosts.empty());
    const int frames = framesWaited;
    BacklogOnClick();
    // The button posts a wheel notch and does not turn the page itself, so it shares the wheel's
    // path. The press before it posts nothing.
    EXPECT_EQ(wheelPosts, std::vector<uint32_t>{kWheelUp});
    EXPECT_EQ(framesWaited, frames + 4);
    EXPECT_EQ(g_apBacklogButton[BL_BCK].m_BtnImage.currentCell, 0);
    MoveTo(1070 + 30, 600 + 15);
    BacklogOnClick();
    EXPECT_EQ(wheelPosts.back(), kWheelDown);
    // The edge of the first cell is outside.
    MoveTo(1140, 600 + 15);
    BacklogOnClick();
    EXPECT_EQ(g_WaitState, PND_BACKLOG);
    // Row 29 is the last one of the 30 pixel high cell and still counts as inside, unlike the
    // first column tried above.
    MoveTo(1140 + 30, 600 + 29);
    BacklogOnClick();
    EXPECT_EQ(g_WaitState, PND_PPROMPT);
    EXPECT_TRUE(voicesPlayed.empty());
}

TEST_F(BacklogPageTest, GoldenBacklogPage) {
    g_bAntiAlias = 1;
    g_crTextOutline = 0x01000080;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; x += 4) {
            // Tiles are 80 pixels wide, so the four pixels written per step share one colour. The
            // largest factor, 7, adds 0x70 to a channel, and 0x40 + 0x70 doesn't carry into the
            // next.
            const uint32_t v = 0x00101010u * static_cast<uint32_t>((x / 80 + y / 80) % 8) + 0x00203040u;
            for (int k = 0; k < 4; ++k) std::memcpy(g_pvsScene->pixels + (static_cast<size_t>(y) * 1280 + x + k) * 4, &v, 4);
        }
    MessageWindow& b = B();
    b.m_nTintLevel = 50;
    b.m_crColor[0] = 0x20;
    b.m_crColor[1] = 0x40;
    b.m_crColor[2] = 0x80;
    b.m_rcTint[0] = 10;
    b.m_rcTint[1] = 10;
    b.m_rcTint[2] = 1260;
    b.m_rcTint[3] = 700;
    b.m_Frame = Solid(640, 600, 0x60000000);
    b.m_Frame.x = 20;
    b.m_Frame.y = 20;
    Button(BL_BCK, 1000, 600);
    Button(BL_EXT, 1140, 600);
    AddBacklogEntry(Sj("[語り手]「こんにちは、今日はいい天気ですね。散歩に行きましょう。」"));
    AddBacklogEntry(Sj("\\cV3最後の行"));
    MoveToEntry(4);
    MsgOnWheel(kWheelUp);
    // The picture is written before the comparison, so it is there to look at when the hash
    // differs.
    Dump(g_pvsScreen, "golden_backlog");
    EXPECT_EQ(Hash(g_pvsScreen), 12398722295413520611ull) << Hash(g_pvsScreen);
}

}  // namespace
}  // namespace msg_test

namespace msg_test {
namespace {

TEST_F(BacklogTest, ScriptCommandsAndSeamsReachTheBacklog) {
    // The interpreter logs through its seam.
    SeamBacklog().AddEntry("one");
    SeamBacklog().AddEntry("two");
    EXPECT_EQ(g_pBacklog.Size(), 2u);
    // "wbl" 0 posts the wheel notch that opens it.
    Args(0);
    // The command only posts the notch and the fake records it, so the backlog is still closed
    // here.
    Cmd_wbl();
    EXPECT_EQ(wheelPosts, std::vector<uint32_t>{kWheelUp});
    // "clrbacklog" frees every record and both counters.
    Cmd_clrbacklog();
    EXPECT_TRUE(g_pBacklog.Empty());
    EXPECT_EQ(g_nBacklogSerial, 0);
    EXPECT_EQ(g_nBacklogLines, 0);
    MsgOnWheel(kWheelUp);
    EXPECT_EQ(g_WaitState, PND_PPROMPT);  // nothing to show
    // A choice line reaches the choices through the interpreter's seam.
    SeamChoices().BeginChoices("/x/y//");
    // Two names between slashes give two choices; the empty parts of the line add none.
    EXPECT_EQ(g_nChoiceCount, 2);
    EXPECT_EQ(g_WaitState, PND_SLCT);
}

}  // namespace
}  // namespace msg_test
