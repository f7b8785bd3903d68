#pragma once
#include <deque>
#include <vector>

#include "platform/Msg.h"
#include "platform/TextInput.h"

union SDL_Event;

namespace platform {

class SdlDisplay;

// The TextInput service on SDL2: SDL's text input runs between Start and Stop, with the
// input method's candidate list placed by SDL_SetTextInputRect; the display hands over the
// SDL_TEXTINPUT and SDL_TEXTEDITING events, which are queued here and announced by a
// WM_TEXTINPUT message each among the other window messages.
class SdlTextInput final : public ITextInput {
public:
    explicit SdlTextInput(SdlDisplay& display);
    ~SdlTextInput() override;
    SdlTextInput(const SdlTextInput&) = delete;
    SdlTextInput& operator=(const SdlTextInput&) = delete;

    void Start(const Rect& candidate) override;
    void Stop() override;
    bool IsStarted() const override { return m_started; }
    std::optional<TextInputEvent> TakeEvent() override;

    // One text event from the display's event translation (dropped while stopped).
    void Queue(const SDL_Event& e, std::vector<Msg>& out);

private:
    SdlDisplay& m_display;
    bool m_started = false;
    std::deque<TextInputEvent> m_events;
};

}  // namespace platform
