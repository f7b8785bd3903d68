#pragma once
#include <cstdint>

#include "platform/Input.h"

namespace platform {

class SdlDisplay;

// The Input service on SDL2: keyboard state by scancode, mouse buttons and the cursor in client
// coordinates of the display's window. A press on the shown menu bar belongs to the menu, so
// the buttons read as up while the cursor is there.
class SdlInput final : public IInput {
public:
    explicit SdlInput(SdlDisplay& display);
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;
    bool ReadKeyboard(KeyboardState& state) override;
    bool ReadMouse(MouseState& state) override;
    Point GetCursorPos() override;
    void SetCursorPos(Point client) override;
    bool HasActiveWindow() override;

    // Counts a button press as SDL queues it (public for the tests).
    void NotePress(int windowX, int windowY, uint8_t sdlButton);

private:
    Point WindowCursor();
    // SDL's event pump, unless it ran within the current millisecond.
    void PumpIfStale();
    SdlDisplay& m_display;
    bool m_pumped = false;
    uint64_t m_pumpedAt = 0;
    // Presses seen by the event watch since the last ReadMouse.
    std::array<uint8_t, 4> m_presses{};
};

}  // namespace platform
