// The wait-state rule and the frame tick, on scripts loaded from an in-memory game folder with
// recording seams in place of the windows, effects, sound and input.
#include <gtest/gtest.h>

#include "story/script/ScriptWorld.h"
#include "story/script/CommandTable.h"
#include "story/script/Interpreter.h"
#include "story/script/NamedConstants.h"
#include "story/script/ScriptAccess.h"
#include "story/script/ScriptLoader.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptState.h"
#include "story/script/ScriptTables.h"
#include "story/script/ScriptTick.h"
#include "story/script/StorySeams.h"
#include "story/script/VarCommands.h"
#include "story/script/WaitState.h"
#include "support/ScriptScope.h"

namespace {

using testing_support::Sj;

// Counts calls instead of drawing. Windows 0 to 3 exist and 0 is current at the start; a test sets
// current to -1 to have no window.
struct RecordingWindows : IMessageWindows {
    int current = 0;
    int begun = 0, pageEnds = 0, resets = 0, typeSteps = 0;
    std::string speaker;
    int CurrentWindow() override { return current; }
    bool WindowExists(int w) override { return w >= 0 && w < 4; }
    void SelectWindow(int w) override { current = w; }
    void SpeakerTag(int, std::string_view name) override { speaker = name; }
    void BeginMessage(int) override { ++begun; }
    void EndPageWhileSkipping() override { ++pageEnds; }
    void ResetAllWindows() override { ++resets; }
    void TypeStep() override { ++typeSteps; }
};
// An effect started here keeps running until Pop or until the test changes the field, so typing
// does not finish by itself. The initial -2 differs from both a window number and the -1 used for
// no window.
struct RecordingEffects : IEffects {
    int running = 0, typewriterFor = -2, pops = 0;
    void StartTypewriter(int w) override {
        typewriterFor = w;
        running = 75;
    }
    int RunningEffect() override { return running; }
    void Pop() override {
        ++pops;
        running = 0;
    }
};
// The text arrives as a view, so each entry is copied into a string that outlives the call.
struct RecordingBacklog : IBacklog {
    std::vector<std::string> entries;
    void AddEntry(std::string_view t) override { entries.emplace_back(t); }
};
struct Voice : ISoundState {
    bool loaded = false;
    bool VoiceLoaded() override { return loaded; }
};
struct Clicks : IStoryInput {
    int autoAdvances = 0;
    void AutoAdvance() override { ++autoAdvances; }
};
// saveLoad stays -1 until the switch is first set, which tells "never called" from off and on.
// PumpMessage returns false once the count reaches pumpLimit: with a limit of 2, the first call
// succeeds and the second reports the end.
struct Screen : IStoryScreen {
    int saveLoad = -1, sceneResets = 0, pumps = 0, pumpLimit = 1000000;
    void SetSaveLoadEnabled(bool e) override { saveLoad = e ? 1 : 0; }
    void ResetScene() override { ++sceneResets; }
    bool PumpMessage() override { return ++pumps < pumpLimit; }
};

// AutoSettings is a free function and cannot reach fixture members, so the settings live here and
// SetUp clears them for each test. They are returned by value, and a change made in mid-test is
// seen at the next call.
AutoModeSettings g_auto;
AutoModeSettings AutoSettings() { return g_auto; }

class FrameTickTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_auto = {};
        // The seams point at members of this fixture. Every test has a new fixture object, so they
        // must be set again before any script code runs.
        StorySeams s;
        s.windows = &windows;
        s.effects = &effects;
        s.backlog = &backlog;
        s.sound = &voice;
        s.input = &clicks;
        s.screen = &screen;
        s.autoSettings = &AutoSettings;
        SetStorySeams(s);
    }

    // Loads START with the body after "::START" and positions it as start-up does.
    void Load(std::string_view body) {
        // Line breaks become CR LF and the body is closed by an ::END label. In the test bodies \n
        // is therefore a new script line, while \\n is the two-character mark inside a message.
        std::string text = "::START\r\n";
        for (char c : body) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
        text += "\r\n::END\r\n";
        scope.files.AddFile("txt/START.TXT", Sj(text));
        g_ScriptRoot.m_pVars.AddString("reg", "");
        g_ScriptRoot.m_pVars.AddInt("dbg", 0);
        DeclareNamedConstants();
        RegisterVariableCommands();
        ResetScriptStack();
        LoadScript("START", "START");
        script_access::SetFile("START");
        StepBackAfterLoad();
        // The first turn runs the reset, which then installs ScriptFrameTick. This is why tests
        // call Turn once before they expect any script line to run.
        g_pfnFrameTick = &ResetScriptState;
    }
    // One turn of the frame loop: the handler, repeated while the step asks for another.
    int Turn() {
        int ticks = 0;
        // The handler runs at least once, since it decides whether another step follows. The
        // pointer is read again on each pass because the handler may replace it.
        do {
            g_pfnFrameTick();
            ++ticks;
        } while (g_bStepAgain);
        return ticks;
    }
    // The result of Find is used directly, so the name must already be declared, by Load or by a
    // var line that has run.
    int32_t Int(const char* name) { return g_ScriptRoot.m_pVars.Find(name)->GetInt(); }

    testing_support::ServicesScope scope;
    testing_support::ScriptScope engine;
    RecordingWindows windows;
    RecordingEffects effects;
    RecordingBacklog backlog;
    Voice voice;
    Clicks clicks;
    Screen screen;
};

