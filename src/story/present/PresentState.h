#pragma once

// The story screen's part of the engine-wide reset (story/EngineState.h).

// The message windows with their page and text, the choices and the backlog, the effect
// queue with the transitions and the layer words fresh.
void ResetPresentState();
// The story-input and message-window seams and the effect steppers back to their defaults.
void ResetPresentWiring();
