// The transition stepper on the fake clock: progress per tick, the exact final picture, the
// stripe wipes' tick counts, the fades through black and white, finishing at once while
// skipping or with effects off, page ends and the fade after a load.
#include <gtest/gtest.h>

#include <string>

#include "central/CentralFlags.h"
#include "story/present/transition/TransitionFixture.h"
#include "story/present/sprite/EffectFrameTick.h"
#include "story/script/CommandTable.h"
#include "story/script/MessageBuffer.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptTables.h"

using namespace transition_test;

namespace {

// The blend of the plain path: d + ((s - d) x level >> 8) on B, G, R.
uint8_t Mix(int d, int s, int level) { return static_cast<uint8_t>(d + (((s - d) * level) >> 8)); }

class TransitionStepperTest : public TransitionWorld {};

// The level is elapsed x 256 / duration, rounded down: 250 ms gives 64, 749 ms gives 191 and 999
// ms gives 255. Only 1000 ms reaches 256, which ends the effect.
TEST_F(TransitionStepperTest, CrossFadeBlendsByElapsedTimeAndEndsOnTheNewSceneExactly) {
    // The old colour is not black, so each channel has a different distance to cover: blue goes
    // from 10 towards 200, but red only from 30 to 40.
    OldAndNew(Bgra(10, 20, 30, 255), kNew);
    Start(EFF_CROSS_FADE, 1000, static_cast<int32_t>(Now()));
    EXPECT_EQ(Tick(250), 1);
    EXPECT_EQ(g_TransitionProgress.p, 64);
    // At level 64 blue is 10 + (190 x 64 >> 8) = 57, green is 40 and red is 32. The top byte is
    // masked off here, while the final comparison below covers all 32 bits.
    EXPECT_EQ(Px(g_pvsScreen, 640, 360) & 0xFFFFFFu,
              Bgra(Mix(10, 200, 64), Mix(20, 100, 64), Mix(30, 40, 64), 0) & 0xFFFFFFu);
    Tick(499);  // 749 ms
    EXPECT_EQ(g_TransitionProgress.p, 191);
    EXPECT_EQ(RunningId(), EFF_CROSS_FADE);
    Tick(250);  // 999 ms: still running
    EXPECT_EQ(RunningId(), EFF_CROSS_FADE);
    EXPECT_EQ(g_WaitState, PND_EFFECT);
    Tick(1);  // 1000 ms
    EXPECT_EQ(RunningId(), 0);
    EXPECT_EQ(g_WaitState, PND_NONE);
    EXPECT_EQ(g_TransitionProgress.p, 256);
    // The finished picture must equal the new one bit for bit and be in the previous screen as
    // well, because that is where the next transition may look for its old picture.
    EXPECT_TRUE(Whole(g_pvsScreen, kNew));
    EXPECT_TRUE(Whole(g_pvsPrev, kNew));
    EXPECT_TRUE(Whole(g_pvsScene, kNew));
}

// The progress runs to 512 and advances twice as fast as the duration suggests: 499 ms gives 2 x
// 255 = 510, and 500 ms gives 2 x 256 = 512, the end.
TEST_F(TransitionStepperTest, RuleFadeLeavesDarkMaskValuesFirstAndTakesHalfTheDuration) {
    // Mask: 0 in the left half, 255 in the right half.
    std::vector<uint8_t> mask(1280 * 720);
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) mask[static_cast<size_t>(y) * 1280 + x] = x < 640 ? 0 : 255;
    services.files.AddFile("GRP/halves.msk", tools::EncodeRuleImage(1280, 720, mask));
    Run("spr", "(2)");
    Run("ud", "(2, \"halves\", 1000)");
    ASSERT_EQ(RunningId(), EFF_RULE_FADE);
    // This has to follow the command, since ud fills the previous, shown and next screens itself
    // and would overwrite the test colours.
    OldAndNew();
    Tick(250);  // p = 2 x (250 x 512 / 1000) = 256: half way
    EXPECT_EQ(g_TransitionProgress.p, 256);
    EXPECT_EQ(Px(g_pvsScreen, 100, 100) & 0xFFFFFFu, kNew & 0xFFFFFFu) << "mask 0 has left the old picture";
    // Mask 255 at q = 256: weight 127 of 128 towards the old picture.
    const auto towardOld = [](int to, int from) { return static_cast<uint8_t>(to + (((from - to) * 127) >> 7)); };
    // The shift rounds down, so blue is 200 + (-200 x 127 >> 7) = 200 - 199 = 1, and green and red
    // come out as 0. The pixel is almost, but not exactly, the old black.
    EXPECT_EQ(Px(g_pvsScreen, 1000, 100) & 0xFFFFFFu,
              Bgra(towardOld(200, 0), towardOld(100, 0), towardOld(40, 0), 0) & 0xFFFFFFu);
    Tick(249);  // 499 ms
    EXPECT_EQ(RunningId(), EFF_RULE_FADE);
    Tick(1);  // 500 ms: the whole transition takes half the given duration
    EXPECT_EQ(RunningId(), 0);
    EXPECT_TRUE(Whole(g_pvsScreen, kNew));
}

