/*
 * Connects the story screen's input functions to the interfaces through which the frame loop, the
 * interpreter and the message windows call them. The adapters hold no state and mostly forward to
 * global functions or to the input seam. Only the return to the title screen has steps of its own,
 * which must stop sounds and clips and end the waits tied to them.
 */
#include "story/present/input/MsgInputInstall.h"

#include <cstring>

#include "central/AppSeams.h"
#include "story/present/input/Hover.h"
#include "story/present/window/MessageWindow.h"
#include "story/present/window/MsgCommands.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/input/MsgInput.h"
#include "story/present/input/MsgInputSeams.h"
#include "story/present/text/TextState.h"
#include "story/present/input/UpdateDisplay.h"
#include "story/script/ScriptModes.h"
#include "story/script/ScriptTables.h"
#include "story/script/ScriptTick.h"
#include "story/script/StorySeams.h"
#include "story/script/WaitState.h"

namespace {

class StoryScreenHandlers final : public IStoryScreenHandlers {
public:
    void OnLButtonDown() override { MsgOnLButtonDown(); }
    void OnLButtonClick(int fromInput) override { MsgOnLButtonClick(fromInput); }
    void OnRButtonClick() override { MsgOnRButtonClick(); }
    void OnNavigate(uint32_t keyBit) override { MsgOnNavigate(keyBit); }
    void OnWheel(platform::WPARAM wheel) override { SeamStoryInput().OnWheel(wheel); }
    void OnMouseMove() override { MsgOnMouseMove(); }
    // The leading :: reaches the global function; without it the method would call itself without
    // end. The same holds for ToggleSkip.
    void UpdateDisplay() override { ::UpdateDisplay(); }
    int SkipState() override { return g_nSkipState; }
    void SetSkipState(int state) override { g_nSkipState = state; }
    void ToggleSkip() override { ::ToggleSkip(); }
    bool AnyWindowShown() override {
        for (auto& w : g_apMsgWindow)
            if (w && w->m_nState == WND_SHOWN) return true;
        return false;
    }
    void PlaceCursorOnFirstChoice() override { SeamStoryInput().PlaceCursorOnFirstChoice(); }
    void ResetForTitle() override {
        IStoryInputSeams& seams = SeamStoryInput();
        seams.StopVoice();
        // Asked before the slot is stopped, because the answer concerns a sound the script is
        // still waiting for. Without EndWait that wait would outlast its sound.
        if (seams.SeSlot0Waiting()) EndWait();
        seams.StopSeSlot0();
        // A clip stops whatever the script waits for; its wait ends with it.
        seams.StopAvi();
        if (g_WaitState == PND_AVI) EndWait();
        Cmd_clrbacklog();  // the backlog emptied, the text cursor home, the page cleared
    }
};

class AutoAdvanceInput final : public IStoryInput {
public:
    // The 0 marks a click the player did not make, so auto mode neither takes choices, nor presses
    // buttons, nor brings hidden windows back.
    void AutoAdvance() override { MsgOnLButtonClick(0); }
};

// The input's part of the message windows' seams.
class InputMsgSeam final : public IMsgInput {
public:
    void ToggleSkip() override { ::ToggleSkip(); }
    void RebuildLayers(int hide) override { MsgRebuildLayers(hide); }
    bool MousePos(int& x, int& y) override { return MsgCursor(x, y); }
};

// The accessors below hand out references to these objects, which last until the program ends, so
// callers may keep them and must not delete them.
StoryScreenHandlers s_handlers;
AutoAdvanceInput s_autoInput;
InputMsgSeam s_msgSeam;

}  // namespace

IStoryScreenHandlers& StoryScreenHandlers() { return s_handlers; }

IMsgInput& StoryInputMsgSeam() { return s_msgSeam; }

IStoryInput& StoryAutoAdvanceSeam() { return s_autoInput; }
