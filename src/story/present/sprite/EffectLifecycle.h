#pragma once

// Starting an effect from a script command: the interpreter waits (PND_EFFECT) and, in text
// mode 0, saving and loading are disabled. The caller has filled slot 0 (and composed the scene
// and closed the windows where its effect needs it).
void EffectBegin();

// Ending the effect in slot 0: the wait ends (an open backlog stays open), the slot is popped,
// saving and loading are enabled again in text mode 0 and the frame is no longer due, so the
// interpreter goes on at the next script tick.
void EffectEnd();
// The same at the end of a group move, which frees the whole queue.
void EffectEndGroup();

// Every stepper finishes its effect on its next tick while skipping (skip states 4 and 8) or
// while the effects-off setting is on.
bool EffectMustFinish();