// The second argument is the stripe period. With type 10 the twelve ticks k = 0 to 11 cover every
// column, and a thirteenth finishes.
TEST_F(TransitionStepperTest, StripeWipesStepOncePerTickWhateverTheDuration) {
    struct Case {
        const char* args;
        int ticks;  // the tick that finishes
    };
    const Case cases[] = {{"(10, 12)", 13}, {"(11, 12)", 13}, {"(12, 12)", 13}, {"(13, 12)", 13},
                          {"(15, 12)", 120}, {"(16, 12)", 120}, {"(17, 12)", 73}, {"(18, 12)", 73}};
    Run("spr", "(2)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Run("ud", c.args);
        OldAndNew();
        // Each tick lasts a full second, so a wipe driven by time would end far too early. The
        // limit of 200 leaves room for the longest count, 120.
        EXPECT_EQ(TicksToFinish(200, 1000), c.ticks);
        EXPECT_TRUE(Whole(g_pvsScreen, kNew));
        EXPECT_EQ(g_TransitionProgress.stripeStep, 0);
        // The counters are shared by all wipes and must return to their starting values. If they
        // did not, the next case in this loop would begin part of the way through and miss its
        // expected tick count.
        EXPECT_EQ(g_TransitionProgress.stripeCount, -12);
    }
}

// Each wipe is stopped after one to three ticks, and probes on and beside the expected stripes fix
// both its position and its direction.
TEST_F(TransitionStepperTest, StripeWipesCopyTheStepsStripes) {
    Run("spr", "(2)");
    Run("ud", "(10, 12)");  // id 9: columns k, k + 12, ...
    OldAndNew();
    Tick();
    EXPECT_EQ(Px(g_pvsScreen, 0, 5), kNew);
    // Column 1272 is 106 x 12, the last stripe of the first step, so the stripes must repeat right
    // across the picture.
    EXPECT_EQ(Px(g_pvsScreen, 1272, 700), kNew);
    EXPECT_EQ(Px(g_pvsScreen, 1, 5), kOld);
    Tick();
    EXPECT_EQ(Px(g_pvsScreen, 1, 5), kNew);
    EXPECT_EQ(Px(g_pvsScreen, 2, 5), kOld);

    Run("ud", "(11, 12)");  // id 10: columns n - k, 2n - k, ...
    OldAndNew();
    Tick();
    EXPECT_EQ(Px(g_pvsScreen, 0, 5), kOld);
    // The first step has k = 0 and takes columns 12, 24 and so on, leaving column 0 old. The
    // second has k = 1 and takes column 11, so this wipe moves left.
    EXPECT_EQ(Px(g_pvsScreen, 12, 5), kNew);
    Tick();
    EXPECT_EQ(Px(g_pvsScreen, 11, 5), kNew);

    Run("ud", "(17, 12)");  // id 15: rows 12 i + c; the first two ticks draw no row
    OldAndNew();
    Tick();
    Tick();
    // The count c starts at -12 and is -11 on the second tick. Row 12 - 11 = 1 would already be
    // visible, so at this point only the row for i = 0, above the picture, can have been reached.
    EXPECT_TRUE(Whole(g_pvsScreen, kOld));
    Tick();  // c = -10: rows -10 and 2
    EXPECT_EQ(Px(g_pvsScreen, 100, 2), kNew);
    EXPECT_EQ(Px(g_pvsScreen, 100, 1), kOld);
    // Row 14 would be 12 x 2 - 10, the third stripe. It is still old because the number of stripes
    // grows with the ticks.
    EXPECT_EQ(Px(g_pvsScreen, 100, 14), kOld);

    Run("ud", "(18, 12)");  // id 16: rows 720 - 12 i - c
    OldAndNew();
    Tick();
    Tick();
    Tick();  // c = -10: rows 730 and 718
    // With c = -10, i = 0 gives row 730, below the picture, and i = 1 gives row 718. Row 719 stays
    // old, since this wipe also begins with fewer stripes.
    EXPECT_EQ(Px(g_pvsScreen, 100, 718), kNew);
    EXPECT_EQ(Px(g_pvsScreen, 100, 719), kOld);
}

