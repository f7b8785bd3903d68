#pragma once
#include <array>
#include <cstdint>

#include "platform/Geometry.h"

namespace platform {

// Keyboard keys by position, numbered as the engine's key tables are (the classic scan-code set).
enum Dik : uint8_t {
    DIK_ESCAPE = 0x01,
    DIK_RETURN = 0x1C,
    DIK_LCONTROL = 0x1D,
    DIK_LSHIFT = 0x2A,
    DIK_Z = 0x2C,
    DIK_X = 0x2D,
    DIK_C = 0x2E,
    DIK_V = 0x2F,
    DIK_RSHIFT = 0x36,
    DIK_SPACE = 0x39,
    DIK_NUMPAD8 = 0x48,
    DIK_NUMPAD4 = 0x4B,
    DIK_NUMPAD6 = 0x4D,
    DIK_NUMPAD2 = 0x50,
    DIK_NUMPADENTER = 0x9C,
    DIK_RCONTROL = 0x9D,
    DIK_HOME = 0xC7,
    DIK_UP = 0xC8,
    DIK_PRIOR = 0xC9,
    DIK_LEFT = 0xCB,
    DIK_RIGHT = 0xCD,
    DIK_END = 0xCF,
    DIK_DOWN = 0xD0,
    DIK_NEXT = 0xD1,
};

// 256 bytes by key code; bit 7 set while the key is held.
using KeyboardState = std::array<uint8_t, 256>;
// Key-down events by key code since the previous reading (up to 255 each; repeats of a held
// key are not counted), so that a key pressed and released between two reads is not lost.
using KeyPresses = std::array<uint8_t, 256>;

// Button bytes, bit 7 set while held: 0 left, 1 right, 2 middle, 3 fourth. `presses` counts
// the button-down events since the previous read (up to 255), so that a press and release
// that both fall between two reads are not lost; `pressAt` is where the first of them was
// made (client coordinates), valid while its count is not 0.
struct MouseState {
    std::array<uint8_t, 4> buttons{};
    std::array<uint8_t, 4> presses{};
    std::array<Point, 4> pressAt{};
};

// Polled input of the main window. Main thread only.
class IInput {
public:
    virtual ~IInput() = default;
    // False when the state cannot be read (the window has no focus, no device).
    virtual bool ReadKeyboard(KeyboardState& state) = 0;
    // The key presses since the previous call; an input that cannot count them reports none.
    virtual void TakeKeyPresses(KeyPresses& presses) { presses.fill(0); }
    virtual bool ReadMouse(MouseState& state) = 0;
    // The system cursor in client coordinates of the main window.
    virtual Point GetCursorPos() = 0;
    // Moves the system cursor to a client position.
    virtual void SetCursorPos(Point client) = 0;
    // True while one of the program's windows is the active one.
    virtual bool HasActiveWindow() = 0;
};

IInput& Input();  // aborts when unset

}  // namespace platform
