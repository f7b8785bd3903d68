#pragma once
#include "story/present/window/MsgSeams.h"

// Connects the effect queue and the sprite commands to the rest of the story screen: the
// command handlers, the loader's filter and BMP hooks and the interpreter's effects seam. Run
// once after the script tables exist, like the message windows' wiring.
void WireSpritesAndEffects();
// The effects' part of the message windows' seams: an effect put into slot 0 (the page end,
// the cut redraw).
IMsgEffects& EffectMsgSeam();
