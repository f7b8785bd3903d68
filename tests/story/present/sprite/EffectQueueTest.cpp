// The effect queue's operations, the interpreter's effects seam, starting and ending an effect
// (wait state, save and load permissions, the frame flag, an open backlog), the frame tick with
// its steppers and the finishing rule while skipping or with effects off.
#include <gtest/gtest.h>

#include "central/CentralFlags.h"
#include "story/present/sprite/SpriteCommandFixture.h"
#include "savedata/Settings.h"
#include "story/present/sprite/EffectLifecycle.h"
#include "story/present/sprite/EffectQueue.h"
#include "story/present/sprite/EffectWiring.h"
#include "story/present/window/MsgSeams.h"
#include "story/script/MessageBuffer.h"
#include "support/PresentScope.h"

using namespace sprite_test;

namespace {

// Gives each field its own value so that a swapped or shifted field shows up: Filled(68, 10) has
// target 10, p1 11 and so on up to p7 17.
EffectSlot Filled(int32_t id, int32_t base) {
    return EffectSlot{id, base, base + 1, base + 2, base + 3, base + 4, base + 5, base + 6, base + 7};
}

// Compares the parameters too, so a freed slot with leftover values does not pass for an empty
// one.
bool Same(const EffectSlot& a, const EffectSlot& b) {
    return a.id == b.id && a.target == b.target && a.p1 == b.p1 && a.p2 == b.p2 && a.p3 == b.p3 && a.p4 == b.p4 &&
           a.p5 == b.p5 && a.p6 == b.p6 && a.p7 == b.p7;
}

class EffectQueueOps : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so this scope is entered anew and no queue
    // contents are meant to carry over.
    testing_support::PresentScope engine;
};

