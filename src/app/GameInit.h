#pragma once

namespace platform {
class CWindow;
}
class CIxaBase;

// The game's start-up after the platform objects exist: the environment and the player's
// saved data. 0 stops start-up (a 256-colour desktop).
int InitGame(platform::CWindow* window);
// The story engine's global state: archives, sound, virtual screens, buffers, tables,
// built-in variables and constants; loads "START" at "START" and installs the first frame.
// False when the game cannot begin (its script archive damaged, its START script missing),
// after saying so.
bool InitGlobals(CIxaBase& ixa);
// Saves what must persist and frees the global state.
void ReleaseGlobals();
// Frees whatever of the global state exists, saving nothing: after a start-up that stopped
// half-way, and as the end of ReleaseGlobals.
void FreeGlobals();

// The menu toggle mirrored into the global script variable %Mode01 (saved with the globals).
void UpdateMode01(CIxaBase& ixa);
// The script side of a return to the title: "TITLE" at "START", read marks saved, the call
// stack back to "top", the caption and the first frame handler.
void ReturnToTitleScript(CIxaBase& ixa);
