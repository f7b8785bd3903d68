#pragma once
#include <cstdint>

class CBuffer;

// The step counter of the running sprite effect (quake, shake, slide and zoom, wipe).
extern int32_t& g_nSpriteEffectStep;

// One display tick of the sprite effect or group move in slot 0 onto the presented screen
// (screen) from the next-scene picture (next); while slot 0 holds no effect of its own (free, a
// page end, a fade or the typewriter) the idle composition instead. 1 when the presented screen
// changed. Every effect finishes on its next tick while skipping or with effects off.
int EffectStepSprites(CBuffer& screen, CBuffer& next);

// The idle composition: while a sprite animates or the screen wave, the particles or the overlay
// run, the scene is recomposed, presented and the window text (or the backlog page) redrawn over
// it. 0 when nothing moves (nothing is drawn then), 1 otherwise. A page waiting for a click over
// animated sprites whose frames did not change since the last picture only steps their
// animation and answers 0: the picture is the one on the screen.
int IdleComposition();
// Forgets the last idle picture: the next idle draw composes in full (any other drawing step).
void ForgetIdlePicture();

// "ef" (n, type, x, y, a4, duration, a6, a7): a sprite effect. Types 1-9 and 30 move, fade or
// turn one sprite; 11, 12, 16-19 and 29 quake or shake sprite n or all (-1) with the window
// shown; 20-28 slide and zoom or wipe the scene (-1) or one sprite.
void Cmd_ef();
// "efex" (n, type, a2 ...): types 11-13 queue a move of sprite n to (a2, a3) (12 shows a picture
// first, 13 hides the sprite at the end); types 1-3 play the queued moves in a2 ms, plainly,
// fading in or fading out.
void Cmd_efex();
