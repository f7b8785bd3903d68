#pragma once
#include "platform/MessageBox.h"

namespace platform {

// Shows an SDL message box (and prints the message to stderr, since no box can show
// without a display).
class SdlMessageBox final : public IMessageBox {
public:
    int Show(std::string_view captionSjis, std::string_view textSjis, unsigned flags) override;
};

}  // namespace platform
