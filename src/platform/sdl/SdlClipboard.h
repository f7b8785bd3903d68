#pragma once
#include "platform/Clipboard.h"

namespace platform {

// The clipboard on SDL2 (on X11 the CLIPBOARD selection, which SDL owns and serves from its
// event loop after a copy). Needs SDL's video subsystem, which the display starts.
class SdlClipboard final : public IClipboard {
public:
    std::optional<std::string> GetText() override;
    bool SetText(std::string_view utf8) override;
};

}  // namespace platform
