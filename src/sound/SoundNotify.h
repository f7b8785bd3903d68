#pragma once
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "sound/SoundGlobals.h"

// The auto-reset events of every channel (0 cursor at the start, 1 cursor at the half,
// 2 playback stopped) and their one waiter, the refill thread, which serves all channels.
class CSoundEventHub {
public:
    static constexpr int kStart = 0, kHalf = 1, kStopped = 2;

    void Set(int channel, int event);
    // Blocks until a channel has an event set, then gives that channel and its lowest event
    // (cleared); false once Quit was called and no event is left. Channels are served in turn
    // from the one after the last served. The waiter counts as busy from then until Done, so
    // WaitIdle knows when the event has been handled.
    bool Wait(int& channel, int& event);
    void Done();
    // Clears the events of a channel (a channel being rebuilt).
    void Clear(int channel);
    // Ends the waiter once the pending events are handled; Restart allows a new waiter.
    void Quit();
    void Restart();
    // Blocks until no event is pending and the waiter is back in Wait (tests drive the
    // protocol step by step with this).
    void WaitIdle();

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::array<uint32_t, SOUND_CHANNEL_COUNT> m_bits{};
    uint32_t m_pending = 0;  // one bit a channel with events set
    int m_next = 0;          // where the next search starts
    bool m_busy = false;
    bool m_quit = false;
};

// One channel's events on the hub: what the channel's buffer sets.
class CSoundNotify {
public:
    static constexpr int kStart = CSoundEventHub::kStart, kHalf = CSoundEventHub::kHalf,
                         kStopped = CSoundEventHub::kStopped;

    void Attach(CSoundEventHub* hub, int channel) {
        m_hub = hub;
        m_channel = channel;
    }
    void Set(int event) {
        if (m_hub) m_hub->Set(m_channel, event);
    }

private:
    CSoundEventHub* m_hub = nullptr;
    int m_channel = 0;
};

// An auto-reset event with a bounded wait: the stop acknowledgement of a channel.
class CSoundAck {
public:
    void Set();
    void Reset();
    // True when the event was set within the time (and clears it).
    bool WaitFor(std::chrono::milliseconds limit);

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_set = false;
};
