/*
 * Registers the transition commands and sets or clears the transition stepper; the stepper set is
 * read first so its other entries survive.
 */
#include "story/present/EffectFrameTick.h"
#include "story/present/Transitions.h"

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
