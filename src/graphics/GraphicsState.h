#pragma once

// The graphics layer's part of the engine-wide reset (story/EngineState.h).

// The transition kernels' state, the glyph renderer's font and cache and the virtual screens
// (freed) fresh.
void ResetGraphicsState();
// The layer's hooks back to their defaults: no rectangle published, the built-in use-MMX word,
// no bitmap resources.
void ResetGraphicsWiring();
