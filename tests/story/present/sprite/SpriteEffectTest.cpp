// Sprite effects and group moves through "ef" and "efex" and the display tick: where sprites are
// drawn while an effect runs, what is stored at its end, the queue, the refused forms, skipping,
// golden frames, and the idle composition.
#include <gtest/gtest.h>

#include <cstdio>

#include "graphics/engine/ComposeScene.h"
#include "savedata/Settings.h"
#include "story/present/sprite/EffectQueue.h"
#include "story/present/sprite/SpriteCommandFixture.h"
#include "story/present/sprite/SpriteEffects.h"
#include "story/present/transition/Transitions.h"
#include "story/present/window/MessageWindow.h"

using namespace sprite_test;
using compose_test::Hash;
using compose_test::Px;

namespace {

constexpr uint32_t kRed = Bgra(0, 0, 255, 255);
constexpr uint32_t kGreen = Bgra(0, 200, 0, 255);

uint32_t Pattern(int x, int y) { return PatternPixel(x, y); }

// Each test starts from the same picture: the pattern as background, a red square at (100, 200)
// and a green one at (600, 200), both 100 pixels wide and high. Effects are started by command and
// then driven by hand through the clock.
class SpriteEffectTest : public SpriteWorld {
protected:
    // The order matters: the base class registers the sprite commands, the pictures must exist
    // before they are loaded, and "spr" must make the slots before anything is shown in them. The
    // transition commands are added for the fade to black in the last test.
    void SetUp() override {
        SpriteWorld::SetUp();
        RegisterTransitionCommands();
        services.files.AddFile("GRP/room.bmp", PatternBackground());
        Picture("red", 100, 100, kRed);
        Picture("green", 100, 100, kGreen);
        Run("spr", "(4)");
        Run("bgon", "(\"room\", 0, 0)");
        Run("chon", "(1, \"red\", 100, 200, 0, 0)");
        Run("chon", "(2, \"green\", 600, 200, 0, 0)");
        ComposeScene();
    }
    // Moves the clock first and ticks afterwards, so the tick sees the new time. The result is
    // passed on from the tick: 1 where a frame was drawn, 0 where the screen was left alone.
    int Tick(uint32_t ms = 33) {
        services.clock.Advance(ms);
        return EffectFrameTick();
    }
    // Reads the finished screen, not the scene, and drops the alpha byte, which the pattern and
    // the sprites do not share.
    uint32_t Screen(int x, int y) const { return Px(g_pvsScreen, x, y) & 0xFFFFFFu; }
    // An exact match, so a sprite that is still partly blended does not count as red.
    bool Red(int x, int y) const { return Screen(x, y) == (kRed & 0xFFFFFFu); }
    // Hashes the screen as the last tick left it and composes nothing, so the caller has to tick
    // to the wanted frame first.
    void Golden(const char* name, uint64_t golden) {
        const uint64_t h = Hash(g_pvsScreen);
        if (h != golden)
            std::printf("frame %s: hash 0x%016llxull, written to %s\n", name, static_cast<unsigned long long>(h),
                        compose_test::DumpPng(g_pvsScreen, std::string("effect_") + name).c_str());
        EXPECT_EQ(h, golden) << name;
    }
    // An id of 0 marks a free slot.
    bool QueueEmpty() const {
        for (const EffectSlot& s : g_aEffectSlot)
            if (s.id != 0) return false;
        return true;
    }
};

TEST_F(SpriteEffectTest, SlideStoresItsXOnlyAtTheEnd) {
    // No duration is given, so the slide takes 1000 ms. From x 100 over 300 pixels it stands at
    // 250 after 500 ms and at 400 at the end. While it runs, the position lives in the effect and
    // the sprite record keeps its old place.
    Run("ef", "(1, 1, 100, 0, 300)");
    EXPECT_EQ(g_WaitState, PND_EFFECT);
    EXPECT_EQ(g_aEffectSlot[0].id, 39);
    EXPECT_EQ(Tick(500), 1);
    EXPECT_TRUE(Red(250, 50)) << "halfway: x 250 at the given y";
    EXPECT_FALSE(Red(100, 250));
    EXPECT_EQ(g_apSprite[1]->x, 100);
    EXPECT_EQ(g_apSprite[1]->y, 200);
    Tick(500);
    EXPECT_EQ(g_apSprite[1]->x, 400);
    EXPECT_EQ(g_apSprite[1]->y, 200) << "only x is stored";
    EXPECT_EQ(g_WaitState, PND_NONE);
    EXPECT_EQ(g_aEffectSlot[0].id, 0);
    EXPECT_TRUE(Red(450, 250));
    EXPECT_EQ(Hash(g_pvsPrev), Hash(g_pvsScreen));
}

TEST_F(SpriteEffectTest, FadeOutMovesHidesAndStoresThePlace) {
    Run("ef", "(2, 7, 800, 300, 0, 400)");
    Tick(200);
    // Halfway in 400 ms the square has gone from (600, 200) to (700, 250), so this probe lies
    // inside it. The pattern's green there is 44, and half of the sprite's 200 mixed in lifts it
    // to about 122.
    const uint32_t mid = Px(g_pvsScreen, 750, 300);
    EXPECT_GT((mid >> 8) & 0xFF, Pattern(750, 300) >> 8 & 0xFF) << "half faded green over the pattern";
    Tick(200);
    // The place is stored even though the sprite is now hidden, so a later command finds it at the
    // target.
    EXPECT_EQ(g_apSprite[2]->name[0], '\0');
    EXPECT_EQ(g_apSprite[2]->x, 800);
    EXPECT_EQ(g_apSprite[2]->y, 300);
    EXPECT_EQ(Screen(850, 350), Pattern(850, 350));
    EXPECT_EQ(g_WaitState, PND_NONE);
}

TEST_F(SpriteEffectTest, QuakeShiftsEverySpriteSidewaysSixTimes) {
    Run("ef", "(-1, 11)");
    for (int step = 0; step < 6; ++step) {
        EXPECT_EQ(Tick(), 1);
        const int dx = step % 2 == 0 ? -8 : 8;
        // The square's left edge alternates between 92 and 108, and the pixel just outside must
        // not be red, which pins the shift exactly. A shift of -8 brings background column 308 to
        // screen column 300.
        EXPECT_TRUE(Red(100 + dx, 250)) << step;
        EXPECT_FALSE(Red(100 + dx - 1, 250)) << step;
        EXPECT_EQ(Screen(300, 500), Pattern(300 - dx, 500)) << "the background shakes too";
        EXPECT_EQ(g_WaitState, PND_EFFECT);
    }
    // The seventh tick draws everything at rest, clears the step counter and ends the wait.
    Tick();
    EXPECT_EQ(g_WaitState, PND_NONE);
    EXPECT_TRUE(Red(100, 250));
    EXPECT_EQ(Screen(300, 500), Pattern(300, 500));
    EXPECT_EQ(g_nSpriteEffectStep, 0);
}

TEST_F(SpriteEffectTest, QuakeOfOneSpriteLeavesTheOthers) {
    Run("ef", "(1, 16)");  // down, right, up, left
    // Offsets are x, y with y growing downwards. Each tick probes the shifted corner and the pixel
    // diagonally outside it, while the green square and the background must not move.
    const int offsets[4][2] = {{0, 8}, {8, 0}, {0, -8}, {-8, 0}};
    for (const auto& o : offsets) {
        Tick();
        EXPECT_TRUE(Red(100 + o[0], 200 + o[1]));
        EXPECT_FALSE(Red(100 + o[0] - 1, 200 + o[1] - 1));
        EXPECT_EQ(Screen(600, 200) , kGreen & 0xFFFFFFu);
        EXPECT_EQ(Screen(300, 500), Pattern(300, 500));
    }
    Tick();
    EXPECT_EQ(g_WaitState, PND_NONE);
}

TEST_F(SpriteEffectTest, ShakeRunsItsStepsOrStopsWhenItsTimeIsOut) {
    struct Case {
        uint32_t tickMs;
        int frames;
    };
    // With 33 ms the ticks fall at 0, 33 and so on to 297, which makes ten frames before 330 is
    // reached. With 40 ms they fall at 0 to 320, nine frames, and the tick at 360 finds the time
    // used up.
    for (Case c : {Case{33, 10}, Case{40, 9}}) {
        Run("ef", "(1, 18, 10, 10, 330)");
        EXPECT_EQ(g_aEffectSlot[0].p3, 10);
        int frames = 0;
        // The tick comes before the clock here, unlike in Tick, so the first frame is drawn at
        // time 0. The limit of 50 keeps a shake that never ends from hanging the test.
        while (g_WaitState == PND_EFFECT && frames < 50) {
            EffectFrameTick();
            services.clock.Advance(c.tickMs);
            if (g_WaitState == PND_EFFECT) ++frames;
        }
        EXPECT_EQ(frames, c.frames) << c.tickMs;
        EXPECT_EQ(g_apSprite[1]->x, 100);
    }
    // Step 0 at the full amplitude towards the upper left, step 9 at one pixel.
    Run("ef", "(1, 18, 10, 10, 330)");
    EffectFrameTick();
    // At amplitude 10 the corner moves from (100, 200) to (90, 190), and column 89 is just
    // outside.
    EXPECT_TRUE(Red(90, 190));
    EXPECT_FALSE(Red(89, 190));
}

TEST_F(SpriteEffectTest, GroupMovePlaysTheQueueAndEmptiesIt) {
    // Each queued move waits in the effect slot with the number of its sprite. Slot 0 stays free
    // for the command that starts the whole group, which also gives the one duration they share.
    Run("efex", "(1, 11, 500, 0)");
    Run("efex", "(2, 11, 800, 100)");
    EXPECT_EQ(g_WaitState, PND_NONE) << "queueing does not wait";
    EXPECT_EQ(g_aEffectSlot[1].id, 68);
    EXPECT_EQ(g_aEffectSlot[2].id, 68);
    Run("efex", "(0, 1, 1000)");
    EXPECT_EQ(g_WaitState, PND_EFFECT);
    Tick(500);
    EXPECT_TRUE(Red(300, 100)) << "sprite 1 halfway from (100, 200) to (500, 0)";
    EXPECT_EQ(Screen(700, 150), kGreen & 0xFFFFFFu) << "sprite 2 halfway from (600, 200) to (800, 100)";
    // The record still holds the start, because both targets are stored together when the group
    // ends.
    EXPECT_EQ(g_apSprite[1]->x, 100);
    Golden("group_midpoint", 0xead3c28a40412803ull);
    Tick(500);
    EXPECT_EQ(g_apSprite[1]->x, 500);
    EXPECT_EQ(g_apSprite[1]->y, 0);
    EXPECT_EQ(g_apSprite[2]->x, 800);
    EXPECT_EQ(g_apSprite[2]->y, 100);
    EXPECT_TRUE(QueueEmpty());
    EXPECT_EQ(g_WaitState, PND_NONE);
}

TEST_F(SpriteEffectTest, GroupMoveHidesTheSpritesOfAHidingMoveAndTakesTheDefaultDuration) {
    Run("efex", "(1, 13, 500, 0)");
    Run("efex", "(0, 2)");  // fading in, no duration: one second
    EXPECT_EQ(g_aEffectSlot[0].target, 1000);
    // One millisecond short of the duration the group still runs; reaching it exactly is enough to
    // end it.
    Tick(999);
    EXPECT_EQ(g_WaitState, PND_EFFECT);
    Tick(1);
    EXPECT_EQ(g_apSprite[1]->name[0], '\0');
    EXPECT_TRUE(QueueEmpty());
}

TEST_F(SpriteEffectTest, SlideZoomOfTheSceneAtItsWidestStep) {
    Run("ef", "(-1, 24)");  // id 58
    EXPECT_EQ(g_aEffectSlot[0].id, 58);
    // Nine ticks show steps 0 to 8, with the widest last. The 540 rows from 180 to 719 then cover
    // all 720 screen rows, so the bottom row stays where it is and the top one shows row 180.
    for (int step = 0; step <= 8; ++step) Tick();
    // Rows 180..719 of the next scene stretched over the screen: row 0 shows row 180.
    EXPECT_EQ(Screen(300, 0), Pattern(300, 180));
    EXPECT_EQ(Screen(300, 719), Pattern(300, 719));
    Golden("slide_zoom_58_step8", 0xb5ea2a9dc92a2c63ull);
    for (int step = 9; step <= 16; ++step) Tick();
    EXPECT_EQ(g_WaitState, PND_NONE);
    EXPECT_EQ(Screen(300, 0), Pattern(300, 0));
}

TEST_F(SpriteEffectTest, SlideZoomOfOneSpriteStretchesItAndEndsAtRest) {
    Run("ef", "(1, 24)");  // id 58: stretched upwards by half its height at step 8
    for (int step = 0; step <= 8; ++step) Tick();
    // The square is 100 high with its top at 200. Stretched by 50 it starts at 150, so row 160 is
    // covered, and row 290 shows that the lower part did not move away.
    EXPECT_TRUE(Red(150, 160)) << "above the sprite's top (200): the stretch";
    EXPECT_TRUE(Red(150, 290));
    EXPECT_EQ(Screen(650, 250), kGreen & 0xFFFFFFu) << "the other sprite at rest";
    for (int step = 9; step <= 16; ++step) Tick();
    EXPECT_EQ(g_WaitState, PND_NONE);
    EXPECT_FALSE(Red(150, 160));
    EXPECT_EQ(g_apSprite[1]->x, 100);
}

TEST_F(SpriteEffectTest, RotationTurnsTheSpriteAndHidesIt) {
    Run("ef", "(1, 30, 300, 300, 0, 500)");
    Tick(250);  // q 127: about 90 degrees
    // The centre of a square placed at (300, 300) is (350, 350) and stays covered at any angle, so
    // this check does not depend on how the rotation rounds.
    EXPECT_TRUE(Red(350, 350)) << "the turned square about its centre";
    EXPECT_FALSE(Red(150, 250)) << "not at its place";
    Tick(250);
    EXPECT_EQ(g_apSprite[1]->name[0], '\0');
    EXPECT_EQ(g_WaitState, PND_NONE);
}

TEST_F(SpriteEffectTest, GhostsDriftTogetherWhileFadingIn) {
    Run("ef", "(1, 8, 300, 400, \"red\", 800, 60)");  // shown at (300, 400), spread 60
    // The new y is stored by the command itself, before any tick, unlike the moves that store it
    // at their end.
    EXPECT_EQ(g_apSprite[1]->y, 400);
    Tick(400);  // half: copies 30 pixels either side, alpha 127
    // Half of the spread of 60 is left after 400 of 800 ms, so the left copy covers 270 to 369.
    // Column 275 is outside the resting place, which starts at 300, and can differ from the
    // pattern only through that copy.
    EXPECT_NE(Screen(275, 450), Pattern(275, 450)) << "the left copy reaches x 270";
    Tick(400);
    EXPECT_TRUE(Red(350, 450)) << "at rest, whole";
    EXPECT_EQ(g_WaitState, PND_NONE);
}

TEST_F(SpriteEffectTest, QuakeGoldenFrame) {
    Run("ef", "(-1, 12)");
    Tick();
    // The hash covers the edges too, where a shifted frame has no picture of its own to show and
    // spot checks do not look.
    Golden("quake_step0", 0x8b3317b746357f83ull);
}

TEST_F(SpriteEffectTest, DiagonalWipeShiftsTheLeftPartAlongTheDiagonal) {
    Run("ef", "(-1, 28)");
    Tick();
    Tick();  // step 1: 45 pixels
    EXPECT_EQ(Screen(1279, 0), Pattern(1279, 0)) << "right of the diagonal";
    EXPECT_EQ(Screen(10, 10), 0u) << "above the shift: black";
    // The left part moves down and to the left by 45, so (10, 100) shows what was at (55, 55). The
    // probe at (10, 10) would need row -35, which does not exist, and so is black.
    EXPECT_EQ(Screen(10, 100), Pattern(55, 55));
}

TEST_F(SpriteEffectTest, SkippingAndEffectsOffFinishOnTheNextTick) {
    for (int mode = 0; mode < 2; ++mode) {
        if (mode == 0) g_bEffectsOff = 1;
        else g_nSkipState = SKIP_MODE;
        Run("ef", "(1, 3, 100, 200, 50, 5000)");
        // One millisecond of 5000 has passed, yet the effect ends with its final place stored: y
        // 200 plus the distance of 50. Each round sets only one of the two switches, so each is
        // shown to be enough alone.
        Tick(1);
        EXPECT_EQ(g_WaitState, PND_NONE) << mode;
        EXPECT_EQ(g_apSprite[1]->y, 250) << mode;
        g_bEffectsOff = 0;
        g_nSkipState = SKIP_NORMAL;
        g_apSprite[1]->y = 250;
    }
}

TEST_F(SpriteEffectTest, RefusedFormsSayWhyAndDoNotWait) {
    struct Case {
        const char* word;
        const char* args;
    };
    // The types without an effect (ef 10, 13, 14, 15 and outside 1..30; efex 4..10, below 1 and
    // above 13) start nothing: no wait that no stepper would end, the windows left as they are.
    MsgCreateWindows(1);
    for (Case c : {Case{"ef", "(1, 10)"}, Case{"ef", "(1, 13)"}, Case{"ef", "(1, 14)"}, Case{"ef", "(-1, 15)"},
                   Case{"ef", "(1, 31)"}, Case{"ef", "(1, 0)"}, Case{"ef", "(1, -2)"}, Case{"efex", "(1, 5)"},
                   Case{"efex", "(1, 4)"}, Case{"efex", "(1, 10)"}, Case{"efex", "(1, 0)"}, Case{"efex", "(1, 14)"},
                   Case{"ef", "(-1, 1, 5, 5, 5)"}, Case{"ef", "(-1, 30)"}, Case{"ef", "(9, 11)"},
                   Case{"efex", "(-1, 11, 5, 5)"}}) {
        services.boxes.Clear();
        // The window state and the boxes are put back before every case, so a change made by one
        // refused form cannot hide in the next. The cases also cover a slot past the four of the
        // table and the wildcard with types that take one sprite only.
        g_apMsgWindow[0]->m_nState = WND_SHOWN;
        Run(c.word, c.args);
        EXPECT_EQ(g_WaitState, PND_NONE) << c.word << c.args;
        EXPECT_EQ(g_aEffectSlot[0].id, 0) << c.word << c.args;
        EXPECT_EQ(g_apMsgWindow[0]->m_nState, WND_SHOWN) << c.word << c.args;
        EXPECT_EQ(Boxes("デバッグ").size(), 1u) << c.word << c.args;
    }
}

TEST_F(SpriteEffectTest, NegativeDurationTakesTheDefault) {
    Run("ef", "(1, 1, 100, 0, 300, -5)");
    EXPECT_EQ(g_aEffectSlot[0].p4, 1000);
}

// ---- the idle composition ----------------------------------------------------------------

TEST_F(SpriteEffectTest, IdleCompositionStepsAnimatedSpritesOnly) {
    // The background and the two squares are still pictures, so there is nothing to draw again and
    // the result is 0.
    EXPECT_EQ(IdleComposition(), 0) << "nothing animates";
    // A two-frame strip: red then green.
    std::vector<std::vector<uint8_t>> frames(2, std::vector<uint8_t>(16 * 16 * 4));
    for (size_t i = 0; i < 16 * 16; ++i) {
        std::memcpy(&frames[0][4 * i], &kRed, 4);
        std::memcpy(&frames[1][4 * i], &kGreen, 4);
    }
    services.files.AddFile("GRP/blink.abm", tools::EncodeStrip(3, 16, 16, frames, {{0, {0, 1}}}));
    Run("chon", "(3, \"blink\", 20, 20, 0, 0)");
    EXPECT_EQ(Tick(), 1);
    const uint32_t first = Screen(25, 25);
    // Which frame comes first is left open. The next tick only has to show the other one.
    EXPECT_TRUE(first == (kRed & 0xFFFFFFu) || first == (kGreen & 0xFFFFFFu));
    EXPECT_EQ(Tick(), 1);
    EXPECT_NE(first, Screen(25, 25)) << "one step a tick";
    EXPECT_EQ(Screen(150, 250), kRed & 0xFFFFFFu) << "the still sprites are drawn too";
    // Faded to black: the screen is left alone until the next transition.
    Run("bout", "(1)");
    // The limit of 40 ticks, four seconds on the fake clock, stops the loop should the fade never
    // end.
    for (int i = 0; i < 40 && g_WaitState == PND_EFFECT; ++i) Tick(100);
    const uint64_t black = Hash(g_pvsScreen);
    // The blinking sprite is still in its slot, so the 0 shows that the black screen holds the
    // idle drawing back, not a lack of animation.
    EXPECT_EQ(Tick(), 0);
    EXPECT_EQ(Hash(g_pvsScreen), black);
}

}  // namespace