TEST_F(EffectQueueOps, SetFreesTheQueuedSlotsButKeepsTheirFields) {
    for (int i = 1; i < kEffectSlotCount; ++i) g_aEffectSlot[static_cast<size_t>(i)] = Filled(68, 10 * i);
    EffectSet(6, 1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_TRUE(Same(g_aEffectSlot[0], EffectSlot{6, 1, 2, 3, 4, 5, 6, 7, 8}));
    for (int i = 1; i < kEffectSlotCount; ++i) {
        // Only the id is zeroed, and id 0 is what marks a slot as free. Slot 3, for instance,
        // still has target 30 and p1 31.
        EffectSlot expected = Filled(0, 10 * i);
        EXPECT_TRUE(Same(g_aEffectSlot[static_cast<size_t>(i)], expected)) << i;
    }
}

TEST_F(EffectQueueOps, EnqueueSendsMovesToFreeSlotsAndOthersToSlotZero) {
    g_aEffectSlot[0] = Filled(65, 100);
    // The five values after the id fill target and p1 to p4; p5 to p7 become 0. Slot 1 is the
    // first free one, so the next move goes to slot 2.
    EffectEnqueue(68, 1, 10, 20, 30, 40);
    EffectEnqueue(70, 2, 11, 21, 31, 41);
    EXPECT_TRUE(Same(g_aEffectSlot[1], EffectSlot{68, 1, 10, 20, 30, 40, 0, 0, 0}));
    EXPECT_TRUE(Same(g_aEffectSlot[2], EffectSlot{70, 2, 11, 21, 31, 41, 0, 0, 0}));
    EXPECT_EQ(g_aEffectSlot[0].id, 65) << "moves leave the running effect alone";
    // A freed slot in the middle is taken first.
    g_aEffectSlot[1].id = 0;
    EffectEnqueue(69, 3, 0, 0, 0, 0);
    EXPECT_EQ(g_aEffectSlot[1].id, 69);
    EXPECT_EQ(g_aEffectSlot[2].id, 70);
    // Ids below 68 replace slot 0 and clear its last three parameters.
    EffectEnqueue(66, 4, 1, 2, 3, 4);
    EXPECT_TRUE(Same(g_aEffectSlot[0], EffectSlot{66, 4, 1, 2, 3, 4, 0, 0, 0}));
    EXPECT_EQ(g_aEffectSlot[1].id, 69) << "slot 0 writes free nothing";
}

TEST_F(EffectQueueOps, EnqueueIntoAFullQueueChangesNothing) {
    for (int i = 0; i < kEffectSlotCount; ++i) g_aEffectSlot[static_cast<size_t>(i)] = Filled(i == 0 ? 65 : 68, 10 * i);
    const auto before = g_aEffectSlot;
    // With no free slot the move is dropped. It must not fall back to slot 0, where the running
    // effect 65 stands.
    EffectEnqueue(68, 9, 9, 9, 9, 9);
    for (int i = 0; i < kEffectSlotCount; ++i) EXPECT_TRUE(Same(g_aEffectSlot[static_cast<size_t>(i)], before[static_cast<size_t>(i)])) << i;
}

TEST_F(EffectQueueOps, PopMovesTheQueueDown) {
    for (int i = 0; i < kEffectSlotCount; ++i) g_aEffectSlot[static_cast<size_t>(i)] = Filled(60 + i, 10 * i);
    EffectPop();
    // Each slot takes over its upper neighbour whole: slot 0 receives id 61 with target 10, which
    // stood in slot 1.
    for (int i = 0; i + 1 < kEffectSlotCount; ++i) EXPECT_TRUE(Same(g_aEffectSlot[static_cast<size_t>(i)], Filled(61 + i, 10 * (i + 1)))) << i;
    // The last slot has no neighbour to copy from and is emptied, parameters included.
    EXPECT_TRUE(Same(g_aEffectSlot[7], EffectSlot{}));

    // The first pop left seven effects queued; without this clear they would move up behind the
    // new one and the ids below would not all be 0.
    EffectQueueClear();
    g_aEffectSlot[0] = Filled(75, 3);
    EffectPop();
    for (const EffectSlot& s : g_aEffectSlot) EXPECT_EQ(s.id, 0);
}

TEST_F(EffectQueueOps, ResetAndClearEmptyEverySlot) {
    for (auto* op : {&EffectQueueReset, &EffectQueueClear}) {
        // The added 1 gives slot 0 a target of 1; with 10 * i alone it would already be 0 there
        // and prove nothing.
        for (int i = 0; i < kEffectSlotCount; ++i) g_aEffectSlot[static_cast<size_t>(i)] = Filled(68, 10 * i + 1);
        op();
        for (const EffectSlot& s : g_aEffectSlot) EXPECT_TRUE(Same(s, EffectSlot{}));
    }
}

TEST_F(EffectQueueOps, TheInterpreterSeamDrivesTheQueue) {
    SetStorySeams({.effects = &EffectStorySeam()});
    g_aEffectSlot[1] = Filled(68, 5);
    // Starting through the seam acts like EffectSet: slot 0 is filled and the queued move in slot
    // 1 loses its id.
    SeamEffects().StartTypewriter(2);
    EXPECT_TRUE(Same(g_aEffectSlot[0], EffectSlot{75, 2, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(g_aEffectSlot[1].id, 0);
    // The running effect is the id in slot 0, so 0 after the pop means that nothing runs.
    EXPECT_EQ(SeamEffects().RunningEffect(), 75);
    SeamEffects().Pop();
    EXPECT_EQ(SeamEffects().RunningEffect(), 0);
    g_aEffectSlot[3] = Filled(69, 1);
    SeamEffects().ResetQueue();
    EXPECT_EQ(g_aEffectSlot[3].id, 0);
}

TEST_F(EffectQueueOps, WiringConnectsTheCommandsTheInterpreterAndTheMessageLayer) {
    WireSpritesAndEffects();
    SetStorySeams({.effects = &EffectStorySeam()});
    EXPECT_EQ(g_apfnCommand[static_cast<size_t>(CommandNumber("chon"))], &Cmd_chon);
    // "cgoff" has no handler of its own here; it is wired to the one named for "bgoff".
    EXPECT_EQ(g_apfnCommand[static_cast<size_t>(CommandNumber("cgoff"))], &Cmd_bgoff);
    // Set through the message layer and read through the interpreter's seam: both work on the same
    // queue.
    EffectMsgSeam().EffectSet(EFF_PAGE_END, 0);
    EXPECT_EQ(SeamEffects().RunningEffect(), EFF_PAGE_END);
}

// ---- Starting, stepping and ending effects on the four screens.

class EffectTickTest : public SpriteWorld {
protected:
    uint32_t Now() { return services.clock.NowMs(); }
    // A transition as the transition commands start it.
    void StartCrossFade(int32_t durationMs) {
        // Duration and start time go into p4 and p5. The start is taken from the test clock, so
        // the Advance calls alone decide how much of the effect has passed.
        EffectSet(EFF_CROSS_FADE, 0, 0, 1280, 720, durationMs, static_cast<int32_t>(Now()), 0, 0);
        // EffectSet only fills the slot; it is this call that enters the wait and, in text mode 0,
        // withdraws the save and load permissions.
        EffectBegin();
    }
};

TEST_F(EffectTickTest, StartingDisablesSavingOnlyInTextModeZero) {
    for (int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        g_nTextMode = mode;
        // Both permissions start at 1 in each round so that a drop to 0 can only come from
        // starting the effect.
        CentralSaveEnabled() = 1;
        CentralLoadEnabled() = 1;
        g_WaitState = PND_NONE;
        StartCrossFade(1000);
        EXPECT_EQ(g_WaitState, PND_EFFECT);
        EXPECT_EQ(CentralSaveEnabled(), mode == 0 ? 0 : 1);
        EXPECT_EQ(CentralLoadEnabled(), mode == 0 ? 0 : 1);
        // Skipping makes the next tick finish the effect, so the clock need not move through its
        // 1000 ms.
        g_nSkipState = SKIP_MODE;
        g_bFrameDue = 1;
        EXPECT_EQ(EffectFrameTick(), 1);
        g_nSkipState = SKIP_NORMAL;
        EXPECT_EQ(g_WaitState, PND_NONE);
        EXPECT_EQ(g_aEffectSlot[0].id, 0);
        EXPECT_EQ(g_bFrameDue, 0);
        // The end gives back both permissions in text mode 0 and leaves them at 1 in the other
        // modes.
        EXPECT_EQ(CentralSaveEnabled(), 1);
        EXPECT_EQ(CentralLoadEnabled(), 1);
    }
}

TEST_F(EffectTickTest, EndingLeavesAnOpenBacklogStanding) {
    StartCrossFade(200);
    // The player opens the backlog while the effect runs.
    g_nSavedWaitState = g_WaitState;
    g_WaitState = PND_BACKLOG;
    // 250 ms is past the 200 ms duration, so the next tick ends the effect by time and not by
    // skipping.
    services.clock.Advance(250);
    EXPECT_EQ(EffectFrameTick(), 1);
    EXPECT_EQ(g_WaitState, PND_BACKLOG);
    EXPECT_EQ(g_nSavedWaitState, PND_NONE) << "the effect is no longer waited for once the backlog closes";
    EXPECT_EQ(g_aEffectSlot[0].id, 0);
}

TEST_F(EffectTickTest, ALongTransitionFinishesOnTheNextTickWhileSkippingOrWithEffectsOff) {
    struct Case {
        int skip;
        int effectsOff;
        bool finishes;
    };
    const Case cases[] = {{SKIP_NORMAL, 0, false}, {SKIP_SHOW_REST, 0, false}, {SKIP_FORBIDDEN, 0, false},
                          {SKIP_CTRL, 0, true},    {SKIP_MODE, 0, true},       {SKIP_NORMAL, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.skip) + "/" + std::to_string(c.effectsOff));
        g_nSkipState = c.skip;
        g_bEffectsOff = c.effectsOff;
        StartCrossFade(10000);
        // 33 ms of 10000 is far from the end, so a slot that is empty after this tick was emptied
        // by the finishing rule.
        services.clock.Advance(33);
        EffectFrameTick();
        EXPECT_EQ(g_aEffectSlot[0].id, c.finishes ? 0 : EFF_CROSS_FADE);
        EXPECT_EQ(g_WaitState, c.finishes ? PND_NONE : PND_EFFECT);
        // Otherwise it runs its time.
        services.clock.Advance(10000);
        // The rows still running now stand at 10033 ms and end by time. In the others the queue is
        // already empty and the tick must leave it so.
        EffectFrameTick();
        EXPECT_EQ(g_aEffectSlot[0].id, 0);
        EXPECT_EQ(g_WaitState, PND_NONE);
    }
}

TEST_F(EffectTickTest, FinishedTransitionsLeaveTheirFinalPicture) {
    // The next picture and the scene get different colours, so a screen that was not updated would
    // show.
    compose_test::Fill(g_pvsNext, Bgra(1, 2, 3, 0));
    compose_test::Fill(g_pvsScene, Bgra(7, 7, 7, 0));
    g_nSkipState = SKIP_MODE;
    StartCrossFade(1000);
    EffectFrameTick();
    // The end copies the next picture to the scene, the previous picture and the visible screen
    // alike, so whichever is read next agrees with what is shown.
    for (VirtualScreen* vs : {g_pvsScene, g_pvsPrev, g_pvsScreen}) EXPECT_EQ(compose_test::Px(vs, 640, 360), Bgra(1, 2, 3, 0));

    // A fade to black leaves every screen black and marks the phase.
    compose_test::Fill(g_pvsScene, Bgra(7, 7, 7, 0));
    // This effect keeps its duration in target and its start time in p1, unlike the cross-fade.
    // The skip state set above is still in force, so a single tick finishes it.
    EffectSet(EFF_FADE_TO_BLACK, 1000, static_cast<int32_t>(Now()), 0, 0, 0, 0, 0, 0);
    EffectBegin();
    EffectFrameTick();
    for (VirtualScreen* vs : {g_pvsScene, g_pvsPrev, g_pvsScreen}) EXPECT_EQ(compose_test::Px(vs, 5, 5), Bgra(0, 0, 0, 0));
    EXPECT_EQ(g_CentralFlags.m_nTransitionPhase, 1);
}

TEST_F(EffectTickTest, ACutShowsTheSceneAtOnce) {
    struct Windows : IMessageWindows {
        int redraws = 0;
        void RedrawShownWindowText() override { ++redraws; }
    } windows;
    StorySeams seams;
    seams.windows = &windows;
    SetStorySeams(seams);
    const int& redraws = windows.redraws;
    compose_test::Fill(g_pvsScene, Bgra(5, 6, 7, 0));
    // The duration is 0, so the first tick completes the cut without skipping or moving the clock.
    EffectSet(EFF_CUT, 0, 0, 1280, 720, 0, 0, 0, 0);
    EffectBegin();
    EXPECT_EQ(EffectFrameTick(), 1);
    // Opposite corners are sampled, the first pixel here and the last one below.
    EXPECT_EQ(compose_test::Px(g_pvsScreen, 0, 0), Bgra(5, 6, 7, 0));
    EXPECT_EQ(compose_test::Px(g_pvsPrev, 1279, 719), Bgra(5, 6, 7, 0));
    // The copied scene replaces the whole screen, and the text of a shown window is redrawn once
    // with it.
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(g_WaitState, PND_NONE);
    EXPECT_EQ(g_aEffectSlot[0].id, 0);
}

TEST_F(EffectTickTest, APageEndEmptiesThePageAndRewindsTheText) {
    struct Windows : IMessageWindows {
        int ends = 0;
        void EndPageWhileSkipping() override { ++ends; }
    } windows;
    StorySeams seams;
    seams.windows = &windows;
    SetStorySeams(seams);
    for (int32_t id : {EFF_PAGE_END, EFF_PAGE_END_REDRAW}) {
        SCOPED_TRACE(id);
        // Both text pointers are moved off the start of the buffer, to 40 and 50, so that the
        // rewind can be seen.
        g_ScriptRoot.m_pTextStart = g_pMessageBuffer + 40;
        g_ScriptRoot.m_pTextPos = g_pMessageBuffer + 50;
        g_aEffectSlot[1] = Filled(68, 1);
        EffectSet(id, 0, 0, 0, 0, 0, 0, 0, 0);
        // EffectSet has just freed slot 1, so its id is put back by hand; otherwise the pop would
        // have no queued move to bring up.
        g_aEffectSlot[1].id = 68;
        g_WaitState = PND_FPROMPT;
        g_bFrameDue = 1;
        // A page end returns 0, unlike a cut or a finished transition, yet it still clears the
        // frame flag.
        EXPECT_EQ(EffectFrameTick(), 0);
        EXPECT_EQ(g_ScriptRoot.m_pTextStart, g_pMessageBuffer);
        EXPECT_EQ(g_ScriptRoot.m_pTextPos, g_pMessageBuffer);
        EXPECT_EQ(g_WaitState, PND_NONE);
        EXPECT_EQ(g_bFrameDue, 0);
        EXPECT_EQ(g_aEffectSlot[0].id, 68) << "popped: the queued move moves up";
    }
    EXPECT_EQ(windows.ends, 2);
    // A wait that is not the page's (a waited sound effect begun after a choice) stays.
    EffectSet(EFF_PAGE_END_REDRAW, 0, 0, 0, 0, 0, 0, 0, 0);
    g_WaitState = PND_EFFECT;
    EffectFrameTick();
    // The page end is popped even though the foreign wait is left standing; clearing that wait
    // would let the script run on before the sound ends.
    EXPECT_EQ(g_aEffectSlot[0].id, 0);
    EXPECT_EQ(g_WaitState, PND_EFFECT);
}

TEST_F(EffectTickTest, TheTypewriterAndTheGaugeAreNoBusinessOfTheSteppers) {
    // The typewriter and the gauge are no business of these steppers.
    for (int32_t id : {EFF_TYPEWRITER, EFF_GAUGE}) {
        EffectSet(id, 0, 0, 0, 0, 0, 0, 0, 0);
        g_WaitState = PND_TEXT;
        EXPECT_EQ(EffectFrameTick(), 0);
        // The slot must keep its id: a tick that popped it would end the text or gauge early and
        // leave PND_TEXT without its effect.
        EXPECT_EQ(g_aEffectSlot[0].id, id);
        EXPECT_EQ(g_WaitState, PND_TEXT);
    }
}

struct StepperLog {
    const uint8_t* out = nullptr;
    const uint8_t* from = nullptr;
    const uint8_t* to = nullptr;
    int transitionResult = 0;
    int calls = 0;
};
// The stepper lambda captures nothing and reaches the test's log through this pointer. The log is
// a local, so the test sets the pointer back to null at its end.
StepperLog* g_log = nullptr;

TEST_F(EffectTickTest, TheFrameTickHandsTheViewsToTheTransitionStepper) {
    StepperLog log;
    g_log = &log;
    EffectSteppers steppers;
    steppers.stepTransition = [](CBuffer& out, CBuffer& from, CBuffer& to) {
        ++g_log->calls;
        g_log->out = out.Row(0);
        g_log->from = from.Row(0);
        g_log->to = to.Row(0);
        EXPECT_EQ(out.Width(), 1280);
        EXPECT_EQ(out.Height(), 720);
        return g_log->transitionResult;
    };
    SetEffectSteppers(steppers);
    // Without sprites the sprite stepper's idle composition changes nothing.
    for (int result : {0, 1}) {
        log.transitionResult = result;
        // The tick passes the stepper's result on unchanged, both 0 and 1.
        EXPECT_EQ(EffectFrameTick(), result);
    }
    EXPECT_EQ(log.calls, 2);
    // Equal addresses show that the stepper works directly on the pixels of the screens and not on
    // copies.
    EXPECT_EQ(log.out, g_pvsScreen->pixels);
    EXPECT_EQ(log.from, g_pvsPrev->pixels);
    EXPECT_EQ(log.to, g_pvsNext->pixels);
    g_log = nullptr;
}

}  // namespace
