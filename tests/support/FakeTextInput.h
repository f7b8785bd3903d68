#pragma once
#include <deque>
#include <string>
#include <vector>

#include "platform/Msg.h"
#include "platform/Services.h"
#include "platform/TextInput.h"
#include "platform/Window.h"

namespace testing_support {

// The text input of a test: typed text and compositions are queued and announced on the
// window like the real back end does; Start and Stop are recorded.
class FakeTextInput final : public platform::ITextInput {
public:
    void Start(const platform::Rect& candidate) override {
        started = true;
        candidates.push_back(candidate);
    }
    void Stop() override {
        started = false;
        m_events.clear();
    }
    bool IsStarted() const override { return started; }
    std::optional<platform::TextInputEvent> TakeEvent() override {
        if (m_events.empty()) return std::nullopt;
        platform::TextInputEvent e = m_events.front();
        m_events.pop_front();
        return e;
    }

    // Dropped while stopped, as the back end drops them.
    void Type(platform::CWindow& window, std::string utf8) {
        Queue(window, {platform::TextInputEvent::Kind::Commit, std::move(utf8), 0});
    }
    void Compose(platform::CWindow& window, std::string utf8, int cursor) {
        Queue(window, {platform::TextInputEvent::Kind::Composition, std::move(utf8), cursor});
    }
    void Queue(platform::CWindow& window, platform::TextInputEvent e) {
        if (!started) return;
        m_events.push_back(std::move(e));
        window.PostMessage(platform::WM_TEXTINPUT);
    }

    bool started = false;
    std::vector<platform::Rect> candidates;

private:
    std::deque<platform::TextInputEvent> m_events;
};

// Installs a fake text input for one test.
class TextInputScope {
public:
    TextInputScope() : m_saved(platform::GetServices()) {
        platform::Services s = m_saved;
        s.textInput = &text;
        platform::SetServices(s);
    }
    ~TextInputScope() { platform::SetServices(m_saved); }
    TextInputScope(const TextInputScope&) = delete;
    TextInputScope& operator=(const TextInputScope&) = delete;
    FakeTextInput text;

private:
    platform::Services m_saved;
};

}  // namespace testing_support
