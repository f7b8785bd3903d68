/*
 * Passes the story screen's reset on to its parts, with records and hooks in separate calls.
 */
#include "story/present/PresentState.h"

#include "story/present/choice/ChoiceBacklogState.h"
#include "story/present/input/MsgInputSeams.h"
#include "story/present/sprite/EffectFrameTick.h"
#include "story/present/sprite/EffectState.h"
#include "story/present/window/MsgSeams.h"
#include "story/present/window/MsgState.h"

void ResetPresentState() {
    ResetMsgState();
    ResetChoiceBacklogState();
    ResetEffectState();
}

void ResetPresentWiring() {
    SetStoryInputSeams(nullptr);
    ResetMsgSeams();
    // Concerns the effect steppers; the effect queue belongs to ResetEffectState.
    ResetEffects();
}
