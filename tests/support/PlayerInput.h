#pragma once
#include <cstdint>
#include <functional>

#include "platform/Clock.h"
#include "platform/Input.h"

namespace testing_support {

// A player's hands: the cursor where it was put, and at most one key or button held from a
// moment of the clock for a while. Holding by the clock lets the engine's own wait for the
// release run its frames, as it does under a real hand.
class PlayerInput final : public platform::IInput {
public:
    explicit PlayerInput(platform::IClock& clock) : m_clock(clock) {}

    bool ReadKeyboard(platform::KeyboardState& state) override {
        state = {};
        if (m_key && Held()) state[m_key] = 0x80;
        return true;
    }
    bool ReadMouse(platform::MouseState& state) override {
        // The player looks at the screen whenever the program looks at the mouse, so a screen
        // that runs its own loop can be answered.
        if (watcher) watcher();
        state = {};
        if (m_button >= 0 && Held()) state.buttons[static_cast<size_t>(m_button)] = 0x80;
        return true;
    }
    platform::Point GetCursorPos() override { return m_cursor; }
    void SetCursorPos(platform::Point p) override { m_cursor = p; }
    bool HasActiveWindow() override { return true; }

    void HoldButton(int button, uint32_t ms) { Hold(0, button, ms); }
    void HoldKey(uint8_t dik, uint32_t ms) { Hold(dik, -1, ms); }
    bool Holding() { return (m_key || m_button >= 0) && Held(); }

    std::function<void()> watcher;

private:
    void Hold(uint8_t key, int button, uint32_t ms) {
        m_key = key;
        m_button = button;
        m_from = m_clock.NowMs();
        m_for = ms;
    }
    bool Held() { return platform::ElapsedMs(m_clock.NowMs(), m_from) < m_for; }

    platform::IClock& m_clock;
    platform::Point m_cursor{640, 300};
    uint8_t m_key = 0;
    int m_button = -1;
    uint32_t m_from = 0, m_for = 0;
};

}  // namespace testing_support
