#pragma once
#include <array>
#include <cstdint>

#include "graphics/engine/GrpImage.h"
#include "story/script/CommandTable.h"

class CBuffer;

// Screen transitions of the story screen: "ud" names a transition from the old picture to the
// newly composed scene, "bout"/"bin" and "wout"/"win" fade through black and white. The commands
// fill slot 0 of the effect queue and make the interpreter wait; EffectStepTransition draws one
// frame a display tick into the presented screen and lays the new scene into every screen at
// the end. The same stepper ends a message page (ids 1, 2) and plays the fade after a load (80).

// The rule-image table: entry 0 holds the 8-bit 1280x720 mask of the rule-image transition.
inline constexpr int kRuleImageCount = 1;
extern std::array<GrpImage, kRuleImageCount>& g_apRuleImage;

// Script commands (arguments from the parser; a duration of 0 or none is 1000 ms).
void Cmd_bout();  // duration: fade to black (71)
void Cmd_bin();   // duration: fade from black (72)
void Cmd_wout();  // duration: fade to white (73)
void Cmd_win();   // duration: fade from white (74), the presented screen white at once
void Cmd_ud();    // type, duration | 2, rule, duration | 10-13, 15-18: type, stripe period

// One display tick of the effect in slot 0 with the presented screen (out), the previous
// picture (from) and the next scene (to). 1 when it changed the presented screen; ids 1 and 2
// publish their own rectangle and return 0, ids without a transition return 0 at once.
int EffectStepTransition(CBuffer& out, CBuffer& from, CBuffer& to);

// The progress counters the stepper keeps between ticks (read by tests).
struct TransitionProgress {
    int32_t p = 256;           // progress of the timed transitions; 256 once one has ended
    int32_t stripeStep = 0;    // ids 9-12: the step k
    int32_t stripeCount = -12; // ids 13-16: the counter c
    bool hasShrinkRect = false;    // id 19: the previous frame's rectangle
    int32_t shrinkRect[4] = {};    // x, y, w, h
    int32_t prevRadius = -1;       // id 23: the previous radius, -1 none
};
extern TransitionProgress& g_TransitionProgress;

// The commands of this subsystem by word.
std::span<const CommandBinding> TransitionCommandTable();
// The five commands in the command table.
void RegisterTransitionCommands();

