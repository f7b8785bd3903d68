#include "platform/sdl/SdlTextInput.h"

#include <SDL.h>

#include "platform/sdl/SdlDisplay.h"

namespace platform {

SdlTextInput::SdlTextInput(SdlDisplay& display) : m_display(display) { m_display.SetTextInput(this); }

SdlTextInput::~SdlTextInput() {
    Stop();
    m_display.SetTextInput(nullptr);
}

void SdlTextInput::Start(const Rect& candidate) {
    // A start while running only moves the candidate list; what is queued stays.
    if (!m_started) m_events.clear();
    // The rectangle is in window coordinates: below the menu bar when it is shown.
    SDL_Rect r{candidate.left, candidate.top + m_display.ClientOriginY(), candidate.Width(), candidate.Height()};
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
    m_started = true;
}

void SdlTextInput::Stop() {
    if (m_started) SDL_StopTextInput();
    m_started = false;
    m_events.clear();
}

std::optional<TextInputEvent> SdlTextInput::TakeEvent() {
    if (m_events.empty()) return std::nullopt;
    TextInputEvent e = std::move(m_events.front());
    m_events.pop_front();
    return e;
}

void SdlTextInput::Queue(const SDL_Event& e, std::vector<Msg>& out) {
    if (!m_started) return;
    TextInputEvent t;
    if (e.type == SDL_TEXTINPUT) {
        t.kind = TextInputEvent::Kind::Commit;
        t.utf8 = e.text.text;
    } else if (e.type == SDL_TEXTEDITING) {
        t.kind = TextInputEvent::Kind::Composition;
        t.utf8 = e.edit.text;
        t.cursor = e.edit.start;
    } else {
        return;
    }
    m_events.push_back(std::move(t));
    out.push_back({WM_TEXTINPUT, 0, 0});
}

}  // namespace platform
