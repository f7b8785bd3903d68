#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// The four auto-reset events of one channel (0 cursor at the start, 1 cursor at the half,
// 2 playback stopped, 3 quit) and its one waiter, the refill thread.
class CSoundNotify {
public:
    static constexpr int kStart = 0, kHalf = 1, kStopped = 2, kQuit = 3;

    void Set(int event);
    // Blocks until an event is set; returns the lowest one set and clears it. The waiter counts
    // as busy from then until Done, so WaitIdle knows when the event has been handled.
    int Wait();
    void Done();
    // Clears every event (a channel being rebuilt).
    void Clear();
    // Blocks until no event is pending and the waiter is back in Wait (tests drive the
    // protocol step by step with this).
    void WaitIdle();

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    uint32_t m_bits = 0;
    bool m_busy = false;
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
