#include "platform/sdl/SdlMessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/TextCodec.h"

namespace platform {

int SdlMessageBox::Show(std::string_view captionSjis, std::string_view textSjis, unsigned flags) {
    std::string caption = Cp932ToUtf8(captionSjis);
    std::string text = Cp932ToUtf8(textSjis);
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());

    unsigned buttons = flags & 0xF;
    SDL_MessageBoxButtonData data[2] = {};
    int count = 1;
    int fallback = IDOK;
    if (buttons == MB_YESNO) {
        data[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "はい"};
        data[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "いいえ"};
        count = 2;
        fallback = IDNO;
    } else if (buttons == MB_OKCANCEL) {
        data[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"};
        data[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "キャンセル"};
        count = 2;
        fallback = IDCANCEL;
    } else {
        data[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"};
    }
    unsigned icon = flags & 0xF0;
    Uint32 kind = icon == MB_ICONHAND ? SDL_MESSAGEBOX_ERROR
                  : icon == MB_ICONEXCLAMATION ? SDL_MESSAGEBOX_WARNING
                                               : SDL_MESSAGEBOX_INFORMATION;
    SDL_MessageBoxData box{};
    box.flags = kind;
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = count;
    box.buttons = data;
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0) return fallback;
    return pressed;
}

}  // namespace platform