// The fade subtracts q from each channel and stops at 0, with q = elapsed x 256 / duration. The
// way back subtracts 256 minus that amount.
TEST_F(TransitionStepperTest, FadeToBlackDarkensThenLeavesEveryScreenBlack) {
    Run("spr", "(2)");
    Run("fill", "(200, 150, 100)");  // r, g, b
    Run("bout", "(1000)");
    Tick(500);  // q = 128
    // From (200, 150, 100) in r, g, b, the subtraction of 128 leaves 72, 22 and 0.
    const uint32_t half = Px(g_pvsScreen, 640, 360);
    EXPECT_EQ(half & 0xFFu, 100 - 128 < 0 ? 0u : 100u - 128u) << "blue clamped at 0";
    EXPECT_EQ((half >> 8) & 0xFFu, 150u - 128u);
    EXPECT_EQ((half >> 16) & 0xFFu, 200u - 128u);
    Tick(500);
    EXPECT_EQ(RunningId(), 0);
    EXPECT_EQ(g_WaitState, PND_NONE);
    EXPECT_TRUE(Whole(g_pvsScreen, Bgra(0, 0, 0, 0)));
    EXPECT_TRUE(Whole(g_pvsPrev, Bgra(0, 0, 0, 0)));
    EXPECT_TRUE(Whole(g_pvsScene, Bgra(0, 0, 0, 0)));
    // The phase records which colour the screens were left in: 1 here after black, 2 after the
    // fade to white.
    EXPECT_EQ(g_CentralFlags.m_nTransitionPhase, 1);

    // "bin" composes the scene again and brightens from black.
    Run("bin", "(1000)");
    // One millisecond of 1000 still rounds to progress 0, so the full 256 is subtracted and every
    // channel is 0.
    Tick(1);
    EXPECT_EQ(Px(g_pvsScreen, 640, 360) & 0xFFFFFFu, 0u) << "starts black";
    Tick(749);  // q = 256 - 192 = 64
    EXPECT_EQ((Px(g_pvsScreen, 640, 360) >> 16) & 0xFFu, 200u - 64u);
    Tick(250);
    EXPECT_EQ(RunningId(), 0);
    // This is the fill colour again, 200, 150 and 100 in hex. The black left in the scene by the
    // first fade is gone because the command composed it anew.
    EXPECT_EQ(Px(g_pvsScreen, 640, 360) & 0xFFFFFFu, 0xC89664u);
    EXPECT_EQ(Px(g_pvsPrev, 640, 360), Px(g_pvsScene, 640, 360));
}

// Here the amount is added instead of subtracted: it grows towards white in the first half of the
// test and shrinks back to 0 in the second.
TEST_F(TransitionStepperTest, FadesThroughWhite) {
    Run("spr", "(2)");
    Run("fill", "(10, 20, 30)");
    Run("wout", "(1000)");
    Tick(250);  // +64
    EXPECT_EQ(Px(g_pvsScreen, 5, 5) & 0xFFFFFFu, 0x4A545Eu) << "r 10+64, g 20+64, b 30+64";
    Tick(750);
    EXPECT_TRUE(Whole(g_pvsScreen, Bgra(255, 255, 255, 0)));
    EXPECT_TRUE(Whole(g_pvsScene, Bgra(255, 255, 255, 0)));
    EXPECT_EQ(g_CentralFlags.m_nTransitionPhase, 2);
    Run("win", "(1000)");
    // White is expected before any tick, so the newly composed scene does not flash up between the
    // two fades.
    EXPECT_TRUE(Whole(g_pvsScreen, Bgra(255, 255, 255, 0)));
    Tick(500);  // +128
    // Half of the time leaves 128 to add: 10, 20 and 30 become 138, 148 and 158, or 8A, 94 and 9E.
    EXPECT_EQ(Px(g_pvsScreen, 5, 5) & 0xFFFFFFu, 0x8A949Eu);
    Tick(500);
    EXPECT_EQ(RunningId(), 0);
    EXPECT_EQ(Px(g_pvsScreen, 5, 5) & 0xFFFFFFu, 0x0A141Eu);
}

