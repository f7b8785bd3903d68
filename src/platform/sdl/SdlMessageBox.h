#pragma once
#include "platform/MessageBox.h"

namespace platform {

// Shows an SDL message box, and when SDL cannot show one, a box drawn in the game window
// (DrawnMessageBox). The message also goes to stderr: before the window exists nobody can be
// asked, and the cancel answer is given.
class SdlMessageBox final : public IMessageBox {
public:
    int Show(std::string_view captionSjis, std::string_view textSjis, unsigned flags) override;

    // The drawn box on the registered display and fonts; noWindowAnswer without a window.
    static int ShowDrawn(std::string_view captionSjis, std::string_view textSjis, unsigned flags, int noWindowAnswer);
};

}  // namespace platform
