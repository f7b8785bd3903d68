/*
 * Drives the script once per frame and holds the resets and waits around it. The tick first
 * settles whatever is pending, a timed wait, an auto-mode click or a page end, and runs a script
 * step only if g_WaitState is then PND_NONE. ResetScriptState installs the tick as the frame
 * handler, and BeginTimedWait sets the words that the tick later checks and clears.
 */
#include "story/script/ScriptTick.h"

#include "platform/Clock.h"
#include "platform/Services.h"
#include "story/script/CommandTable.h"
#include "story/script/Interpreter.h"
#include "story/script/MessageBuffer.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptTables.h"
#include "story/script/StorySeams.h"
#include "story/script/WaitState.h"

namespace {

constexpr int kTypewriterEffect = 75;

bool IsPageEndEffect(int id) { return id == 1 || id == 2; }

}  // namespace

void ScriptFrameTick() {
    const uint32_t now = platform::Clock().NowMs();
    // Timed wait.
    if (g_WaitState == PND_WAIT) {
        // Skipping ends the wait at once, whatever time is left. A wait that ends here lets the
        // script step below run in the same tick.
        if (platform::ElapsedMs(now, g_dwWaitStart) < g_dwWaitDuration && !IsSkipping()) {
            g_bFrameDue = 0;
        } else {
            g_dwWaitDuration = 0;
            g_dwWaitStart = 0;
            g_WaitState = PND_NONE;
        }
    }
    // Auto mode advances a click wait once its deadline is reached.
    AutoModeSettings autoSet = SeamAutoSettings();
    // A loaded voice holds the advance back, even with noWait set.
    if (autoSet.autoMode == 1 && (g_WaitState == PND_FPROMPT || g_WaitState == PND_PPROMPT) &&
        !SeamSound().VoiceLoaded()) {
        // The signed difference keeps the comparison right when the millisecond clock wraps: now 5
        // and deadline 4294967291 give 10, so the deadline counts as reached.
        bool due = autoSet.noWait == 1 || static_cast<int32_t>(now - g_dwAutoDeadline) >= 0;
        if (due) {
            g_dwAutoDeadline = 0;
            if (!IsSkipping()) SeamInput().AutoAdvance();
        }
    }
    // Page end while skipping; script lines run from the next tick on.
    if (IsSkipping() && IsPageEndEffect(SeamEffects().RunningEffect())) {
        SeamWindows().EndPageWhileSkipping();
        SeamEffects().Pop();
        // Both text pointers return to the start of the message buffer, as the page they pointed
        // into has just been ended.
        g_ScriptRoot.m_pTextPos = g_pMessageBuffer;
        g_ScriptRoot.m_pTextStart = g_pMessageBuffer;
        g_bFrameDue = 0;
        EndWaitFor(kPageWaits);
        g_bStepAgain = 0;
        return;
    }
    // Script step.
    if (g_WaitState == PND_NONE) {
        g_bFrameDue = 1;
        ExecScriptLine(InnermostContext());
    } else {
        g_bStepAgain = 0;
    }
}

// Replaces the frame handler with ScriptFrameTick, so when it is itself the handler it runs for
// one frame.
void ResetScriptState() {
    SeamEffects().ResetQueue();
    SeamWindows().ResetAllWindows();
    g_nSkipState = SKIP_NORMAL;
    SeamScreen().MarkSlotReset();
    g_WaitState = PND_NONE;
    g_nCmdIndex = -1;
    g_nAutoTextChars = 0;
    SeamScreen().ResetScene();
    g_bScriptHalted = 0;
    g_pfnFrameTick = &ScriptFrameTick;
    if (g_nTextMode == 0) SeamScreen().SetSaveLoadEnabled(true);
}

// Unlike ResetScriptState, it leaves the skip state, the auto-mode character count and the frame
// handler alone, and resets only the current window.
void ResetAfterLoad() {
    SeamEffects().ResetQueue();
    SeamWindows().ResetCurrentWindow();
    SeamScreen().MarkSlotReset();
    g_WaitState = PND_NONE;
    g_nCmdIndex = -1;
    SeamScreen().ResetDrawTarget();
    g_bScriptHalted = 0;
    if (g_nTextMode == 0) SeamScreen().SetSaveLoadEnabled(true);
}

void WaitFrames(int n) {
    for (int i = 0; i < n; ++i) {
        const uint32_t start = platform::Clock().NowMs();
        do {
            if (!SeamScreen().PumpMessage()) return;
            uint32_t elapsed = platform::ElapsedMs(platform::Clock().NowMs(), start);
            // The loop measures again after sleeping, so a sleep that returns early leads to
            // another turn, with messages pumped once more.
            if (elapsed < 15) platform::Clock().SleepMs(15 - elapsed);
        } while (platform::ElapsedMs(platform::Clock().NowMs(), start) < 15);
    }
}

void StepTypewriterIfActive() {
    if (SeamEffects().RunningEffect() != kTypewriterEffect) return;
    // While a prompt or the backlog is up, the typewriter stands still.
    if (g_WaitState == PND_PPROMPT || g_WaitState == PND_FPROMPT || g_WaitState == PND_BACKLOG) return;
    g_bFrameDue = 1;
    SeamWindows().TypeStep();
}

void BeginTimedWait(int32_t ms) {
    // A plain cast would turn -1 into 4294967295 ms, a wait of about 49 days.
    g_dwWaitDuration = ms < 0 ? 0u : static_cast<uint32_t>(ms);
    g_dwWaitStart = platform::Clock().NowMs();
    g_WaitState = PND_WAIT;
}
