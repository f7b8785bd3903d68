#pragma once
#include <array>
#include <cstdint>

#include "platform/Geometry.h"
#include "platform/Thread.h"
#include "platform/WinHook.h"

namespace platform {

class IClock;

// The engine key bits of CKeyManager::IsKeyDown.
enum EngineKey : uint32_t {
    KEY_DECIDE = 0x1,
    KEY_CANCEL = 0x2,
    KEY_UP = 0x4,
    KEY_DOWN = 0x8,
    KEY_LEFT = 0x10,
    KEY_RIGHT = 0x20,
    KEY_SHIFT = 0x40,
    KEY_CTRL = 0x80,
    KEY_PAGEUP = 0x100,
    KEY_PAGEDOWN = 0x200,
    KEY_HOME = 0x400,
    KEY_END = 0x800,
    KEY_WHEEL = 0x1000,
    KEY_Z = 0x10000,
    KEY_X = 0x20000,
    KEY_C = 0x40000,
    KEY_V = 0x80000,
};

// One axis of the cursor glide: 0.466 of the remaining distance, truncated toward zero;
// a step of less than one pixel snaps to the target.
int GlideStep(int target, int current);

// The cursor-glide thread. It only computes the glide; the main thread moves the system cursor
// (CKeyManager::ApplyGlide), since cursor warping belongs to the thread that owns the window.
class CMouse final : public CThread {
public:
    ~CMouse() override { Stop(); }
    // Starts a glide from current to target (client coordinates), under the glide lock.
    void StartGlide(Point target, Point current);
    // One turn of the thread under the glide lock; returns the pause before the next turn.
    uint32_t Step();
    // The point the cursor should move to, when a step moved it since the last call.
    bool TakeWarp(Point& out);
    bool IsGliding();
    Point Current();
    void SetGlideSwitch(bool on) { m_glideSwitch = on; }
    bool GlideSwitch() const { return m_glideSwitch; }
    // Takes the clock of the services before the thread starts: the thread never reads the
    // services, which the main thread may replace meanwhile.
    int Start() override;

protected:
    int Run() override;

private:
    IClock* m_clock = nullptr;
    bool m_active = false;
    Point m_target;
    Point m_current;
    bool m_warpPending = false;
    bool m_glideSwitch = false;
};

class CWindow;

// The presses of one key or button that came and went between two reads: each is seen once as
// held and as released at the next read; a press seen while held is not seen again.
struct UnseenPresses {
    uint8_t count = 0;
    bool releaseNext = false;
    uint32_t at = 0;  // when the oldest unseen one was collected
    Point where;      // where the oldest unseen one was made (buttons)

    void Add(uint8_t n, uint32_t now, Point place = {});
    bool Pending() const { return count > 0 && !releaseNext; }
    // 1 while held or for an unseen press, 0 otherwise.
    int Take(bool held);
    void Forget() { count = 0; }
};

// Polled keys and mouse through the Input service, the click area, the wheel value, and the
// glide thread. Also the third window hook (it records the wheel). Main thread only.
class CKeyManager final : public IWinHook {
public:
    ~CKeyManager() override;
    // 1 on success, 0 after showing why it failed.
    int Init(CWindow* window);
    // Stops the glide thread; safe to call twice. Run before the window goes.
    void Release();

    // 1 while any source of the bit is held.
    int IsKeyDown(uint32_t bit, Point* outCursor = nullptr);
    int IsKeyboardKeyDown(uint8_t code);
    // 0 left, 1 right; a press outside the click area does not count.
    int IsMouseButtonDown(int button);

    int WinHookProc(CWindow* window, uint32_t msg, WPARAM wParam, LPARAM lParam) override;

    void SetClickArea(int w, int h) {
        m_clickW = w;
        m_clickH = h;
    }
    Size ClickArea() const { return {m_clickW, m_clickH}; }
    WPARAM WheelValue() const { return m_wheel; }
    void ClearWheel() { m_wheel = 0; }
    Point CursorPoint() const { return m_cursor; }
    void SetCursorPoint(Point p) { m_cursor = p; }
    CMouse& Mouse() { return m_mouse; }
    // Moves the system cursor to where the glide has brought it.
    void ApplyGlide();

    // How long a key tap no test of its key has seen is kept (a screen that never tests a key
    // must not find an old tap of it when the story tests it again).
    static constexpr uint32_t kTapKeepMs = 500;

private:
    // Adds the key presses counted since the last reading to the unseen taps.
    void CollectKeyTaps();

    CWindow* m_window = nullptr;
    CMouse m_mouse;
    Point m_cursor;
    // Presses of each button and taps of each key (by key code) not yet seen.
    std::array<UnseenPresses, 4> m_unseenPresses{};
    std::array<UnseenPresses, 256> m_unseenTaps{};
    bool m_decideHeld = false;
    bool m_cancelHeld = false;
    int m_clickW = 1280;
    int m_clickH = 720;
    WPARAM m_wheel = 0;
    bool m_init = false;
};

}  // namespace platform
