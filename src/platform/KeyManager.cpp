/*
 * Answers whether a logical key is down by combining keyboard, mouse and wheel, and glides the
 * system cursor with the help of a worker thread. The thread only computes positions under a lock
 * and leaves the newest one pending; IsKeyDown picks it up and moves the cursor, since the input
 * service belongs to the main thread. Presses made between two polls are gathered in counters per
 * key and per button, which Take plays back one poll at a time. Init starts the thread, and
 * Release, which the destructor also calls, stops it.
 */
#include "platform/KeyManager.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "platform/Clock.h"
#include "platform/Input.h"
#include "platform/MessageBox.h"
#include "platform/Msg.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"

namespace platform {

// Covers 46.6% of the remaining distance, cut toward zero. From 0 to 100 the positions run 46, 71,
// 84, 91, 95, 97, 98, 100: a step under one pixel jumps to the target, because truncating it to 0
// would stall the glide at 98.
int GlideStep(int target, int current) {
    const float step = static_cast<float>(target - current) * 0.466f;
    if (step > -1.0f && step < 1.0f) return target;
    return current + static_cast<int>(step);
}

void CMouse::StartGlide(Point target, Point current) {
    ReleaseLockCount guard(m_lock);
    m_target = target;
    m_current = current;
    m_active = true;
}

int CMouse::Start() {
    // Set before the thread starts, so that Step finds the clock in place from its first turn.
    m_clock = GetServices().clock;
    return CThread::Start();
}

uint32_t CMouse::Step() {
    ReleaseLockCount guard(m_lock);
    IClock* clock = m_clock;
    const uint32_t t0 = clock ? clock->NowMs() : 0;
    if (m_active) {
        m_current.x = GlideStep(m_target.x, m_current.x);
        m_current.y = GlideStep(m_target.y, m_current.y);
        if (m_current == m_target) m_active = false;
        // Set on the closing step too, so the target itself is still delivered after m_active has
        // dropped.
        m_warpPending = true;
    }
    const uint32_t elapsed = clock ? ElapsedMs(clock->NowMs(), t0) : 0;
    // Keeps turns about 33 ms apart: 5 ms of work leaves a wait of 28, while 40 ms leaves the
    // minimum of 1.
    const int wait = 33 - static_cast<int>(elapsed);
    return static_cast<uint32_t>(wait < 1 ? 1 : wait > 33 ? 33 : wait);
}

bool CMouse::TakeWarp(Point& out) {
    ReleaseLockCount guard(m_lock);
    if (!m_warpPending) return false;
    m_warpPending = false;
    out = m_current;
    return true;
}

bool CMouse::IsGliding() {
    ReleaseLockCount guard(m_lock);
    return m_active;
}

Point CMouse::Current() {
    ReleaseLockCount guard(m_lock);
    return m_current;
}

int CMouse::Run() {
    // The pause is a wait on the stop event, so Stop returns as soon as the turn ends.
    while (!WaitStop(Step())) {
    }
    return 0;
}

namespace {

struct KeySources {
    uint32_t bit;
    std::initializer_list<uint8_t> keys;
    int mouseButton;  // -1 none
};

// Tested in this order: the keyboard codes as listed, then the mouse button.
const KeySources kKeyTable[] = {
    {KEY_DECIDE, {DIK_RETURN, DIK_NUMPADENTER}, 0},
    {KEY_CANCEL, {DIK_SPACE}, 1},
    {KEY_UP, {DIK_UP, DIK_NUMPAD8}, -1},
    {KEY_DOWN, {DIK_DOWN, DIK_NUMPAD2}, -1},
    {KEY_LEFT, {DIK_LEFT, DIK_NUMPAD4}, -1},
    {KEY_RIGHT, {DIK_RIGHT, DIK_NUMPAD6}, -1},
    {KEY_SHIFT, {DIK_RSHIFT, DIK_LSHIFT}, -1},
    {KEY_CTRL, {DIK_RCONTROL, DIK_LCONTROL}, -1},
    {KEY_PAGEUP, {DIK_PRIOR}, -1},
    {KEY_PAGEDOWN, {DIK_NEXT}, -1},
    {KEY_HOME, {DIK_HOME}, -1},
    {KEY_END, {DIK_END}, -1},
    {KEY_Z, {DIK_Z}, -1},
    {KEY_X, {DIK_X}, -1},
    {KEY_C, {DIK_C}, -1},
    {KEY_V, {DIK_V}, -1},
};

}  // namespace

CKeyManager::~CKeyManager() { Release(); }

int CKeyManager::Init(CWindow* window) {
    m_window = window;
    m_mouse.Start();
    if (!GetServices().input) {
        if (GetServices().messageBox)
            MessageBox().Show(Utf8ToCp932("メッセージ"), Utf8ToCp932("Direct Input Class の作成に失敗しました。"), MB_OK);
        return 0;
    }
    m_cursor = Input().GetCursorPos();
    m_init = true;
    return 1;
}

void CKeyManager::Release() {
    m_mouse.Stop();
    m_init = false;
}

void UnseenPresses::Add(uint8_t n, uint32_t now, Point place) {
    if (!n) return;
    // The first press of a batch fixes its time and place; later ones just raise the count, which
    // stops at 255.
    if (!count) {
        at = now;
        where = place;
    }
    count = static_cast<uint8_t>(std::min(255, count + n));
}

// Spreads counted presses over polls: two unseen ones read 1, 0, 1, 0, the zeros keeping them
// apart for the caller. A held key reads 1 and clears the count, since this poll already reports
// it.
int UnseenPresses::Take(bool held) {
    if (held) {
        count = 0;
        releaseNext = false;
        return 1;
    }
    if (releaseNext) {
        releaseNext = false;
        return 0;
    }
    if (count > 0) {
        --count;
        releaseNext = true;
        return 1;
    }
    return 0;
}

namespace {
uint32_t Now() {
    IClock* clock = GetServices().clock;
    return clock ? clock->NowMs() : 0;
}
}  // namespace

void CKeyManager::CollectKeyTaps() {
    KeyPresses presses{};
    Input().TakeKeyPresses(presses);
    const uint32_t now = Now();
    // Taking the presses restarts the count of every key, so all are stored here; keeping just the
    // queried key's would lose the other taps.
    for (size_t i = 0; i < presses.size(); ++i) m_unseenTaps[i].Add(presses[i], now);
}

int CKeyManager::IsKeyboardKeyDown(uint8_t code) {
    KeyboardState state{};
    if (!Input().ReadKeyboard(state)) return 0;
    CollectKeyTaps();
    UnseenPresses& tap = m_unseenTaps[code];
    // Age runs from the first tap, so a batch that went unasked for too long is dropped instead of
    // being reported late.
    if (tap.Pending() && ElapsedMs(Now(), tap.at) > kTapKeepMs) tap.Forget();
    return tap.Take((state[code] & 0x80) != 0);
}

int CKeyManager::IsMouseButtonDown(int button) {
    if (button < 0 || button > 3) return 0;
    MouseState state;
    if (!Input().ReadMouse(state)) return 0;
    const uint32_t now = Now();
    for (size_t i = 0; i < m_unseenPresses.size(); ++i) m_unseenPresses[i].Add(state.presses[i], now, state.pressAt[i]);
    UnseenPresses& press = m_unseenPresses[static_cast<size_t>(button)];
    // A press not yet seen counts where it was made, wherever the cursor went since.
    if (press.Pending()) m_cursor = press.where;
    // Both edges of the click area count as inside.
    if (m_cursor.x < 0 || m_cursor.x > m_clickW || m_cursor.y < 0 || m_cursor.y > m_clickH) {
        // A press outside the click area is dropped, not saved until the cursor comes back in.
        press.Forget();
        return 0;
    }
    return press.Take((state.buttons[static_cast<size_t>(button)] & 0x80) != 0);
}

void CKeyManager::ApplyGlide() {
    Point p;
    if (m_mouse.TakeWarp(p)) Input().SetCursorPos(p);
}

int CKeyManager::IsKeyDown(uint32_t bit, Point* outCursor) {
    ApplyGlide();
    // While decide or cancel is held the cursor point stays where the press began.
    if (!m_decideHeld && !m_cancelHeld) m_cursor = Input().GetCursorPos();
    int result = 0;
    if (bit == KEY_WHEEL) {
        result = m_wheel != 0 ? 1 : 0;
    } else {
        for (const KeySources& k : kKeyTable) {
            if (k.bit != bit) continue;
            // Once one source reads down the remaining ones are not asked, so this call does not
            // use up their unseen presses.
            for (uint8_t code : k.keys)
                if (!result && IsKeyboardKeyDown(code)) result = 1;
            if (!result && k.mouseButton >= 0 && IsMouseButtonDown(k.mouseButton)) result = 1;
            break;
        }
    }
    // Changes only when this key is queried, so the cursor point stays frozen until such a query
    // reads 0.
    if (bit == KEY_DECIDE) m_decideHeld = result != 0;
    if (bit == KEY_CANCEL) m_cancelHeld = result != 0;
    if (outCursor) *outCursor = m_cursor;
    return result;
}

int CKeyManager::WinHookProc(CWindow*, uint32_t msg, WPARAM wParam, LPARAM) {
    if (msg == WM_MOUSEWHEEL) m_wheel = wParam;
    return 0;
}

}  // namespace platform
