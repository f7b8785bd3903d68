#include "platform/sdl/SdlMessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Display.h"
#include "platform/DrawnMessageBox.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "platform/sdl/SdlDisplay.h"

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
    // Owned by the game window, the box stays above it and keeps the input when the player
    // clicks the window behind it (a window manager gives an owned box the focus back).
    if (auto* display = dynamic_cast<SdlDisplay*>(GetServices().display)) box.window = display->Window();
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = count;
    box.buttons = data;
    int pressed = -1;
    // IXA_DRAWN_MESSAGE_BOX skips the system box, so the drawn one can be looked at on a
    // desktop where SDL's box works.
    if (std::getenv("IXA_DRAWN_MESSAGE_BOX") == nullptr && SDL_ShowMessageBox(&box, &pressed) == 0 && pressed >= 0)
        return pressed;
    return ShowDrawn(captionSjis, textSjis, flags, fallback);
}

int SdlMessageBox::ShowDrawn(std::string_view captionSjis, std::string_view textSjis, unsigned flags, int noWindowAnswer) {
    // The system could not show the box: the program draws it in its own window. Only without
    // a window is there nobody to ask.
    IDisplay* display = GetServices().display;
    if (!display || !display->IsWindowOpen() || !display->CreatePresenter()) return noWindowAnswer;
    const bool events = SDL_WasInit(SDL_INIT_EVENTS) != 0;
    return RunDrawnMessageBox(*display, GetServices().fonts, captionSjis, textSjis, flags, [events] {
        // Sleeps until an event comes (left in the queue for the display to translate).
        if (events)
            SDL_WaitEventTimeout(nullptr, 100);
        else
            SDL_Delay(10);
    });
}

}  // namespace platform
