#pragma once
#include "story/script/StorySeams.h"

class CBuffer;

// The two steppers of the effect in slot 0, each returning 1 when it changed the presented
// screen: the sprite-effect stepper (screen view, next-scene view) and the screen-transition
// stepper (out, from, to). Until their modules install them, the stand-ins below serve.
struct EffectSteppers {
    int (*stepSprites)(CBuffer& screen, CBuffer& next) = nullptr;
    int (*stepTransition)(CBuffer& out, CBuffer& from, CBuffer& to) = nullptr;
};
void SetEffectSteppers(const EffectSteppers& steppers);  // null members: the stand-ins
// The steppers installed so far (to replace one while keeping the other).
const EffectSteppers& GetEffectSteppers();

// One display tick of the current effect: views over the four screens, the sprite-effect
// stepper with the screen and next-scene views, then the transition stepper with the screen
// (out), previous-screen (from) and next-scene (to) views. 1 when either changed the presented
// screen. Nothing happens while the screens do not exist.
int EffectFrameTick();

// The stand-ins until the real steppers exist. The transition stand-in ends a page (ids 1, 2)
// and shows a cut (5) as the real stepper does; every other transition and fade jumps to its
// final picture once its duration has passed (at once while skipping or with effects off).
// The sprite stand-in ends sprite effects and group moves at once, the sprites left in place.
int EffectStandInSprites(CBuffer& screen, CBuffer& next);
int EffectStandInTransition(CBuffer& out, CBuffer& from, CBuffer& to);

// The queue as the interpreter's effects seam (typewriter start, reset, running id, pop).
IEffects& EffectStorySeam();

// The steppers and the hooks back to none (tests, shutdown).
void ResetEffects();
