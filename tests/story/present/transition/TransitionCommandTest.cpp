// The transition and fade commands: their arguments as effect-slot fields, the windows they take
// off the picture, the pictures they prepare and the wait they start.
#include <gtest/gtest.h>

#include <string>

#include "story/present/transition/TransitionFixture.h"
#include "graphics/engine/ComposeScene.h"
#include "story/present/sprite/CmdCentral.h"
#include "story/script/ScriptModes.h"

using namespace transition_test;

namespace {

// No expected row holds a real -1, so the value can mark a start time that is known only once the
// command has run. It is replaced in p1 and p5 alone.
constexpr int32_t kNow = -1;  // stands for the clock time of the command

struct SlotCase {
    const char* word;
    const char* args;
    EffectSlot slot;
};

// The fades (71 to 74) keep their duration in target and their start time in p1. The ud rows keep
// the picture size in p2 and p3, then the duration in p4 and the start in p5. Stripe wipes count
// ticks, so p4 is their period, 12 by default, and p5 stays 0. Type 14 has no wipe of its own and
// falls back to the cut, id 5, so ids run one below the type up to 13 and two below it from 15:
// type 13 gives 12, type 15 gives 13.
const SlotCase kSlotCases[] = {
    {"bout", "()", {71, 1000, kNow, 0, 0, 0, 0, 0, 0}},
    {"bout", "(500)", {71, 500, kNow, 0, 0, 0, 0, 0, 0}},
    {"bin", "(800)", {72, 800, kNow, 0, 0, 0, 0, 0, 0}},
    {"wout", "(0)", {73, 1000, kNow, 0, 0, 0, 0, 0, 0}},
    {"win", "(250)", {74, 250, kNow, 0, 0, 0, 0, 0, 0}},
    {"ud", "(0)", {5, 0, 0, 1280, 720, 0, 0, 0, 0}},
    {"ud", "(0, 700)", {5, 0, 0, 1280, 720, 0, 0, 0, 0}},
    {"ud", "(1, 600)", {6, 0, 0, 1280, 720, 600, kNow, 0, 0}},
    {"ud", "(1)", {6, 0, 0, 1280, 720, 1000, kNow, 0, 0}},
    {"ud", "(2, \"rule\", 1500)", {7, 0, 0, 1280, 720, 1500, kNow, 0, 0}},
    {"ud", "(2, \"rule\")", {7, 0, 0, 1280, 720, 1000, kNow, 0, 0}},
    {"ud", "(3, 900)", {5, 0, 0, 1280, 720, 0, 0, 0, 0}},
    {"ud", "(9)", {5, 0, 0, 1280, 720, 0, 0, 0, 0}},
    {"ud", "(14, 900)", {5, 0, 0, 1280, 720, 0, 0, 0, 0}},
    {"ud", "(40, 900)", {5, 0, 0, 1280, 720, 0, 0, 0, 0}},
    {"ud", "(-3, 900)", {5, 0, 0, 1280, 720, 0, 0, 0, 0}},
    {"ud", "(10)", {9, 0, 0, 1280, 720, 12, 0, 0, 0}},
    {"ud", "(11, 20)", {10, 0, 0, 1280, 720, 20, 0, 0, 0}},
    {"ud", "(12, 5)", {11, 0, 0, 1280, 720, 5, 0, 0, 0}},
    {"ud", "(13, 0)", {12, 0, 0, 1280, 720, 12, 0, 0, 0}},
    {"ud", "(15, 8)", {13, 0, 0, 1280, 720, 8, 0, 0, 0}},
    {"ud", "(16)", {14, 0, 0, 1280, 720, 12, 0, 0, 0}},
    {"ud", "(17, 30)", {15, 0, 0, 1280, 720, 30, 0, 0, 0}},
    {"ud", "(18, 12)", {16, 0, 0, 1280, 720, 12, 0, 0, 0}},
    // A negative period takes the default too: the growing wipes could never finish with it.
    {"ud", "(15, -4)", {13, 0, 0, 1280, 720, 12, 0, 0, 0}},
    {"ud", "(19, 700)", {17, 0, 0, 1280, 720, 700, kNow, 0, 0}},
    {"ud", "(31)", {29, 0, 0, 1280, 720, 1000, kNow, 0, 0}},
    {"ud", "(39, 2000)", {37, 0, 0, 1280, 720, 2000, kNow, 0, 0}},
};

class TransitionCommandTest : public TransitionWorld {
protected:
    void SetUp() override {
        TransitionWorld::SetUp();
        // Every mask byte is 7, so the stretched mask must read 7 at whichever pixel a test picks.
        services.files.AddFile("GRP/rule.msk", tools::EncodeRuleImage(64, 36, std::vector<uint8_t>(64 * 36, 7)));
        Run("spr", "(4)");
    }
    // Two story windows: 0 shown at (40, 440) 1200 x 270 with a frame, 1 hidden by the player.
    void TwoWindows() {
        // Creating the table again gives each caller fresh windows, so states changed by an
        // earlier command do not carry over.
        MsgCreateWindows(2);
        MessageWindow& w = *g_apMsgWindow[0];
        w.m_nX = 40;
        w.m_nY = 440;
        w.m_nWidth = 1200;
        w.m_nHeight = 270;
        w.m_nState = WND_SHOWN;
        g_apMsgWindow[1]->m_nState = WND_HIDDEN;
    }
};

// All rows share one world, so each round first dirties the state that the command is expected to
// write.
TEST_F(TransitionCommandTest, ArgumentsBecomeTheFieldsOfSlotZero) {
    for (const SlotCase& c : kSlotCases) {
        SCOPED_TRACE(std::string(c.word) + c.args);
        // With leftovers in every slot, a field the command forgets to write shows up as a wrong
        // number instead of passing as zero.
        for (auto& s : g_aEffectSlot) s = EffectSlot{68, 1, 2, 3, 4, 5, 6, 7, 8};
        g_WaitState = PND_NONE;
        // Moving the clock gives each row its own start time, so a stale time from the row before
        // cannot match.
        services.clock.Advance(17);
        Run(c.word, c.args);
        EffectSlot want = c.slot;
        // The fake clock has not moved since the command ran, so this is the time the command
        // stored.
        const int32_t now = static_cast<int32_t>(Now());
        if (want.p1 == kNow) want.p1 = now;
        if (want.p5 == kNow) want.p5 = now;
        const EffectSlot& s = g_aEffectSlot[0];
        EXPECT_EQ(s.id, want.id);
        EXPECT_EQ(s.target, want.target);
        EXPECT_EQ(s.p1, want.p1);
        EXPECT_EQ(s.p2, want.p2);
        EXPECT_EQ(s.p3, want.p3);
        EXPECT_EQ(s.p4, want.p4);
        EXPECT_EQ(s.p5, want.p5);
        EXPECT_EQ(s.p6, want.p6);
        EXPECT_EQ(s.p7, want.p7);
        // Starting a transition also has to empty the other slots, which all held id 68 a moment
        // ago.
        for (int i = 1; i < kEffectSlotCount; ++i) EXPECT_EQ(g_aEffectSlot[static_cast<size_t>(i)].id, 0) << i;
        EXPECT_EQ(g_WaitState, PND_EFFECT);
    }
}

TEST_F(TransitionCommandTest, StartingDisablesSavingAndLoadingInTextModeZero) {
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        g_nTextMode = mode;
        // Both flags are raised again in each round; otherwise the zeros left by mode 0 would make
        // mode 1 fail.
        CentralSaveEnabled() = 1;
        CentralLoadEnabled() = 1;
        Run("ud", "(1, 500)");
        EXPECT_EQ(CentralSaveEnabled(), mode == 0 ? 0 : 1);
        EXPECT_EQ(CentralLoadEnabled(), mode == 0 ? 0 : 1);
    }
}

