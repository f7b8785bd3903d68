#pragma once
#include <cstdint>

namespace platform {

using WPARAM = uintptr_t;
using LPARAM = intptr_t;

// One window message. Ids, parameters and their packing keep the Win32 numbers the hooks expect.
struct Msg {
    uint32_t id = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

enum : uint32_t {
    WM_NULL = 0x0000,
    WM_DESTROY = 0x0002,
    WM_ACTIVATE = 0x0006,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    WM_QUIT = 0x0012,
    WM_ERASEBKGND = 0x0014,
    WM_ENDSESSION = 0x0016,
    WM_ACTIVATEAPP = 0x001C,
    WM_NCLBUTTONDOWN = 0x00A1,
    WM_NCLBUTTONDBLCLK = 0x00A3,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_COMMAND = 0x0111,
    WM_SYSCOMMAND = 0x0112,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_MOUSEWHEEL = 0x020A,
    WM_EXITMENULOOP = 0x0212,
    WM_USER = 0x0400,
    // One event of the text input (typed text or the composition under way) waits in the
    // text input service; the focused text field takes it.
    WM_TEXTINPUT = 0x0500,
};

// WM_ACTIVATE low words.
enum : unsigned { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };

// WM_SYSCOMMAND commands.
enum : unsigned {
    SC_MINIMIZE = 0xF020,
    SC_MAXIMIZE = 0xF030,
    SC_MAXIMIZE_CAPTION = 0xF032,  // the maximise a caption double click sends
    SC_CLOSE = 0xF060,
    SC_RESTORE = 0xF120,
    SC_SCREENSAVE = 0xF140,
};

// Virtual-key codes of the key messages.
enum : unsigned {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
};

// Mouse-button flags in the low word of mouse messages.
enum : unsigned { MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8 };

inline constexpr int kWheelDelta = 120;

inline constexpr LPARAM MakeLParam(int lo, int hi) {
    return static_cast<LPARAM>(static_cast<uint32_t>((static_cast<uint32_t>(hi) & 0xFFFF) << 16 |
                                                     (static_cast<uint32_t>(lo) & 0xFFFF)));
}
inline constexpr WPARAM MakeWParam(unsigned lo, unsigned hi) {
    return static_cast<WPARAM>((hi & 0xFFFFu) << 16 | (lo & 0xFFFFu));
}
inline constexpr unsigned LoWord(uintptr_t v) { return static_cast<unsigned>(v & 0xFFFF); }
inline constexpr unsigned HiWord(uintptr_t v) { return static_cast<unsigned>((v >> 16) & 0xFFFF); }
// Signed coordinates packed in an LPARAM (GET_X_LPARAM / GET_Y_LPARAM).
inline constexpr int XFromLParam(LPARAM l) { return static_cast<int16_t>(l & 0xFFFF); }
inline constexpr int YFromLParam(LPARAM l) { return static_cast<int16_t>((l >> 16) & 0xFFFF); }
// The signed wheel distance in the high word of a WM_MOUSEWHEEL WPARAM.
inline constexpr int WheelDelta(WPARAM w) { return static_cast<int16_t>((w >> 16) & 0xFFFF); }

}  // namespace platform
