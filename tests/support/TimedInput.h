#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Clock.h"
#include "platform/Input.h"

namespace testing_support {

// A player scripted on the clock: from a start time on, cursor moves, held keys and buttons
// and checks, each at its own moment. Every look at the keys, buttons or cursor lets the
// moments that have come pass, so a screen running its own loop is played like by hand.
class TimedInput final : public platform::IInput {
public:
    explicit TimedInput(platform::IClock& clock) : m_clock(clock) {}

    void Start() { m_base = m_clock.NowMs(); }
    // Forgets the script (for the next run).
    void Reset() {
        m_holds.clear();
        m_events.clear();
        onLook = nullptr;
        warps.clear();
        cursor = {20, 20};
    }
    uint32_t Now() { return platform::ElapsedMs(m_clock.NowMs(), m_base); }
    void MoveAt(uint32_t at, platform::Point p) {
        m_events.push_back({at, [this, p] { cursor = p; }});
    }
    void HoldKeyAt(uint32_t at, uint8_t dik, uint32_t ms) { m_holds.push_back({at, at + ms, dik, -1}); }
    void HoldButtonAt(uint32_t at, int button, uint32_t ms) { m_holds.push_back({at, at + ms, 0, button}); }
    void At(uint32_t at, std::function<void()> f) { m_events.push_back({at, std::move(f)}); }
    // Called at every look, after the due moments.
    std::function<void()> onLook;

    bool ReadKeyboard(platform::KeyboardState& state) override {
        Look();
        state = {};
        for (const Hold& h : m_holds)
            if (h.dik && Held(h)) state[h.dik] = 0x80;
        return true;
    }
    bool ReadMouse(platform::MouseState& state) override {
        Look();
        state = {};
        for (const Hold& h : m_holds)
            if (h.button >= 0 && Held(h)) state.buttons[static_cast<size_t>(h.button)] = 0x80;
        return true;
    }
    platform::Point GetCursorPos() override {
        Look();
        return cursor;
    }
    void SetCursorPos(platform::Point p) override {
        cursor = p;
        warps.push_back(p);
    }
    bool HasActiveWindow() override { return true; }

    platform::Point cursor{20, 20};
    std::vector<platform::Point> warps;

private:
    struct Hold {
        uint32_t from, until;
        uint8_t dik;
        int button;
    };
    struct Event {
        uint32_t at;
        std::function<void()> f;
    };
    bool Held(const Hold& h) {
        const uint32_t t = Now();
        return h.from <= t && t < h.until;
    }
    void Look() {
        if (m_looking) return;
        m_looking = true;
        const uint32_t t = Now();
        for (auto& e : m_events)
            if (e.f && e.at <= t) {
                auto f = std::move(e.f);
                e.f = nullptr;
                f();
            }
        if (onLook) onLook();
        m_looking = false;
    }

    platform::IClock& m_clock;
    uint32_t m_base = 0;
    std::vector<Hold> m_holds;
    std::vector<Event> m_events;
    bool m_looking = false;
};

}  // namespace testing_support
