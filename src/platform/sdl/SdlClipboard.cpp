#include "platform/sdl/SdlClipboard.h"

#include <SDL.h>

#include <memory>

namespace platform {

std::optional<std::string> SdlClipboard::GetText() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return std::nullopt;
    // One request to the owner (asking SDL_HasClipboardText first would make two); SDL answers
    // an empty string when there is no text or the owner did not answer in time.
    const std::unique_ptr<char, decltype(&SDL_free)> text(SDL_GetClipboardText(), SDL_free);
    if (!text || !*text) return std::nullopt;
    return std::string(text.get());
}

bool SdlClipboard::SetText(std::string_view utf8) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    const std::string text(utf8);
    return SDL_SetClipboardText(text.c_str()) == 0;
}

}  // namespace platform
