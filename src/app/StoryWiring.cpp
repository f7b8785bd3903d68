#include "app/StoryWiring.h"

#include "app/AppBase.h"
#include "app/IxaBase.h"
#include "app/StoryScreenSeam.h"
#include "graphics/VirtualScreen.h"
#include "graphics/WavePasses.h"
#include "graphics/engine/ComposeScene.h"
#include "graphics/engine/DrawSprite.h"
#include "graphics/engine/GraphicsSeams.h"
#include "graphics/engine/SpriteSlots.h"
#include "platform/Input.h"
#include "platform/KeyManager.h"
#include "platform/ScreenPresenter.h"
#include "platform/Services.h"
#include "platform/Window.h"
#include "central/AppSeams.h"
#include "story/script/ReadMarks.h"
#include "story/savegame/SaveSlot.h"
#include "sound/CharaCheck.h"
#include "sound/SoundGlobals.h"
#include "story/present/sound/SoundCommands.h"
#include "story/present/sound/SoundEnded.h"
#include "story/present/sound/SoundWaits.h"
#include "sound/SoundManager.h"
#include "sound/SoundOpener.h"
#include "sound/SoundStorySeams.h"
#include "story/present/backlog/BacklogEntries.h"
#include "story/present/backlog/BacklogRecord.h"
#include "story/present/button/ButtonCommands.h"
#include "story/present/choice/ChoiceBacklogInputSeams.h"
#include "story/present/choice/ChoiceBacklogState.h"
#include "story/present/choice/ChoiceTable.h"
#include "story/present/choice/Choices.h"
#include "story/present/sprite/EffectFrameTick.h"
#include "story/present/sprite/EffectQueue.h"
#include "story/present/sprite/EffectState.h"
#include "story/present/input/MsgInputSeams.h"
#include "story/present/sprite/EffectWiring.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/input/MsgInputInstall.h"
#include "story/present/window/MsgState.h"
#include "story/present/sprite/SpriteCommands.h"
#include "story/present/transition/Transitions.h"
#include "story/present/window/MsgCommands.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/window/MsgPlate.h"
#include "story/present/window/MsgStorySeam.h"
#include "story/present/text/TextState.h"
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
    void SetSaveModeResult(int result) override {
        if (CIxaBase* ixa = g_App.Ixa()) ixa->m_SaveMode.m_nResult = result;
    }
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

// The message windows' line: read marks of the current line.
class ProgramMsgLine final : public IMsgLine {
public:
    void MarkRead() override { ::MarkRead(); }
    bool CurrentLineUnread() override { return ::CurrentLineUnread(); }
};

// The message windows' frame loop through the central object; the cursor glide, the wheel post
// and the menu lock keep their defaults, which reach the installed central object.
class ProgramMsgFrame final : public IMsgFrame {
public:
    bool PumpMessage() override { return g_App.PumpMessage() != 0; }
    bool CtrlHeld() override {
        platform::CKeyManager* keys = g_App.KeyManager();
        return keys && keys->IsKeyDown(platform::KEY_CTRL) != 0;
    }
    bool BreakStep() override {
        CIxaBase* c = Ixa();
        return c && c->m_bBreakStep != 0;
    }
    void PresentScaled() override { g_App.PresentScaled(); }
};

// The message windows' scene: the composed sprites, particles and the filter overlay; pictures
// go through the window layer's own drawer.
class ProgramMsgScene final : public IMsgScene {
public:
    void ComposeScene() override { ::ComposeScene(); }
    void DrawParticlesAndOverlay() override { ::DrawParticlesAndOverlay(g_pvsScreen, 0); }
};

ProgramInputSeams g_inputSeams;
ProgramMsgLine g_msgLine;
ProgramMsgFrame g_msgFrame;
ProgramMsgScene g_msgScene;
ProgramStoryHandlers g_storyHandlers;

}  // namespace

void WireStoryScreen(CIxaBase& ixa) {
    MsgCreateBacklogWindow();
    g_nCurrentWindow = -1;
    MsgRegisterCommands();
    // The interpreter reaches each owner through one seam, installed here only.
    SetStorySeams({.windows = &MsgStoryWindowsSeam(),
                   .choices = &ChoiceStorySeam(),
                   .backlog = &BacklogStorySeam(),
                   .effects = &EffectStorySeam(),
                   .input = &StoryAutoAdvanceSeam(),
                   .screen = &CentralStoryScreenSeam()});

    // The message windows reach each owner through one seam, installed here only.
    SetMsgSeams({.line = &g_msgLine,
                 .frame = &g_msgFrame,
                 .input = &StoryInputMsgSeam(),
                 .effects = &EffectMsgSeam(),
                 .choices = &ChoiceMsgSeam(),
                 .backlog = &BacklogMsgSeam(),
                 .sound = &SoundMsgSeam(),
                 .scene = &g_msgScene});

    g_storyHandlers.inner = &StoryScreenHandlers();
    // The screens open through the central object's runners.
    SetAppSeams({&g_storyHandlers, &ixa});
    WireSpritesAndEffects();
    SetGraphicsSeams({.spriteLayers = &SpriteLayerSeams(),
                      .particle = &ixa.m_Particle,
                      .overlay = &ixa.m_FrameOverlay,
                      .lipSync = &CharaCheckLipSyncSeam(),
                      .buttons = &ScriptButtonCaptionSeams()});
    RegisterButtonCommands();
    RegisterTransitionCommands();
    // The real transition stepper over the queue's stand-in, and the screen waves' passes.
    SetEffectSteppers({.stepTransition = &EffectStepTransition});
    VS_SetWavePasses(ScreenWavePasses());
    InstallSoundCommands();
    SetSoundStorySeams(&SoundStorySeam());
    SetStoryInputSeams(&g_inputSeams);
}

void UnwireStoryScreen() {
    // The weather layers go with the central object.
    GraphicsSeams graphics = GetGraphicsSeams();
    graphics.particle = nullptr;
    graphics.overlay = nullptr;
    SetGraphicsSeams(graphics);
    SetStoryInputSeams(nullptr);
    ResetStorySeams();
    ResetMsgSeams();
    SetAppSeams({nullptr, &SeamModes()});
}
