/*
 * Hooks the transition commands and their per-tick stepper into the engine; the reset takes out
 * only the stepper, leaving the other steppers alone.
 */
#include "story/present/sprite/EffectFrameTick.h"
#include "story/present/transition/Transitions.h"

void InstallTransitions() {
    RegisterTransitionCommands();
    EffectSteppers steppers = GetEffectSteppers();
    steppers.stepTransition = &EffectStepTransition;
    SetEffectSteppers(steppers);
}

void ResetTransitions() {
    EffectSteppers steppers = GetEffectSteppers();
    steppers.stepTransition = nullptr;
    SetEffectSteppers(steppers);
}
