#include "platform/sdl/SdlInput.h"

#include <SDL.h>

#include <utility>
#include <vector>

#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlKeys.h"

namespace platform {

namespace {
// Sees every event as SDL queues it, before the window's message loop takes it: the button
// presses are counted here, since the polled state misses a click that comes and goes
// between two reads.
int WatchPresses(void* self, SDL_Event* e) {
    if (e->type == SDL_MOUSEBUTTONDOWN && e->button.which != SDL_TOUCH_MOUSEID)
        static_cast<SdlInput*>(self)->NotePress(e->button.x, e->button.y, e->button.button);
    return 1;
}
}  // namespace

SdlInput::SdlInput(SdlDisplay& display) : m_display(display) { SDL_AddEventWatch(&WatchPresses, this); }

SdlInput::~SdlInput() { SDL_DelEventWatch(&WatchPresses, this); }

void SdlInput::NotePress(int windowX, int windowY, uint8_t sdlButton) {
    if (m_display.IsOnMenuBar(windowX, windowY)) return;
    const int i = sdlButton == SDL_BUTTON_LEFT     ? 0
                  : sdlButton == SDL_BUTTON_RIGHT  ? 1
                  : sdlButton == SDL_BUTTON_MIDDLE ? 2
                  : sdlButton == SDL_BUTTON_X1     ? 3
                                                   : -1;
    if (i >= 0 && m_presses[static_cast<size_t>(i)] < 255) ++m_presses[static_cast<size_t>(i)];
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
    // The engine's keys and their scancodes, listed once.
    static const std::vector<std::pair<uint8_t, SDL_Scancode>> table = [] {
        std::vector<std::pair<uint8_t, SDL_Scancode>> t;
        for (int dik = 0; dik < 256; ++dik)
            if (const SDL_Scancode sc = ScancodeFromDik(static_cast<uint8_t>(dik)); sc != SDL_SCANCODE_UNKNOWN)
                t.emplace_back(static_cast<uint8_t>(dik), sc);
        return t;
    }();
    for (const auto& [dik, sc] : table)
        if (sc < n && keys[sc]) state[dik] = 0x80;
    return true;
}

bool SdlInput::ReadMouse(MouseState& state) {
    state.buttons.fill(0);
    state.presses.fill(0);
    if (!m_display.Window()) return false;
    PumpIfStale();
    state.presses = m_presses;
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

Point SdlInput::WindowCursor() {
    SDL_Window* win = m_display.Window();
    if (!win) return {};
    int gx = 0;
    int gy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    int wx = 0;
    int wy = 0;
    SDL_GetWindowPosition(win, &wx, &wy);
    return {gx - wx, gy - wy};
}

Point SdlInput::GetCursorPos() {
    Point p = WindowCursor();
    p.y -= m_display.ClientOriginY();
    return p;
}

void SdlInput::SetCursorPos(Point client) {
    if (SDL_Window* win = m_display.Window()) SDL_WarpMouseInWindow(win, client.x, client.y + m_display.ClientOriginY());
}

bool SdlInput::HasActiveWindow() {
    SDL_Window* win = m_display.Window();
    return win && (SDL_GetWindowFlags(win) & SDL_WINDOW_INPUT_FOCUS);
}

}  // namespace platform
