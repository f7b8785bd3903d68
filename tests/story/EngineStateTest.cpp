// The engine-wide reset: every state record of the engine comes back fresh, so a word added to
// a record cannot be missed by the reset that tests and shutdown run.
#include "story/EngineState.h"

#include <gtest/gtest.h>

#include <cstring>

#include "central/CentralFlags.h"
#include "graphics/TransitionStateData.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/SpriteSlots.h"
#include "savedata/Settings.h"
#include "sound/SoundGlobals.h"
#include "story/present/choice/ChoiceBacklogState.h"
#include "story/present/sprite/EffectState.h"
#include "story/present/window/MsgState.h"
#include "story/script/ScriptState.h"
#include "support/ServicesScope.h"

namespace {

// Every value written before the reset differs from the fresh one checked after it, so a record
// the reset skips fails on its own line: g_nCmdIndex is set to 12 and must come back as -1. A new
// field needs both a write above the reset and a check below it.
TEST(EngineStateTest, TheResetLeavesEveryRecordFresh) {
    testing_support::ServicesScope services;
    g_ScriptRoot.m_pVars.AddInt("a", 1);
    g_pLines.AddString("1", "x");
    g_pGlobals.AddInt("seen", 1);
    g_WaitState = PND_TEXT;
    g_nSkipState = SKIP_MODE;
    g_nCmdIndex = 12;
    MsgCreateWindows(2);
    g_crTextFill = 0x123456;
    g_aChoice[0].m_nX = 5;
    g_nChoiceCount = 1;
    g_pBacklog.AddString("1", "line");
    g_nBacklogHover = 3;
    CreateSpriteSlots(4);
    g_crBackFill = 0xFF;
    g_aEffectSlot[0].id = EFF_CROSS_FADE;
    g_nColorFilterMode = 2;
    g_ScreenWave.amplitude = 9;
    transition::g_nRandomState = 77;
    g_pvsScreen = VS_Create();
    VS_ScreenPassState() = 2;
    g_nBgmState = 2;
    g_szBgmName[0] = 'b';
    g_anFadeState[SOUND_CH_BGM] = 1;
    g_nBgmVolume = 5;
    g_nFontHeight = 40;
    g_CentralFlags.m_bWindowsHidden = 1;
    g_CentralFlags.m_bSceneChanged = 1;

    ResetEngineState();

    EXPECT_TRUE(g_ScriptRoot.m_pVars.Empty());
    EXPECT_TRUE(g_pLines.Empty());
    EXPECT_TRUE(g_pGlobals.Empty());
    EXPECT_EQ(g_WaitState, PND_NONE);
    EXPECT_EQ(g_nSkipState, SKIP_NORMAL);
    // Fresh does not mean zero. The command index, current window and backlog hover return to -1,
    // the text fill to white, the music volume to 60 and the font height to 20, so filling the
    // records with zero bytes would fail here.
    EXPECT_EQ(g_nCmdIndex, -1);
    EXPECT_TRUE(g_apMsgWindow.empty());
    EXPECT_EQ(g_nCurrentWindow, -1);
    EXPECT_EQ(g_crTextFill, 0x00FFFFFFu);
    EXPECT_EQ(g_aChoice[0].m_nX, 0);
    EXPECT_EQ(g_nChoiceCount, 0);
    EXPECT_TRUE(g_pBacklog.Empty());
    EXPECT_EQ(g_nBacklogHover, -1);
    EXPECT_TRUE(g_apSprite.empty());
    EXPECT_EQ(g_crBackFill, 0u);
    EXPECT_EQ(g_aEffectSlot[0].id, EFF_NONE);
    EXPECT_EQ(g_nColorFilterMode, 0);
    EXPECT_EQ(g_ScreenWave.amplitude, 0);
    EXPECT_EQ(transition::g_nRandomState, 0u);
    EXPECT_EQ(g_pvsScreen, nullptr);
    EXPECT_EQ(VS_ScreenPassState(), 0);
    EXPECT_EQ(g_nBgmState, 0);
    EXPECT_EQ(g_szBgmName[0], '\0');
    EXPECT_EQ(g_anFadeState[SOUND_CH_BGM], 0);
    EXPECT_EQ(g_nBgmVolume, 60);
    EXPECT_EQ(g_nFontHeight, 20);
    EXPECT_EQ(g_CentralFlags.m_bWindowsHidden, 0);
    EXPECT_EQ(g_CentralFlags.m_bSceneChanged, 0);
}

// Records that copy are plain values: a staging copy taken now and assigned later brings every
// word back, the atomic play states included.
TEST(EngineStateTest, ValueRecordsCopyWhole) {
    testing_support::ServicesScope services;
    // Starting from the fresh state leaves the four writes below as the only known differences
    // that the copies carry.
    ResetEngineState();
    g_nBgmState = 2;
    std::strcpy(g_szBgmName, "bgm01.ogg");
    g_nTextSpeed = 1;
    g_CentralFlags.m_bSaveEnabled = 1;
    const SoundState sound = g_SoundState;
    const LiveSettings settings = g_LiveSettings;
    const CentralFlags flags = g_CentralFlags;
    // This second reset wipes the live values. The three assignments after it are the only writes
    // before the checks, so what the checks find can only have come out of the copies.
    ResetEngineState();
    g_SoundState = sound;
    g_LiveSettings = settings;
    g_CentralFlags = flags;
    EXPECT_EQ(g_nBgmState, 2);
    EXPECT_STREQ(g_szBgmName, "bgm01.ogg");
    EXPECT_EQ(g_nTextSpeed, 1);
    EXPECT_EQ(g_CentralFlags.m_bSaveEnabled, 1);
    // The globals outlive the test, so they are put back before another test in the same process
    // reads them.
    ResetEngineState();
}

}  // namespace
