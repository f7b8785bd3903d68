#pragma once
#include <SDL.h>

#include <cstdint>

namespace platform {

// The virtual-key code of the key messages for an SDL key, 0 for keys the program ignores.
unsigned VirtualKeyFromSdl(SDL_Keycode key);
// The SDL scancode of a key of the engine's key tables, SDL_SCANCODE_UNKNOWN for others.
SDL_Scancode ScancodeFromDik(uint8_t dik);

}  // namespace platform