TEST(WaitStateTest, EndingAWaitKeepsTheBacklog) {
    const uint32_t states[] = {PND_NONE, PND_EFFECT, PND_WAIT,   PND_PAUSE, PND_PPROMPT, PND_FPROMPT,
                               PND_SLCT, PND_BUTTON, PND_TEXT, PND_AVI,   PND_FADE};
    testing_support::ScriptScope engine;
    for (uint32_t s : states) {
        // Starts each case from a fresh state, so that a wait kept aside by the previous round
        // cannot influence the first half.
        g_ScriptState = ScriptState{};
        g_WaitState = s;
        EndWait();
        EXPECT_EQ(g_WaitState, PND_NONE) << s;
        // With the backlog open, the wait ends but the backlog stays; what it kept aside is
        // no longer waited for when it closes.
        g_WaitState = PND_BACKLOG;
        g_nSavedWaitState = s;
        EndWait();
        EXPECT_EQ(g_WaitState, PND_BACKLOG) << s;
        EXPECT_EQ(g_nSavedWaitState, PND_NONE) << s;
    }
}

TEST_F(FrameTickTest, SilentLinesRunInOneTurnUpToTheFirstText) {
    Load("var%a\n%a=1\n[花子]こんにちは\\nさようなら\n%a=2");
    Turn();  // the reset frame
    EXPECT_EQ(windows.resets, 1);
    EXPECT_EQ(g_pfnFrameTick, &ScriptFrameTick);
    int ticks = Turn();
    EXPECT_EQ(ticks, 3);  // var, %a=1, the text line
    EXPECT_EQ(Int("a"), 1);
    EXPECT_EQ(g_WaitState, PND_TEXT);
    EXPECT_EQ(effects.typewriterFor, 0);
    EXPECT_EQ(windows.begun, 1);
    EXPECT_EQ(windows.speaker, Sj("花子"));
    EXPECT_EQ(screen.saveLoad, 0);  // text mode 0: saving is off while a message is typed
    ASSERT_EQ(backlog.entries.size(), 1u);
    EXPECT_EQ(backlog.entries[0], Sj("[花子]こんにちは\\nさようなら"));
    // Both halves of the message have five characters, 5 + 5 = 10. The speaker tag and the \n mark
    // are not counted.
    EXPECT_EQ(g_nAutoTextChars, 10);
    // Nothing runs while the message waits.
    Turn();
    EXPECT_EQ(Int("a"), 1);
    EndWait();
    Turn();
    EXPECT_EQ(Int("a"), 2);
}