// One millisecond of a five-second effect passes, so only the skip state or the switched-off
// effects can have ended it. The stripe wipes, which normally need many ticks, have to obey the
// same rule.
TEST_F(TransitionStepperTest, EveryTransitionEndsOnItsFirstTickWhileSkippingOrWithEffectsOff) {
    const char* const starts[] = {"ud(1, 5000)",  "ud(2, \"r\", 5000)", "ud(10, 12)", "ud(15, 12)",
                                  "ud(19, 5000)", "ud(21, 5000)",       "ud(24, 5000)", "ud(31, 5000)",
                                  "ud(39, 5000)", "ud(3)",              "bout(5000)", "wout(5000)",
                                  "bin(5000)",    "win(5000)"};
    services.files.AddFile("GRP/r.msk", tools::EncodeRuleImage(16, 9, std::vector<uint8_t>(16 * 9, 128)));
    Run("spr", "(2)");
    Run("fill", "(40, 100, 200)");
    for (int mode = 0; mode < 3; ++mode) {
        for (const char* start : starts) {
            const std::string s(start);
            SCOPED_TRACE(s + " mode " + std::to_string(mode));
            // Each mode turns on exactly one of the three causes and clears the others, so each is
            // shown to be enough alone.
            g_nSkipState = mode == 0 ? SKIP_MODE : mode == 1 ? SKIP_CTRL : SKIP_NORMAL;
            g_bEffectsOff = mode == 2 ? 1 : 0;
            const size_t paren = s.find('(');
            // The text is split at the bracket, so "ud(1, 5000)" becomes the word "ud" and the
            // arguments "(1, 5000)".
            Run(s.substr(0, paren).c_str(), s.substr(paren));
            EXPECT_EQ(Tick(1), 1);
            EXPECT_EQ(RunningId(), 0);
            EXPECT_EQ(g_WaitState, PND_NONE);
            // Calling rfind with position 0 tests for a prefix. The fades out end on their own
            // colour, types 19 and 21 keep what the previous screen holds, and the rest show the
            // fill 40, 100, 200, which is 2864C8 in hex.
            const uint32_t want = s.rfind("bout", 0) == 0   ? 0x000000u
                                  : s.rfind("wout", 0) == 0 ? 0xFFFFFFu
                                  : s == "ud(19, 5000)" || s == "ud(21, 5000)"
                                      ? Px(g_pvsPrev, 640, 360) & 0xFFFFFFu  // the last frame stays
                                      : 0x2864C8u;
            EXPECT_EQ(Px(g_pvsScreen, 640, 360) & 0xFFFFFFu, want);
        }
    }
}

// These three do not finish by copying the new scene to the screen. They raise m_bSceneChanged
// instead, which tells the rest of the program that the picture differs from the scene.
TEST_F(TransitionStepperTest, ZoomOutRotationAndShrinkLeaveTheirLastFrameAndMarkTheScene) {
    Run("spr", "(2)");
    struct Case {
        const char* args;  // types 19, 21, 23: ids 17, 19, 21
        bool oldShown;     // the extreme zoom of the old picture stays
    };
    for (const Case& c : {Case{"(19, 600)", true}, Case{"(21, 600)", false}, Case{"(23, 600)", true}}) {
        SCOPED_TRACE(c.args);
        // The flag is lowered in each round, so the 1 seen afterwards was set by this transition.
        g_CentralFlags.m_bSceneChanged = 0;
        Run("ud", c.args);
        OldAndNew();
        EXPECT_GT(TicksToFinish(100), 1);
        EXPECT_EQ(g_CentralFlags.m_bSceneChanged, 1);
        EXPECT_EQ(Px(g_pvsScreen, 100, 100), Px(g_pvsPrev, 100, 100)) << "the last frame is the previous picture";
        // For type 21 both sides of the comparison must be true, as the last frame is the new
        // picture. For the other two both must be false.
        EXPECT_EQ(Px(g_pvsScreen, 100, 100) == kNew, !c.oldShown);
        // The shrink rectangle is shared progress state, and one left behind would be taken up by
        // a later transition.
        EXPECT_FALSE(g_TransitionProgress.hasShrinkRect);
    }
}

