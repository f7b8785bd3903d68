#pragma once
#include <cstdint>

// The effect id of the typewriter in effect slot 0.
inline constexpr int kEffectTypewriter = 75;
// The page-end effect the typewriter sets at \f while skipping.
inline constexpr int kEffectPageEnd = 1;

// One typewriter step: types the next cell (or, while the rest is shown or while skipping,
// every remaining cell) of the message at the root context's read position into the current
// window, obeying the control codes. Does nothing unless effect slot 0 holds the typewriter.
void TextTypeStep();
// While a message is typed at its speed: the milliseconds until its next cell is due (the steps
// before then type nothing); 0 when a step now may type, or nothing paces the typing.
uint32_t TypewriterPaceMs(uint32_t now);
// Forgets which message end was handled (a new message begins; tests).
void ResetTypewriter();
// A click wait of the typewriter begins (PND_PPROMPT or PND_FPROMPT): the prompt icon's animation
// starts over, and the wait counts as a new one for a button press made before it.
void BeginClickWait(uint32_t wait);
