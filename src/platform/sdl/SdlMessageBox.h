#pragma once
#include "platform/MessageBox.h"

namespace platform {

// The program's message box: drawn by the program (DrawnMessageBox) in the game window, or
// without one in a window of its own, on the registered display and fonts. SDL's own box is
// not used: it takes no keys without a window manager, and it blocks in a child process that
// nothing can close. The message also goes to stderr. Once a termination signal came, a box
// closes at once with its cancel answer and no new one waits; without any window (no display)
// the cancel answer is given.
class SdlMessageBox final : public IMessageBox {
public:
    int Show(std::string_view captionSjis, std::string_view textSjis, unsigned flags) override;
};

}  // namespace platform
