#include "platform/sdl/SdlInput.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <utility>
#include <vector>

#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlKeys.h"

namespace platform {

namespace {

int WatchEvents(void* self, SDL_Event* e) {
    static_cast<SdlInput*>(self)->Watch(*e);
    return 1;
}

// The engine's keys and their scancodes, listed once.
const std::vector<std::pair<uint8_t, SDL_Scancode>>& KeyTable() {
    static const std::vector<std::pair<uint8_t, SDL_Scancode>> table = [] {
        std::vector<std::pair<uint8_t, SDL_Scancode>> t;
        for (int dik = 0; dik < 256; ++dik)
            if (const SDL_Scancode sc = ScancodeFromDik(static_cast<uint8_t>(dik)); sc != SDL_SCANCODE_UNKNOWN)
                t.emplace_back(static_cast<uint8_t>(dik), sc);
        return t;
    }();
    return table;
}

// The engine's key code of a scancode, 0 for keys the engine does not read.
uint8_t DikFromScancode(SDL_Scancode sc) {
    for (const auto& [dik, code] : KeyTable())
        if (code == sc) return dik;
    return 0;
}

int ButtonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        default: return -1;
    }
}

}  // namespace

SdlInput::SdlInput(SdlDisplay& display) : m_display(display) { SDL_AddEventWatch(&WatchEvents, this); }

SdlInput::~SdlInput() { SDL_DelEventWatch(&WatchEvents, this); }

void SdlInput::Watch(const SDL_Event& e) {
    // Every event is seen here as SDL queues it, before the window's message loop takes it:
    // the polled state misses a click or a key tap that comes and goes between two reads.
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN: {
            if (e.button.which == SDL_TOUCH_MOUSEID || m_display.IsOnMenuBar(e.button.x, e.button.y)) break;
            const int i = ButtonIndex(e.button.button);
            if (i < 0) break;
            const size_t b = static_cast<size_t>(i);
            if (!m_presses[b]) m_pressAt[b] = {e.button.x, e.button.y - m_display.ClientOriginY()};
            if (m_presses[b] < 255) ++m_presses[b];
            break;
        }
        case SDL_MOUSEMOTION:
            // The warp has arrived once SDL saw the pointer where it was sent.
            if (m_warpPending && e.motion.x == m_warpTarget.x && e.motion.y == m_warpTarget.y) m_warpPending = false;
            m_movedSinceMotion = false;
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MOVED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                    // A window that moves under a still pointer gets no motion.
                    m_movedSinceMotion = true;
                    m_serverValid = false;
                    break;
                default: break;
            }
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat)
                if (const uint8_t dik = DikFromScancode(e.key.keysym.scancode); dik && m_keyPresses[dik] < 255)
                    ++m_keyPresses[dik];
            break;
        default: break;
    }
}

void SdlInput::PumpIfStale() {
    // One dispatch tests a dozen keys; each asking the X server for its events (a system call
    // or more each time) would cost more than the rest of an idle turn. A state a millisecond
    // old is as fresh as the loop's own turns.
    const Uint64 now = SDL_GetTicks64();
    if (m_pumped && now == m_pumpedAt) return;
    SDL_PumpEvents();
    m_pumped = true;
    m_pumpedAt = now;
}

bool SdlInput::ReadKeyboard(KeyboardState& state) {
    state.fill(0);
    if (!m_display.Window()) return false;
    PumpIfStale();
    int n = 0;
    const Uint8* keys = SDL_GetKeyboardState(&n);
    if (!keys) return false;
    for (const auto& [dik, sc] : KeyTable())
        if (sc < n && keys[sc]) state[dik] = 0x80;
    return true;
}

void SdlInput::TakeKeyPresses(KeyPresses& presses) {
    if (m_display.Window()) PumpIfStale();
    presses = m_keyPresses;
    m_keyPresses.fill(0);
}

bool SdlInput::ReadMouse(MouseState& state) {
    state.buttons.fill(0);
    state.presses.fill(0);
    if (!m_display.Window()) return false;
    PumpIfStale();
    state.presses = m_presses;
    state.pressAt = m_pressAt;
    m_presses.fill(0);
    const Uint32 b = SDL_GetMouseState(nullptr, nullptr);
    const Point w = WindowCursor();
    if (m_display.IsOnMenuBar(w.x, w.y)) return true;
    if (b & SDL_BUTTON_LMASK) state.buttons[0] = 0x80;
    if (b & SDL_BUTTON_RMASK) state.buttons[1] = 0x80;
    if (b & SDL_BUTTON_MMASK) state.buttons[2] = 0x80;
    if (b & SDL_BUTTON_X1MASK) state.buttons[3] = 0x80;
    return true;
}

Point SdlInput::ServerCursor() {
    SDL_Window* win = m_display.Window();
    if (m_serverValid && m_serverAt == m_pumpedAt) return m_server;
    Point p;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(win, &info) && info.subsystem == SDL_SYSWM_X11) {
        // The X server's own answer, relative to our window: SDL's global state is refreshed
        // only by raw device motion, so a warp or an absolute move leaves it behind.
        ::Window root = 0, child = 0;
        int rx = 0, ry = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        if (XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &rx, &ry, &wx, &wy, &mask))
            p = {wx, wy};
    } else {
        int gx = 0, gy = 0, x = 0, y = 0;
        SDL_GetGlobalMouseState(&gx, &gy);
        SDL_GetWindowPosition(win, &x, &y);
        p = {gx - x, gy - y};
    }
    m_server = p;
    m_serverAt = m_pumpedAt;
    m_serverValid = true;
    return p;
}

Point SdlInput::WindowCursor() {
    SDL_Window* win = m_display.Window();
    if (!win) return {};
    PumpIfStale();
    if (m_warpPending && SDL_GetTicks64() - m_warpAt < kWarpWaitMs) return m_warpTarget;
    m_warpPending = false;
    // The window's own state, kept by its motion events; the pointer can only be found
    // elsewhere while it is outside (a held button keeps it captured, and its motion coming),
    // or once the window moved under it.
    if (SDL_GetMouseFocus() != win || m_movedSinceMotion) return ServerCursor();
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    return {x, y};
}

Point SdlInput::GetCursorPos() {
    Point p = WindowCursor();
    p.y -= m_display.ClientOriginY();
    return p;
}

void SdlInput::SetCursorPos(Point client) {
    SDL_Window* win = m_display.Window();
    if (!win) return;
    m_warpTarget = {client.x, client.y + m_display.ClientOriginY()};
    m_warpPending = true;
    m_warpAt = SDL_GetTicks64();
    m_serverValid = false;
    SDL_WarpMouseInWindow(win, m_warpTarget.x, m_warpTarget.y);
}

bool SdlInput::HasActiveWindow() {
    SDL_Window* win = m_display.Window();
    return win && (SDL_GetWindowFlags(win) & SDL_WINDOW_INPUT_FOCUS);
}

}  // namespace platform
