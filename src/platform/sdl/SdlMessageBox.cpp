#include "platform/sdl/SdlMessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/Display.h"
#include "platform/Input.h"
#include "platform/DrawnMessageBox.h"
#include "platform/Services.h"
#include "platform/TerminationSignals.h"
#include "platform/TextCodec.h"

namespace platform {

int SdlMessageBox::Show(std::string_view captionSjis, std::string_view textSjis, unsigned flags) {
    std::fprintf(stderr, "[%s] %s\n", Cp932ToUtf8(captionSjis).c_str(), Cp932ToUtf8(textSjis).c_str());
    const int cancel = ButtonsForFlags(flags).cancelAnswer;
    // The program is ending on a signal: nobody is asked any more.
    if (TerminationRequested()) return cancel;
    IDisplay* display = GetServices().display;
    if (!display) return cancel;
    const auto wait = [] {
        if (TerminationRequested()) return false;
        // Sleeps until an event comes (left in the queue for the display to translate), a
        // tenth of a second at most, so that a signal is seen at once.
        if (SDL_WasInit(SDL_INIT_EVENTS))
            SDL_WaitEventTimeout(nullptr, 100);
        else
            SDL_Delay(10);
        return !TerminationRequested();
    };
    const int answer = ShowDrawnMessageBox(*display, GetServices().fonts, captionSjis, textSjis, flags, wait).value_or(cancel);
    // The keys and clicks the player gave the box were the box's: counted as they came, they
    // would reach the game once the box is gone.
    if (IInput* input = GetServices().input) {
        KeyPresses keys{};
        input->TakeKeyPresses(keys);
        MouseState mouse{};
        input->ReadMouse(mouse);
    }
    return answer;
}

}  // namespace platform
