#include "platform/sdl/SdlTextInput.h"

#include <SDL.h>

#include "platform/sdl/SdlDisplay.h"

namespace platform {

namespace {
int Utf8Length(const std::string& utf8) {
    int n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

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
    } else if (e.type == SDL_TEXTEDITING || e.type == SDL_TEXTEDITING_EXT) {
        // A composition longer than SDL's event buffer comes whole in the extended event.
        t.kind = TextInputEvent::Kind::Composition;
        const bool ext = e.type == SDL_TEXTEDITING_EXT;
        t.utf8 = ext ? (e.editExt.text ? e.editExt.text : "") : e.edit.text;
        // An input method that names no caret (-1) has it at the end of the composition.
        const int start = ext ? e.editExt.start : e.edit.start;
        t.cursor = start >= 0 ? start : Utf8Length(t.utf8);
    } else {
        return;
    }
    m_events.push_back(std::move(t));
    out.push_back({WM_TEXTINPUT, 0, 0});
}

}  // namespace platform
