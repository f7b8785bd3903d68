#pragma once

// Connects the effect queue and the sprite commands to the rest of the story screen: the
// command handlers, the loader's filter and BMP hooks, the interpreter's effects seam, and the
// message layer's page-end effect and cut redraw. Run once after the script tables exist, like
// the message windows' wiring.
void WireSpritesAndEffects();
