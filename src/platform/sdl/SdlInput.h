#pragma once
#include <array>
#include <cstdint>

#include "platform/Input.h"

union SDL_Event;

namespace platform {

class SdlDisplay;

// The Input service on SDL2: keyboard state by scancode, mouse buttons and the cursor in client
// coordinates of the display's window. The cursor is SDL's own state of the window, which every
// motion event moves (a warp, a tablet's or a remote desktop's absolute move as much as a
// mouse's motion); only while the pointer is outside the window, or after the window moved or
// changed its size under a still pointer (no motion comes then), is the X server asked where it
// is. A press on the shown menu bar belongs to the menu, so the buttons read as up while the
// cursor is there.
class SdlInput final : public IInput {
public:
    explicit SdlInput(SdlDisplay& display);
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;
    bool ReadKeyboard(KeyboardState& state) override;
    void TakeKeyPresses(KeyPresses& presses) override;
    bool ReadMouse(MouseState& state) override;
    Point GetCursorPos() override;
    void SetCursorPos(Point client) override;
    bool HasActiveWindow() override;

    // Sees each event as SDL queues it (public for the tests): counts the button and key
    // presses, and takes the pointer's moves.
    void Watch(const SDL_Event& e);

    // How long a warp's target stands for the cursor when no motion to it arrives.
    static constexpr uint64_t kWarpWaitMs = 200;

private:
    // The pointer in window coordinates (the menu bar included).
    Point WindowCursor();
    // The pointer relative to the window, as the X server has it now.
    Point ServerCursor();
    // SDL's event pump, unless it ran within the current millisecond.
    void PumpIfStale();
    SdlDisplay& m_display;
    bool m_pumped = false;
    uint64_t m_pumpedAt = 0;
    // Presses seen by the event watch since the last ReadMouse, and where the first was made.
    std::array<uint8_t, 4> m_presses{};
    std::array<Point, 4> m_pressAt{};
    // Key presses (by key code) seen since the last TakeKeyPresses.
    KeyPresses m_keyPresses{};
    // A warp's target stands until SDL saw the pointer arrive there.
    bool m_warpPending = false;
    Point m_warpTarget;
    uint64_t m_warpAt = 0;
    // The server's position, asked once per pump.
    bool m_serverValid = false;
    uint64_t m_serverAt = 0;
    Point m_server;
    // The window moved or changed its size since the last motion: SDL's own state of the
    // pointer is where the pointer was on the window before.
    bool m_movedSinceMotion = false;
};

}  // namespace platform