// The fades close window 0 but leave the player's hidden window alone, while the ud types other
// than 0 close both. Type 3 ends up with the same slot id as type 0 and still closes them, so the
// decision follows the type given and not the resulting id.
TEST_F(TransitionCommandTest, FadesCloseOnlyShownWindowsAndRestoreThemFromTheScene) {
    struct Case {
        const char* word;
        const char* args;
        int8_t shownAfter, hiddenAfter;
    };
    const Case cases[] = {
        {"bout", "()", WND_CLOSED, WND_HIDDEN}, {"bin", "()", WND_CLOSED, WND_HIDDEN},
        {"wout", "()", WND_CLOSED, WND_HIDDEN}, {"win", "()", WND_CLOSED, WND_HIDDEN},
        {"ud", "(0)", WND_SHOWN, WND_HIDDEN},   {"ud", "(1)", WND_CLOSED, WND_CLOSED},
        {"ud", "(3)", WND_CLOSED, WND_CLOSED},  {"ud", "(10)", WND_CLOSED, WND_CLOSED},
    };
    Run("fill", "(0, 0, 255)");  // the scene composes blue
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + c.args);
        TwoWindows();
        // This grey does not occur in the blue scene, so a pixel shows whether it was restored or
        // left alone.
        Fill(g_pvsScreen, Bgra(9, 9, 9, 0));
        Run(c.word, c.args);
        EXPECT_EQ(g_apMsgWindow[0]->m_nState, c.shownAfter);
        EXPECT_EQ(g_apMsgWindow[1]->m_nState, c.hiddenAfter);
        // These checks need a screen that is changed only inside the window. The win command
        // paints all of it white and ud(1) shows the old picture everywhere.
        if (std::string(c.word) != "ud" && std::string(c.word) != "win") {
            EXPECT_EQ(Px(g_pvsScreen, 40, 440), Px(g_pvsScene, 40, 440)) << "window corner restored";
            // The last pixel is 40 + 1200 - 1 = 1239 across and 440 + 270 - 1 = 709 down, which
            // catches a rectangle that is one short.
            EXPECT_EQ(Px(g_pvsScreen, 1239, 709), Px(g_pvsScene, 1239, 709)) << "window's last pixel restored";
            EXPECT_EQ(Px(g_pvsScreen, 39, 440), Bgra(9, 9, 9, 0)) << "left of the window untouched";
            EXPECT_EQ(Px(g_pvsScreen, 100, 100), Bgra(9, 9, 9, 0)) << "outside the window untouched";
        }
    }
}

