/*
 * Two stateless lookups translate between SDL's key codes and the Windows-style codes the engine
 * uses, in opposite directions. One turns an SDL keycode, which follows the keyboard layout, into
 * a virtual key; the other turns a DIK code into an SDL scancode, which names a physical key.
 * SdlInput::ReadKeyboard runs the second over all 256 codes once and keeps the result, so its
 * answers must not vary at run time.
 */
#include "platform/sdl/SdlKeys.h"

#include "platform/Input.h"
#include "platform/Msg.h"

namespace platform {

unsigned VirtualKeyFromSdl(SDL_Keycode k) {
    // SDL letter keycodes are lowercase ASCII while virtual keys use uppercase: SDLK_c is 2 past
    // SDLK_a, giving 'C'.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<unsigned>('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<unsigned>('0' + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + static_cast<unsigned>(k - SDLK_F1);
    switch (k) {
        case SDLK_BACKSPACE: return VK_BACK;
        case SDLK_TAB: return VK_TAB;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return VK_RETURN;
        // Left and right modifiers merge into one virtual key here; ScancodeFromDik keeps the
        // sides apart.
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return VK_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return VK_CONTROL;
        case SDLK_LALT:
        case SDLK_RALT: return VK_MENU;
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_PAGEUP: return VK_PRIOR;
        case SDLK_PAGEDOWN: return VK_NEXT;
        case SDLK_END: return VK_END;
        case SDLK_HOME: return VK_HOME;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_UP: return VK_UP;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_DELETE: return VK_DELETE;
        // 0 means no virtual key; keypad digits end here too.
        default: return 0;
    }
}

SDL_Scancode ScancodeFromDik(uint8_t dik) {
    switch (dik) {
        case DIK_ESCAPE: return SDL_SCANCODE_ESCAPE;
        case DIK_RETURN: return SDL_SCANCODE_RETURN;
        case DIK_NUMPADENTER: return SDL_SCANCODE_KP_ENTER;
        case DIK_LCONTROL: return SDL_SCANCODE_LCTRL;
        case DIK_RCONTROL: return SDL_SCANCODE_RCTRL;
        case DIK_LSHIFT: return SDL_SCANCODE_LSHIFT;
        case DIK_RSHIFT: return SDL_SCANCODE_RSHIFT;
        case DIK_Z: return SDL_SCANCODE_Z;
        case DIK_X: return SDL_SCANCODE_X;
        case DIK_C: return SDL_SCANCODE_C;
        case DIK_V: return SDL_SCANCODE_V;
        case DIK_SPACE: return SDL_SCANCODE_SPACE;
        case DIK_NUMPAD8: return SDL_SCANCODE_KP_8;
        case DIK_NUMPAD4: return SDL_SCANCODE_KP_4;
        case DIK_NUMPAD6: return SDL_SCANCODE_KP_6;
        case DIK_NUMPAD2: return SDL_SCANCODE_KP_2;
        case DIK_HOME: return SDL_SCANCODE_HOME;
        case DIK_UP: return SDL_SCANCODE_UP;
        case DIK_PRIOR: return SDL_SCANCODE_PAGEUP;
        case DIK_LEFT: return SDL_SCANCODE_LEFT;
        case DIK_RIGHT: return SDL_SCANCODE_RIGHT;
        case DIK_END: return SDL_SCANCODE_END;
        case DIK_DOWN: return SDL_SCANCODE_DOWN;
        case DIK_NEXT: return SDL_SCANCODE_PAGEDOWN;
        // ReadKeyboard leaves unknown codes out of its table, so their state bytes stay 0.
        default: return SDL_SCANCODE_UNKNOWN;
    }
}

}  // namespace platform