TEST_F(TransitionStepperTest, KernelTransitionsRunTheirTimeAndEndOnTheNewScene) {
    Run("spr", "(2)");
    struct Case {
        int type;
        uint32_t lastMs;  // when the transition ends for a 1000 ms duration
    };
    // Types 20 to 39 are ids 18 to 37; the two-phase ids 29, 30 and 32 to 36 take half the time.
    const Case cases[] = {{20, 1000}, {22, 1000}, {24, 1000}, {25, 1000}, {26, 1000}, {27, 1000}, {28, 1000},
                          {29, 1000}, {30, 1000}, {31, 500},  {32, 500},  {33, 1000}, {34, 500},  {35, 500},
                          {36, 500},  {37, 500},  {38, 500},  {39, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Run("ud", "(" + std::to_string(c.type) + ", 1000)");
        OldAndNew();
        const uint32_t start = Now();
        while (RunningId() != 0 && Now() - start < 5000) Tick(50);
        // Steps of 50 ms divide both 500 and 1000, so the end is met at its exact time. The 5000
        // ms bound on the loop makes a transition that hangs fail here.
        EXPECT_EQ(Now() - start, c.lastMs);
        EXPECT_TRUE(Whole(g_pvsScreen, kNew));
        EXPECT_TRUE(Whole(g_pvsPrev, kNew));
        // A radius of -1 means that no circle has been drawn yet, so the next circular transition
        // starts afresh.
        EXPECT_EQ(g_TransitionProgress.prevRadius, -1);
    }
}

TEST_F(TransitionStepperTest, TheIrisClosesOnTheOldPicture) {
    Run("spr", "(2)");
    Run("ud", "(25, 1000)");  // id 23: old inside a shrinking circle, new outside
    OldAndNew();
    Tick(500);
    // Half of the time gives level 128, so the radius is 127 x 734 / 255 = 365 after rounding
    // down.
    const int r = (255 - 128) * 734 / 255;
    EXPECT_EQ(g_TransitionProgress.prevRadius, r);
    EXPECT_EQ(Px(g_pvsScreen, 640, 360), kOld);
    EXPECT_EQ(Px(g_pvsScreen, 0, 0) & 0xFFFFFFu, kNew & 0xFFFFFFu);
    // The disc's left edge is at 640 - 365 = 275. The probes at 273 and 277 allow two pixels of
    // rounding on either side.
    EXPECT_EQ(Px(g_pvsScreen, 640 - r - 2, 360) & 0xFFFFFFu, kNew & 0xFFFFFFu) << "left of the disc: new";
    EXPECT_EQ(Px(g_pvsScreen, 640 - r + 2, 360), kOld) << "inside the disc: old";
}

TEST_F(TransitionStepperTest, CutShowsTheSceneAndPageEndsEmptyThePage) {
    Fill(g_pvsScene, kNew);
    Fill(g_pvsScreen, kOld);
    Start(EFF_CUT, 0, 0);
    EXPECT_EQ(Tick(), 1);
    EXPECT_TRUE(Whole(g_pvsScreen, kNew));
    EXPECT_TRUE(Whole(g_pvsPrev, kNew));
    EXPECT_EQ(g_WaitState, PND_NONE);

    // Every field checked below is first given a value that differs from the expected one, so each
    // check proves a reset.
    for (int32_t id : {EFF_PAGE_END, EFF_PAGE_END_REDRAW}) {
        SCOPED_TRACE(id);
        MsgCreateWindows(1);
        MessageWindow& w = *g_apMsgWindow[0];
        w.m_nState = WND_SHOWN;
        w.m_nOriginX = 30;
        w.m_nOriginY = 20;
        w.m_nCursorX = 300;
        w.m_nCurLine = 2;
        PageAppend("text");
        // Both pointers are moved into the buffer, to 40 and 44, and must return to its start
        // together. Otherwise later text would be read from the old page's position.
        g_ScriptRoot.m_pTextStart = g_pMessageBuffer + 40;
        g_ScriptRoot.m_pTextPos = g_pMessageBuffer + 44;
        g_bFrameDue = 1;
        g_WaitState = PND_FPROMPT;
        EffectSet(id, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(Tick(), 0);
        EXPECT_EQ(RunningId(), 0);
        EXPECT_TRUE(PageText().empty());
        EXPECT_EQ(w.m_nCursorX, 30);
        EXPECT_EQ(w.m_nCursorY, 20);
        EXPECT_EQ(w.m_nCurLine, 0);
        EXPECT_EQ(g_ScriptRoot.m_pTextStart, g_pMessageBuffer);
        EXPECT_EQ(g_ScriptRoot.m_pTextPos, g_pMessageBuffer);
        EXPECT_EQ(g_bFrameDue, 0);
        // The prompt wait belonged to the page that has just been emptied, so it is released with
        // it.
        EXPECT_EQ(g_WaitState, PND_NONE);
    }
    // The page end of a taken choice runs after the next lines: a wait one of them began
    // (a sound effect played while the script waits, a fade, a timed wait) stays.
    for (uint32_t wait : {PND_EFFECT, PND_FADE, PND_WAIT}) {
        SCOPED_TRACE(wait);
        g_WaitState = wait;
        EffectSet(EFF_PAGE_END_REDRAW, 0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(Tick(), 0);
        EXPECT_EQ(RunningId(), 0);
        EXPECT_EQ(g_WaitState, wait);
    }
}

// Opening the backlog replaces the wait while the transition keeps running. The end of the
// transition may release only its own wait; clearing this one would let the script run on behind
// the open backlog.
TEST_F(TransitionStepperTest, AnOpenBacklogStaysWhenATransitionEnds) {
    Run("spr", "(2)");
    Run("ud", "(1, 200)");
    g_nSavedWaitState = g_WaitState;
    g_WaitState = PND_BACKLOG;
    Tick(300);
    EXPECT_EQ(RunningId(), 0);
    EXPECT_EQ(g_WaitState, PND_BACKLOG);
}

TEST_F(TransitionStepperTest, LoadFadeRestoresTheWaitAndRestartsTheTypewriterOrTheChoices) {
    MsgCreateWindows(1);
    // A plain wait: the typewriter starts again for the current window.
    OldAndNew();
    // The last two fields carry what the load has to bring back: the wait to restore in p6 and
    // whether the text continues in p7. The fade itself uses p4 and p5 like a cross fade.
    EffectSet(EFF_LOAD_FADE, 0, 0, 1280, 720, 500, static_cast<int32_t>(Now()), PND_PPROMPT, 1);
    g_WaitState = PND_EFFECT;
    Tick(250);
    EXPECT_EQ(RunningId(), EFF_LOAD_FADE);
    Tick(250);
    EXPECT_EQ(g_WaitState, PND_PPROMPT);
    EXPECT_EQ(g_bTextContinues, 1);
    // The typewriter takes over slot 0, which the fade has just given up, so here the slot is not
    // empty after the end.
    EXPECT_EQ(RunningId(), EFF_TYPEWRITER);
    EXPECT_EQ(g_aEffectSlot[0].target, 0);
    EXPECT_TRUE(Whole(g_pvsScreen, kNew));

    // A selection: the window is shown, no choice is highlighted, no typewriter.
    g_nChoiceHighlight = 2;
    // The same fade now carries a selection wait and a 0 for continuing text, so slot 0 must stay
    // empty afterwards.
    EffectSet(EFF_LOAD_FADE, 0, 0, 1280, 720, 500, static_cast<int32_t>(Now()), PND_SLCT, 0);
    Tick(500);
    EXPECT_EQ(g_WaitState, PND_SLCT);
    EXPECT_EQ(g_bTextContinues, 0);
    EXPECT_EQ(RunningId(), 0);
    EXPECT_EQ(g_nChoiceHighlight, -1);
    EXPECT_EQ(g_apMsgWindow[0]->m_nState, WND_SHOWN);
}

// Returning 0 with the id unchanged leaves the slot to whichever stepper owns that effect. Ids 38
// and 39 lie just past the last timed transition, 37.
TEST_F(TransitionStepperTest, EffectsThatAreNoTransitionsAreLeftAlone) {
    for (int32_t id : {0, 3, 38, 39, 64, 65, 68, 75, 76, 79}) {
        SCOPED_TRACE(id);
        EffectSet(id, 0, 0, 0, 0, 0, 0, 0, 0);
        CBuffer a, b, c;
        EXPECT_EQ(EffectStepTransition(a, b, c), 0);
        EXPECT_EQ(RunningId(), id);
    }
}

}  // namespace
