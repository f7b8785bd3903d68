#include "app/StoryWiring.h"

#include "app/AppBase.h"
#include "app/IxaBase.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/ComposeScene.h"
#include "graphics/engine/DrawSprite.h"
#include "platform/Input.h"
#include "platform/KeyManager.h"
#include "platform/ScreenPresenter.h"
#include "platform/Services.h"
#include "platform/Window.h"
#include "central/AppSeams.h"
#include "savedata/ReadMarks.h"
#include "savedata/SaveSlot.h"
#include "sound/SoundGlobals.h"
#include "sound/SoundCommands.h"
#include "sound/SoundManager.h"
#include "sound/SoundOpener.h"
#include "story/present/BacklogEntries.h"
#include "story/present/BacklogRecord.h"
#include "story/present/ChoiceBacklogInputSeams.h"
#include "story/present/ChoiceBacklogState.h"
#include "story/present/ChoiceTable.h"
#include "story/present/Choices.h"
#include "story/present/EffectFrameTick.h"
#include "story/present/EffectQueue.h"
#include "story/present/MsgInputSeams.h"
#include "story/present/EffectWiring.h"
#include "story/present/MessageWindow.h"
#include "story/present/MsgInputInstall.h"
#include "story/present/MsgState.h"
#include "story/present/SpriteCommands.h"
#include "story/present/Transitions.h"
#include "story/present/MsgCommands.h"
#include "story/present/MsgHooks.h"
#include "story/present/MsgPlate.h"
#include "story/present/MsgStorySeam.h"
#include "story/present/TextState.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptTick.h"

namespace {

// What the story-screen input reaches of the other subsystems.
class ProgramInputSeams final : public ChoiceBacklogInputSeams {
public:
    void EffectSet(int id, int target) override { ::EffectSet(id, target, 0, 0, 0, 0, 0, 0, 0); }
    bool EffectFrameTick() override { return ::EffectFrameTick() != 0; }
    void FadeTick() override { g_SoundManager.FadeTick(); }
    bool SeSlot0Waiting() override { return ::SeSlot0Waiting(); }
    void StopSeSlot0() override { StopSoundChannel(SOUND_CH_SE0); }
    void StopVoice() override { ::StopVoice(); }
    int LoadSlot(int slot, int confirm) override { return ::LoadSlot(slot, confirm); }
};

// The story-screen handlers of the input, with the sound's part of the end message and of
// the return to the title.
class ProgramStoryHandlers final : public IStoryScreenHandlers {
public:
    IStoryScreenHandlers* inner = nullptr;
    void OnLButtonDown() override { inner->OnLButtonDown(); }
    void OnLButtonClick(int fromInput) override { inner->OnLButtonClick(fromInput); }
    void OnRButtonClick() override { inner->OnRButtonClick(); }
    void OnNavigate(uint32_t keyBit) override { inner->OnNavigate(keyBit); }
    void OnWheel(platform::WPARAM wheel) override { inner->OnWheel(wheel); }
    void OnMouseMove() override { inner->OnMouseMove(); }
    void UpdateDisplay() override { inner->UpdateDisplay(); }
    int SkipState() override { return inner->SkipState(); }
    void SetSkipState(int state) override { inner->SetSkipState(state); }
    void ToggleSkip() override { inner->ToggleSkip(); }
    bool AnyWindowShown() override { return inner->AnyWindowShown(); }
    void PlaceCursorOnFirstChoice() override { inner->PlaceCursorOnFirstChoice(); }
    void ResetForTitle() override {
        SoundResetForTitle();
        inner->ResetForTitle();
    }
    void OnSoundEnded(int channel) override { ::OnSoundEnded(channel); }
};

ProgramInputSeams g_inputSeams;
ProgramStoryHandlers g_storyHandlers;

}  // namespace

void WireStoryScreen(CIxaBase& ixa) {
    MsgCreateBacklogWindow();
    g_nCurrentWindow = -1;
    MsgRegisterCommands();
    MsgInstallStorySeam();
    SetMsgStateWords(&g_nSkipState, &g_bFrameDue, &ixa.m_bWindowsHidden);

    MsgHooks& hooks = GetMsgHooks();
    hooks.markRead = [] { MarkRead(); };
    hooks.mousePos = [](int& x, int& y) {
        platform::IInput* in = platform::GetServices().input;
        platform::ScreenPresenter* screen = g_App.Screen();
        if (!in || !screen || !in->HasActiveWindow()) return false;
        platform::Point p = screen->GetCursorVirtualPos();
        x = p.x;
        y = p.y;
        return true;
    };
    hooks.pumpMessage = [] { return g_App.PumpMessage() != 0; };
    hooks.ctrlHeld = [] {
        platform::CKeyManager* keys = g_App.KeyManager();
        return keys && keys->IsKeyDown(platform::KEY_CTRL) != 0;
    };
    hooks.composeScene = [] { ComposeScene(); };
    hooks.breakStep = [] {
        CIxaBase* c = Ixa();
        return c && c->m_bBreakStep != 0;
    };
    hooks.presentScaled = [] { g_App.PresentScaled(); };
    hooks.openBacklog = [] {
        if (platform::g_hWnd) platform::g_hWnd->PostMessage(platform::WM_MOUSEWHEEL, 0x10000, 0);
    };
    hooks.drawParticlesAndOverlay = [] { DrawParticlesAndOverlay(g_pvsScreen, 0); };

    // The story-screen input first, then sprites and effects, choices and the backlog, which
    // connect their own hooks of the message layer over the input's defaults.
    InstallStoryScreenHandlers();
    g_storyHandlers.inner = &SeamStoryScreen();
    // The screens open through the central object's runners.
    SetAppSeams({&g_storyHandlers, &ixa});
    WireSpritesAndEffects();
    InstallTransitions();
    ChoiceInstall();
    BacklogInstall();
    InstallSoundCommands();
    SetStoryInputSeams(&g_inputSeams);
}

void UnwireStoryScreen() {
    SetStoryInputSeams(nullptr);
    UninstallStoryScreenHandlers();
    ResetSoundOpener();
    ResetChoiceBacklogState();
    ResetTransitions();
    ResetSpriteCommands();
    ResetEffects();
    ResetMsgHooks();
    ResetMsgState();
}
