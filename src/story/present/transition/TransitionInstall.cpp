#include "story/present/sprite/EffectFrameTick.h"
#include "story/present/transition/Transitions.h"

void InstallTransitions() {
    RegisterTransitionCommands();
    EffectSteppers steppers = GetEffectSteppers();
    steppers.stepTransition = &EffectStepTransition;
    SetEffectSteppers(steppers);
}

void ResetTransitions() {
    g_TransitionProgress = TransitionProgress{};
    g_apRuleImage = {};
    EffectSteppers steppers = GetEffectSteppers();
    steppers.stepTransition = nullptr;
    SetEffectSteppers(steppers);
}
