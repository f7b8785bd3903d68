#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The system clipboard's text, as the text fields copy, cut and paste through it. Texts are
// UTF-8 here; the field converts them at its edge. Main thread only.
class IClipboard {
public:
    virtual ~IClipboard() = default;
    // The clipboard's text; nullopt when it holds no text or cannot be read.
    virtual std::optional<std::string> GetText() = 0;
    // Puts the text on the clipboard; false when the system refused it.
    virtual bool SetText(std::string_view utf8) = 0;
};

}  // namespace platform