// No tick runs between the command and the checks, so the white has to come from the command
// itself and not from the first step of the fade.
TEST_F(TransitionCommandTest, WinShowsWhiteAtOnce) {
    Run("fill", "(0, 0, 255)");
    Run("win", "(400)");
    EXPECT_TRUE(Whole(g_pvsScreen, Bgra(255, 255, 255, 0)));
    EXPECT_EQ(Px(g_pvsScene, 10, 10) & 0xFFFFFFu, 0x0000FFu) << "the composed scene is blue";
}

TEST_F(TransitionCommandTest, UdShowsTheOldPictureAndComposesTheNewScene) {
    Fill(g_pvsNext, kOld);
    // The screen gets a colour of its own, so finding the old picture there proves that ud copied
    // it from the layer.
    Fill(g_pvsScreen, Bgra(1, 2, 3, 0));
    Run("fill", "(0, 0, 255)");
    Run("ud", "(1, 500)");
    EXPECT_TRUE(Whole(g_pvsPrev, kOld)) << "the old normal-sprite layer is the from image";
    EXPECT_TRUE(Whole(g_pvsScreen, kOld)) << "and is shown";
    EXPECT_EQ(Px(g_pvsNext, 640, 360) & 0xFFFFFFu, 0x0000FFu) << "the new scene is composed";
    // A cut composes without touching the previous screen.
    Fill(g_pvsPrev, Bgra(5, 5, 5, 0));
    // The marker just put in the previous screen would be overwritten if the cut saved the old
    // picture the way ud(1) does.
    Run("ud", "(0)");
    EXPECT_EQ(Px(g_pvsPrev, 1, 1), Bgra(5, 5, 5, 0));
}

TEST_F(TransitionCommandTest, RuleTransitionLoadsTheMaskNamedWithItsExtension) {
    Run("ud", "(2, \"rule\", 1000)");
    const GrpImage& rule = g_apRuleImage[0];
    ASSERT_EQ(rule.pixels.size(), static_cast<size_t>(1280) * 720) << "stretched to the whole screen";
    EXPECT_EQ(rule.pixels[0], 7);
    EXPECT_EQ(rule.pixels[1280 * 720 - 1], 7);
    EXPECT_TRUE(Boxes("エラー").empty());
    // A name longer than 27 bytes is cut to 27 before the extension is appended.
    services.files.AddFile("GRP/abcdefghijklmnopqrstuvwxyz0.msk",
                           tools::EncodeRuleImage(1280, 720, std::vector<uint8_t>(1280 * 720, 99)));
    // The 26 letters and the first digit make 27 bytes, which gives the file name added above. Its
    // value 99 differs from the 7 of the mask already loaded, so a failed load cannot pass.
    Run("ud", "(2, \"abcdefghijklmnopqrstuvwxyz0123456789\", 1000)");
    EXPECT_EQ(g_apRuleImage[0].pixels[5], 99);
}

}  // namespace
