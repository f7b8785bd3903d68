// One table over the story-screen input: (wait state, skip state, window state, what lies under
// the cursor) and a sequence of events give the new wait and skip states, the window state and
// the requests made of the other subsystems.
#include <cstring>

#include "story/present/input/InputTestSupport.h"
#include "story/script/MessageBuffer.h"

using namespace input_test;

namespace {

// ToParagraphWait: the story goes on while the button is held, and the typewriter ends a message
// at a click wait.
enum class Ev { Press, Click, AutoClick, RClick, Up, Down, SkipKey, PageUp, PageDown, Home, End, Wheel, ToParagraphWait };
// What the current window is: none at all, or a window in state 0, 1 or 2.
enum class Win { None, Hidden, Shown, Closed };
// What lies under the cursor.
enum class Over { Nothing, SysButton, ScriptButton };

// One row is one test. Values are positional, so a new field belongs at the end with a default, or
// the existing rows shift. The last three fields have defaults and most rows stop at wantLog; a
// row that needs a later field must spell out those before it, as ButtonWaitWithoutButtonsReports
// does with 1, false, false.
struct Row {
    const char* name;
    uint32_t wait;
    // Raw value of g_nSkipState. With a window shown, the rows have a click during typing take 1
    // to 2, the skip key take 1 to 4 but leave 0 alone, and a right click take 8 back to 1.
    int skip;
    Win win;
    Over over;
    std::vector<Ev> events;
    uint32_t wantWait;
    int wantSkip;
    int wantWinState;  // -1: no window
    const char* wantLog;
    // Counts reports per event, not per test: without a window, Press and Click in a page wait
    // give 2, while a lone Click in a paragraph wait gives 1.
    size_t wantBoxes = 0;
    bool wantPageEmptied = false;
    bool scriptButtons = true;  // one visible script button exists
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Row.
// Without it a failing test would print the row as raw bytes.
void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

// The expected log is exact, so an empty string says that nothing was asked of the other
// subsystems. Repeated requests count too: in SelectionDownTwiceStopsAtLast three Down events move
// the highlight from -1 to 0, from 0 to 1 and then from 1 to 1, and the last one still asks for
// the highlight and the cursor. Rows with only a Click show that a release without any press
// before it is taken as a click on the current wait; only a press made in an earlier wait spoils
// the release.
const Row kRows[] = {
    // Click waits.
    {"ParagraphClickEndsWait", PND_PPROMPT, 1, Win::Shown, Over::Nothing, {Ev::Click}, PND_NONE, 1, 1, ""},
    {"ParagraphPressAndClickOnButtonActs", PND_PPROMPT, 1, Win::Shown, Over::SysButton, {Ev::Press, Ev::Click},
     PND_PPROMPT, 1, 1, "Float(7,0)"},
    {"AutoAdvanceNeverPressesAButton", PND_PPROMPT, 1, Win::Shown, Over::SysButton, {Ev::AutoClick}, PND_NONE, 1, 1,
     ""},
    {"AutoAdvanceWaitsForHiddenWindows", PND_PPROMPT, 1, Win::Hidden, Over::Nothing, {Ev::AutoClick}, PND_PPROMPT, 1,
     0, ""},
    {"ParagraphWithoutWindowReportsAndGoesOn", PND_PPROMPT, 1, Win::None, Over::Nothing, {Ev::Click}, PND_NONE, 1, -1,
     "", 1},
    {"ParagraphInClosedWindowGoesOn", PND_PPROMPT, 1, Win::Closed, Over::Nothing, {Ev::Click}, PND_NONE, 1, 2, ""},
    {"PageClickEmptiesPage", PND_FPROMPT, 1, Win::Shown, Over::Nothing, {Ev::Click}, PND_NONE, 1, 1, "", 0, true},
    {"PageClickFromAutoInSkipMode", PND_FPROMPT, 8, Win::Shown, Over::Nothing, {Ev::AutoClick}, PND_NONE, 1, 1, "",
     0, true},
    {"PageClickInClosedWindowGoesOn", PND_FPROMPT, 1, Win::Closed, Over::Nothing, {Ev::Click}, PND_NONE, 1, 2, "", 0,
     true},
    {"ClickWhileCtrlSkipsIsIgnored", PND_FPROMPT, 4, Win::Shown, Over::Nothing, {Ev::Click}, PND_FPROMPT, 4, 1, ""},
    {"PageWithoutWindowReportsAndGoesOn", PND_FPROMPT, 1, Win::None, Over::Nothing, {Ev::Press, Ev::Click}, PND_NONE,
     1, -1, "", 2},
    // A release acts only on the wait its press found: a page that came up while the button was
    // held (a transition ended, typing ended, auto mode turned the page) waits for a click of
    // its own.
    {"PressAndReleaseInTheSameWaitEndIt", PND_PPROMPT, 1, Win::Shown, Over::Nothing, {Ev::Press, Ev::Click}, PND_NONE,
     1, 1, ""},
    {"ReleaseAfterATransitionLeavesTheNewPage", PND_EFFECT, 1, Win::Shown, Over::Nothing,
     {Ev::Press, Ev::ToParagraphWait, Ev::Click}, PND_PPROMPT, 1, 1, ""},
    {"ReleaseAfterTypingEndedLeavesThePage", PND_TEXT, 1, Win::Shown, Over::Nothing,
     {Ev::Press, Ev::ToParagraphWait, Ev::Click}, PND_PPROMPT, 1, 1, ""},
    {"ReleaseAfterAutoModeTurnedThePageLeavesTheNext", PND_PPROMPT, 1, Win::Shown, Over::Nothing,
     {Ev::Press, Ev::AutoClick, Ev::ToParagraphWait, Ev::Click}, PND_PPROMPT, 1, 1, ""},
    {"ButtonHeldOverAPageChangeDoesNotAct", PND_PPROMPT, 1, Win::Shown, Over::SysButton,
     {Ev::Press, Ev::AutoClick, Ev::ToParagraphWait, Ev::Click}, PND_PPROMPT, 1, 1, ""},
    {"NextPressAndReleaseEndTheNewPage", PND_EFFECT, 1, Win::Shown, Over::Nothing,
     {Ev::Press, Ev::ToParagraphWait, Ev::Click, Ev::Press, Ev::Click}, PND_NONE, 1, 1, ""},
    // Typing.
    {"TypingClickShowsRest", PND_TEXT, 1, Win::Shown, Over::Nothing, {Ev::Click}, PND_TEXT, 2, 1, ""},
    {"TypingClickWithSkipForbidden", PND_TEXT, 0, Win::Shown, Over::Nothing, {Ev::Click}, PND_TEXT, 0, 1, ""},
    {"TypingClickInSkipModeIgnored", PND_TEXT, 8, Win::Shown, Over::Nothing, {Ev::Click}, PND_TEXT, 8, 1, ""},
    // Hiding windows.
    {"RightClickHidesWindows", PND_PPROMPT, 1, Win::Shown, Over::Nothing, {Ev::RClick}, PND_PPROMPT, 1, 0, ""},
    {"NextClickOnlyShowsThem", PND_PPROMPT, 1, Win::Shown, Over::Nothing, {Ev::RClick, Ev::Click}, PND_PPROMPT, 1, 1,
     ""},
    {"SecondRightClickShowsThem", PND_SLCT, 1, Win::Shown, Over::Nothing, {Ev::RClick, Ev::RClick}, PND_SLCT, 1, 1,
     ""},
    {"RightClickEndsSkipModeOnly", PND_PPROMPT, 8, Win::Shown, Over::Nothing, {Ev::RClick}, PND_PPROMPT, 1, 1, ""},
    // Skip key and skip mode.
    {"SkipKeyAdvancesParagraph", PND_PPROMPT, 1, Win::Shown, Over::Nothing, {Ev::SkipKey}, PND_NONE, 4, 1,
     "StopVoice"},
    {"SkipKeyEndsPageThroughEffect", PND_FPROMPT, 1, Win::Shown, Over::Nothing, {Ev::SkipKey}, PND_FPROMPT, 4, 1,
     "StopVoice,EffectSet(2,0)"},
    {"SkipKeyWithHiddenWindowsResets", PND_PPROMPT, 1, Win::Hidden, Over::Nothing, {Ev::SkipKey}, PND_PPROMPT, 1, 0,
     "StopVoice"},
    {"SkipKeyForbidden", PND_PPROMPT, 0, Win::Shown, Over::Nothing, {Ev::SkipKey}, PND_PPROMPT, 0, 1, ""},
    {"SkipKeyEndsPause", PND_PAUSE, 1, Win::Shown, Over::Nothing, {Ev::SkipKey}, PND_NONE, 4, 1, "StopVoice"},
    // Selection.
    {"SelectionClickTakesChoice", PND_SLCT, 1, Win::Shown, Over::Nothing, {Ev::Click}, PND_SLCT, 1, 1, "ChoiceClick"},
    {"SelectionClickInSkipModeStillTakes", PND_SLCT, 8, Win::Shown, Over::Nothing, {Ev::Click}, PND_SLCT, 8, 1,
     "ChoiceClick"},
    {"SelectionIgnoresAuto", PND_SLCT, 1, Win::Shown, Over::Nothing, {Ev::AutoClick}, PND_SLCT, 1, 1, ""},
    {"SelectionButtonActsBeforeChoice", PND_SLCT, 1, Win::Shown, Over::SysButton, {Ev::Click}, PND_SLCT, 1, 1,
     "Float(7,0)"},
    {"SelectionDownSelectsFirst", PND_SLCT, 1, Win::Shown, Over::Nothing, {Ev::Down}, PND_SLCT, 1, 1,
     "Highlight(-1,0),Cursor(114,545)"},
    {"SelectionDownTwiceStopsAtLast", PND_SLCT, 1, Win::Shown, Over::Nothing, {Ev::Down, Ev::Down, Ev::Down}, PND_SLCT,
     1, 1, "Highlight(-1,0),Cursor(114,545),Highlight(0,1),Cursor(114,575),Highlight(1,1),Cursor(114,575)"},
    {"SelectionArrowWithHiddenWindows", PND_SLCT, 1, Win::Hidden, Over::Nothing, {Ev::Up}, PND_SLCT, 1, 0, ""},
    {"SelectionWithoutWindow", PND_SLCT, 1, Win::None, Over::Nothing, {Ev::Press, Ev::Down}, PND_SLCT, 1, -1, "", 2},
    {"SkipModeNotStartedInSelection", PND_SLCT, 1, Win::Shown, Over::Nothing, {Ev::SkipKey}, PND_SLCT, 4, 1,
     "StopVoice"},
    // Script buttons.
    {"ButtonPressAndRelease", PND_BUTTON, 1, Win::Shown, Over::ScriptButton, {Ev::Press, Ev::Click}, PND_NONE, 1, 1,
     "Present"},
    {"ButtonPressAlone", PND_BUTTON, 1, Win::Shown, Over::ScriptButton, {Ev::Press}, PND_BUTTON, 1, 1, "Present"},
    {"ButtonReleaseBesideTheButton", PND_BUTTON, 1, Win::Shown, Over::Nothing, {Ev::Click}, PND_BUTTON, 1, 1, ""},
    {"ButtonReleaseInSkipMode", PND_BUTTON, 8, Win::Shown, Over::ScriptButton, {Ev::Click}, PND_NONE, 8, 1, "Present"},
    {"ButtonCancelWithoutValue", PND_BUTTON, 1, Win::Shown, Over::Nothing, {Ev::RClick}, PND_BUTTON, 1, 1, ""},
    {"ButtonWaitWithoutButtonsReports", PND_BUTTON, 1, Win::Shown, Over::Nothing, {Ev::Click}, PND_NONE, 1, 1, "", 1,
     false, false},
    // Backlog, movies, pauses, the wheel keys.
    {"BacklogClick", PND_BACKLOG, 1, Win::Shown, Over::Nothing, {Ev::Click}, PND_BACKLOG, 1, 1,
     "BacklogButton(0),BacklogReplay"},
    {"BacklogRightClickLeaves", PND_BACKLOG, 1, Win::Shown, Over::Nothing, {Ev::RClick}, PND_BACKLOG, 1, 1,
     "BacklogLeave"},
    {"BacklogHomeEnd", PND_BACKLOG, 1, Win::Shown, Over::Nothing, {Ev::Home, Ev::End}, PND_BACKLOG, 1, 1,
     "BacklogFirst,BacklogLast"},
    {"HomeInParagraphOpensBacklog", PND_PPROMPT, 1, Win::Shown, Over::Nothing, {Ev::Home}, PND_PPROMPT, 1, 1,
     "BacklogFirst"},
    {"HomeWhileTypingDoesNothing", PND_TEXT, 1, Win::Shown, Over::Nothing, {Ev::Home}, PND_TEXT, 1, 1, ""},
    {"AviClickStops", PND_AVI, 1, Win::Shown, Over::Nothing, {Ev::Click}, PND_NONE, 1, 1, "StopAvi"},
    {"PauseEndsByAuto", PND_PAUSE, 1, Win::Shown, Over::Nothing, {Ev::AutoClick}, PND_NONE, 1, 1, ""},
    {"PageKeysPostWheel", PND_PPROMPT, 1, Win::Shown, Over::Nothing, {Ev::PageUp, Ev::PageDown}, PND_PPROMPT, 1, 1,
     "PostWheel(65536),PostWheel(4294901760)"},
    {"WheelGoesToBacklog", PND_PPROMPT, 1, Win::Shown, Over::Nothing, {Ev::Wheel}, PND_PPROMPT, 1, 1,
     "Wheel(4294901760)"},
};

// GoogleTest builds a new fixture object for each row, so buttons, log and windows are set up
// afresh and rows do not depend on their order.
class InputTableTest : public StoryInputFixture, public ::testing::WithParamInterface<Row> {};

// Events enter through the same seams the fixture installed, not by calling the input's inner
// functions. The switch has no default: a new Ev without a case here would send nothing, and its
// rows would test less than they seem to.
void Send(Ev e) {
    IStoryScreenHandlers& h = SeamStoryScreen();
    switch (e) {
        case Ev::Press: h.OnLButtonDown(); break;
        case Ev::Click: h.OnLButtonClick(1); break;
        // Auto mode comes in by its own seam and not as a mouse click. That is why the same cursor
        // over a system button gives Float(7,0) for Press and Click but only ends the wait for
        // AutoClick.
        case Ev::AutoClick: SeamInput().AutoAdvance(); break;
        case Ev::RClick: h.OnRButtonClick(); break;
        case Ev::Up: h.OnNavigate(NAV_UP); break;
        case Ev::Down: h.OnNavigate(NAV_DOWN); break;
        case Ev::SkipKey: h.OnNavigate(NAV_SKIPKEY); break;
        case Ev::PageUp: h.OnNavigate(NAV_PAGEUP); break;
        case Ev::PageDown: h.OnNavigate(NAV_PAGEDOWN); break;
        case Ev::Home: h.OnNavigate(NAV_HOME); break;
        case Ev::End: h.OnNavigate(NAV_END); break;
        // The high word of the wheel parameter is a signed distance, here -1. The log prints the
        // whole value as unsigned decimal, hence 4294901760 in the row WheelGoesToBacklog.
        case Ev::Wheel: h.OnWheel(0xFFFF0000u); break;
        // Not an input event but the story starting a new wait between two of them. In
        // ReleaseAfterAutoModeTurnedThePageLeavesTheNext the wait is PND_PPROMPT both at the press
        // and at the release, so comparing the two values could not tell the old page from the new
        // one.
        case Ev::ToParagraphWait: BeginClickWait(PND_PPROMPT); break;
    }
}

// Builds the screen the row describes, sends its events in order and then compares the end state.
// Nothing is checked between events, so a row that needs an intermediate state proven has to be
// split, as RightClickHidesWindows and NextClickOnlyShowsThem are.
TEST_P(InputTableTest, Transitions) {
    const Row& row = GetParam();
    // The button exists in every row, also where nothing lies under the cursor. It stays out of
    // play there because the fixture leaves the cursor at (5, 5), outside the window.
    WindowButton& btn = AddSystemButton("quicksave");
    if (row.over == Over::SysButton) CursorOn(btn);
    switch (row.win) {
        // The window object stays in its slot and only the index of the current one is taken away.
        // Window() reads slot 0 directly and therefore still works.
        case Win::None: g_nCurrentWindow = -1; Window().m_nState = WND_CLOSED; break;
        case Win::Hidden: Window().m_nState = WND_HIDDEN; break;
        case Win::Shown: Window().m_nState = WND_SHOWN; break;
        case Win::Closed: Window().m_nState = WND_CLOSED; break;
    }
    // Two choices of 200 x 30 at (10, 20) and (10, 50) of the window.
    seams.choiceRects = {10, 20, 200, 30, 10, 50, 200, 30};
    // A button wait with no script button at all is reported and ended, so the button has to be
    // present in the other button rows even when the cursor is beside it.
    if (row.scriptButtons) {
        const ScriptButton& b = AddScriptButton("b0", 600, 300);
        // The position of a script button is used as it is, without the window's offset that
        // CursorOn adds for system buttons. The point is (610, 310), inside the 60 x 30 cell.
        if (row.over == Over::ScriptButton) input.cursor = {b.image.x + 10, b.image.y + 10};
    }
    // Page, speaker and text position all start away from their emptied values; otherwise the
    // checks for an emptied page would pass without any work done.
    PageAppend("text");
    SetSpeaker("name");
    g_ScriptRoot.m_pTextPos = g_pMessageBuffer + 10;
    // Both states are assigned directly and last, after the windows, buttons and text are in
    // place, so the first event meets exactly the states of the row.
    g_WaitState = row.wait;
    g_nSkipState = row.skip;

    for (Ev e : row.events) Send(e);
    // This holds even when the release did not act: in ButtonHeldOverAPageChangeDoesNotAct the
    // press mark must be gone although no Float was requested.
    if (row.over == Over::SysButton) EXPECT_EQ(btn.m_nPress, 0) << "no button is left pressed";

    EXPECT_EQ(g_WaitState, row.wantWait);
    EXPECT_EQ(g_nSkipState, row.wantSkip);
    // Rows with -1 have no current window, so the state of the object in slot 0 says nothing about
    // the result.
    if (row.wantWinState >= 0) {
        EXPECT_EQ(Window().m_nState, row.wantWinState);
    }
    const std::string log = seams.Joined();
    // One comparison covers which requests were made, their arguments and their order, since the
    // mode runners write to the same log as the seams.
    EXPECT_EQ(log, row.wantLog);
    EXPECT_EQ(services.boxes.Count(), row.wantBoxes);
    // Ending a wait and emptying the page are separate results. A paragraph click ends its wait
    // and keeps the text; a page click empties it, even in a closed window, but not when there is
    // no window at all.
    if (row.wantPageEmptied) {
        EXPECT_TRUE(PageText().empty());
        EXPECT_EQ(g_szSpeaker[0], '\0');
        EXPECT_EQ(g_ScriptRoot.m_pTextPos, g_pMessageBuffer);
        EXPECT_EQ(Window().m_nCursorX, Window().m_nOriginX);
    } else {
        EXPECT_EQ(PageText(), "text");
    }
}

// The row name becomes the last part of the test name, so names must be unique and use only
// letters, digits and underscores, or GoogleTest refuses the suite.
INSTANTIATE_TEST_SUITE_P(StoryInput, InputTableTest, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
