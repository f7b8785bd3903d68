#pragma once
#include <vector>

#include "platform/Input.h"

namespace testing_support {

// Scripted input: tests set keys, buttons and the cursor; cursor moves are recorded.
class FakeInput final : public platform::IInput {
public:
    bool ReadKeyboard(platform::KeyboardState& state) override {
        state = keys;
        return keyboardReadable;
    }
    void TakeKeyPresses(platform::KeyPresses& presses) override {
        presses = keyPresses;
        keyPresses.fill(0);
    }
    bool ReadMouse(platform::MouseState& state) override {
        state = mouse;
        mouse.presses.fill(0);
        return mouseReadable;
    }
    platform::Point GetCursorPos() override { return cursor; }
    void SetCursorPos(platform::Point p) override {
        cursor = p;
        warps.push_back(p);
    }
    bool HasActiveWindow() override { return active; }

    void Press(uint8_t dik, bool down = true) { keys[dik] = down ? 0x80 : 0; }
    void PressButton(int button, bool down = true) { mouse.buttons[static_cast<size_t>(button)] = down ? 0x80 : 0; }
    // A press and its release that both come before the next read, at the cursor or at `at`.
    void QuickClick(int button) { QuickClickAt(button, cursor); }
    void QuickClickAt(int button, platform::Point at) {
        const size_t b = static_cast<size_t>(button);
        if (!mouse.presses[b]) mouse.pressAt[b] = at;
        ++mouse.presses[b];
    }
    // A key pressed and released before the next read.
    void QuickTap(uint8_t dik) { ++keyPresses[dik]; }
    void ReleaseAll() {
        keys.fill(0);
        mouse.buttons.fill(0);
    }

    platform::KeyboardState keys{};
    platform::KeyPresses keyPresses{};
    platform::MouseState mouse;
    platform::Point cursor;
    bool keyboardReadable = true;
    bool mouseReadable = true;
    bool active = true;
    std::vector<platform::Point> warps;
};

}  // namespace testing_support
