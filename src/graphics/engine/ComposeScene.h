#pragma once

// Rebuilds the scene layer g_pvsScene from the sprite slots and the script buttons: the order
// warning for normal sprites placed after a system sprite, the background (or the fill colour),
// the normal sprites through g_pvsNext, the system sprites, then the buttons with their outlined
// captions; the particles and overlay follow the normal sprites, or come last when there is no
// background and no normal sprite.
void ComposeScene();

// The scene again under a moving screen wave, particles or overlay, without redrawing the
// normal sprites: g_pvsNext copied (or waved) into g_pvsScene, the particles and overlay one
// step on over it, then, with systemSprites, the named system sprites.
void ComposeStillScene(bool systemSprites);