TEST_F(FrameTickTest, TextBeforeAnEmptyLineEndsThePage) {
    Load("テキスト\n\n%reg=1");
    Turn();
    Turn();
    ASSERT_EQ(backlog.entries.size(), 1u);
    // The blank line adds the two characters \f to the entry. In the test above, a line follows
    // the text directly and the entry has no such mark.
    EXPECT_EQ(backlog.entries[0], Sj("テキスト") + "\\f");
}

TEST_F(FrameTickTest, TimedWaitsEndTheTurnAndEndOnTheClock) {
    Load("var%a\n%a=1\nwait(1000)\n%a=2\nwait(-5)\n%a=3\nwait(500)\n%a=4");
    Turn();
    Turn();
    EXPECT_EQ(Int("a"), 1);
    EXPECT_EQ(g_WaitState, PND_WAIT);
    scope.clock.Advance(999);
    Turn();
    EXPECT_EQ(Int("a"), 1);
    EXPECT_EQ(g_bFrameDue, 0);
    // At exactly 1000 ms the wait is over. The same turn runs the assignment and goes straight on
    // into wait(-5), so a is 2 and a wait is active again.
    scope.clock.Advance(1);
    Turn();
    EXPECT_EQ(Int("a"), 2);
    EXPECT_EQ(g_WaitState, PND_WAIT);  // the negative wait: 0 ms
    Turn();
    EXPECT_EQ(Int("a"), 3);
    // Skipping ends a timed wait in the next tick.
    g_nSkipState = SKIP_CTRL;
    // The clock has not moved since wait(500) began, so only the skip state can have ended it.
    Turn();
    EXPECT_EQ(Int("a"), 4);
}

TEST_F(FrameTickTest, AutoModeAdvancesAtTheDeadline) {
    g_auto = {1, 0, 50, 1, 0};
    Load("あいうえおかきくけこあいうえおかきくけこ");  // 20 characters
    Turn();
    // Taken after the reset turn and before the text line runs, because the deadline counts from
    // the text. Twenty characters give 2000 ms here, which is 100 ms for each.
    const uint32_t start = scope.clock.NowMs();
    Turn();
    EXPECT_EQ(g_dwAutoDeadline, start + 2000);
    g_WaitState = PND_PPROMPT;  // the typewriter has finished the message
    scope.clock.Advance(1999);
    Turn();
    EXPECT_EQ(clicks.autoAdvances, 0);
    voice.loaded = true;
    scope.clock.Advance(1);
    Turn();
    EXPECT_EQ(clicks.autoAdvances, 0);  // a loaded voice holds auto mode
    voice.loaded = false;
    // The clock stays where it is. The deadline passed while the voice was loaded, and the advance
    // follows as soon as the voice is gone; the deadline is then cleared to 0.
    Turn();
    EXPECT_EQ(clicks.autoAdvances, 1);
    EXPECT_EQ(g_dwAutoDeadline, 0u);
    // Without waiting: the next tick advances.
    g_auto.noWait = 1;
    // A deadline 100 seconds ahead shows that noWait does not look at it.
    g_dwAutoDeadline = scope.clock.NowMs() + 100000;
    Turn();
    EXPECT_EQ(clicks.autoAdvances, 2);
}

