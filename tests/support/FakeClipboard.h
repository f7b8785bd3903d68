#pragma once
#include <optional>
#include <string>

#include "platform/Clipboard.h"

namespace testing_support {

// The clipboard of a test: holds one text; it can refuse to be read or written, as a system
// clipboard whose owner is gone or that another program holds does.
class FakeClipboard final : public platform::IClipboard {
public:
    std::optional<std::string> GetText() override {
        ++reads;
        if (!readable || !text || text->empty()) return std::nullopt;
        return text;
    }
    bool SetText(std::string_view utf8) override {
        if (!writable) return false;
        text = std::string(utf8);
        return true;
    }

    std::optional<std::string> text;
    bool readable = true;
    bool writable = true;
    int reads = 0;
};

}  // namespace testing_support
