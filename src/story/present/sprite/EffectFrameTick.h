#pragma once
#include "story/script/StorySeams.h"

class CBuffer;

// The screen-transition stepper of the effect in slot 0 (out, from, to), returning 1 when it
// changed the presented screen; the transition module installs it, the stand-in below serves
// until then. The sprite-effect stepper is EffectStepSprites.
struct EffectSteppers {
    int (*stepTransition)(CBuffer& out, CBuffer& from, CBuffer& to) = nullptr;
};
void SetEffectSteppers(const EffectSteppers& steppers);  // a null member: the stand-in
const EffectSteppers& GetEffectSteppers();

// One display tick of the current effect: views over the four screens, the sprite-effect
// stepper with the screen and next-scene views, then the transition stepper with the screen
// (out), previous-screen (from) and next-scene (to) views. 1 when either changed the presented
// screen. Nothing happens while the screens do not exist.
int EffectFrameTick();

// A page end still waiting in slot 0 (ids 1, 2: a taken choice, a skipped page) ends now, as
// its display tick would end it. What draws into the window next (a choice line) must not be
// wiped by the page end's redraw a tick later.
void EffectEndPendingPageEnd();

// The transition stand-in ends a page (ids 1, 2) and shows a cut (5) as the real stepper does;
// every other transition and fade jumps to its final picture once its duration has passed (at
// once while skipping or with effects off).
int EffectStandInTransition(CBuffer& out, CBuffer& from, CBuffer& to);

// The queue as the interpreter's effects seam (typewriter start, reset, running id, pop).
IEffects& EffectStorySeam();

// The steppers and the hooks back to none (tests, shutdown).
void ResetEffects();