TEST_F(FrameTickTest, PageEndWhileSkippingEmptiesThePageThenRunsLines) {
    Load("var%a\n%a=1");
    Turn();
    g_nSkipState = SKIP_MODE;
    effects.running = 2;
    // The typewriter met the page end while skipping: the page was still being typed.
    g_WaitState = PND_TEXT;
    Turn();
    EXPECT_EQ(windows.pageEnds, 1);
    EXPECT_EQ(effects.pops, 1);
    EXPECT_EQ(g_WaitState, PND_NONE);
    EXPECT_EQ(g_ScriptRoot.m_nLine, 1);  // no line in that tick
    Turn();
    EXPECT_EQ(Int("a"), 1);
    // With the backlog open the page still ends, and the backlog stays.
    effects.running = 1;
    g_WaitState = PND_BACKLOG;
    Turn();
    EXPECT_EQ(effects.pops, 2);
    EXPECT_EQ(g_WaitState, PND_BACKLOG);
}

// The condition is constantly true and the body has no wait, so only the line limit ends the turn.
// The second turn reaches the same count, which shows that the loop resumes and the limit starts
// afresh.
TEST_F(FrameTickTest, ALoopWithoutWaitsYieldsAfterABoundedTurn) {
    Load("var%i\n^wh(1==1)\n%i+=1\n^endw");
    Turn();
    EXPECT_EQ(Turn(), kMaxLinesPerTurn);
    EXPECT_EQ(g_WaitState, PND_NONE);
    EXPECT_EQ(Turn(), kMaxLinesPerTurn);
}

// The name and the text are reported separately, in that order. No typewriter wait begins, since
// nothing would ever end it, and the script can go on to the assignment.
TEST_F(FrameTickTest, TextWithoutAWindowIsReportedAndPassed) {
    windows.current = -1;
    Load("var%a\n[名前]テキスト\n%a=5");
    Turn();
    Turn();
    EXPECT_EQ(g_WaitState, PND_NONE);
    auto boxes = scope.boxes.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "名前ラベルを表示するカレントウィンドウが設定されていません。");
    EXPECT_EQ(boxes[1].text, "テキストを表示するカレントウィンドウが設定されていません。");
    Turn();
    EXPECT_EQ(Int("a"), 5);
}

TEST_F(FrameTickTest, ResetsAndTheTypewriterHook) {
    Load("%reg=1");
    g_WaitState = PND_TEXT;
    g_nSkipState = SKIP_MODE;
    g_nCmdIndex = 12;
    // Called directly and not through Turn, so the values set above are what the reset has to
    // clear.
    ResetScriptState();
    EXPECT_EQ(g_WaitState, PND_NONE);
    EXPECT_EQ(g_nSkipState, SKIP_NORMAL);
    EXPECT_EQ(g_nCmdIndex, -1);
    EXPECT_EQ(screen.sceneResets, 1);
    EXPECT_EQ(screen.saveLoad, 1);
    EXPECT_EQ(g_pfnFrameTick, &ScriptFrameTick);

    effects.running = 75;
    g_WaitState = PND_TEXT;
    StepTypewriterIfActive();
    EXPECT_EQ(windows.typeSteps, 1);
    // The effect still runs, but typing steps only in PND_TEXT. The count therefore stays at 1
    // through both prompts and the open backlog.
    for (uint32_t s : {PND_PPROMPT, PND_FPROMPT, PND_BACKLOG}) {
        g_WaitState = s;
        StepTypewriterIfActive();
    }
    EXPECT_EQ(windows.typeSteps, 1);
}

TEST_F(FrameTickTest, WaitFramesPumpsAndStopsWhenTheApplicationEnds) {
    const uint32_t start = scope.clock.NowMs();
    WaitFrames(3);
    // Three frames take at least 45 ms on the test clock, or 15 ms each.
    EXPECT_GE(scope.clock.NowMs() - start, 45u);
    // The first wait has already counted pumps, so the count restarts for the limit of 2 to apply
    // to the second wait.
    screen.pumps = 0;
    screen.pumpLimit = 2;
    const uint32_t before = scope.clock.NowMs();
    WaitFrames(100);
    // The second pump reports the end, so the wait stops within about two frames instead of
    // running all 100.
    EXPECT_LE(scope.clock.NowMs() - before, 30u);
}

}  // namespace
