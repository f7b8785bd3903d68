/*
 * Carries channel events to the refill thread and stop acknowledgements back. Events are bits
 * under one mutex, and waiters are woken after it is released.
 */
#include "sound/SoundNotify.h"

#include <bit>

void CSoundEventHub::Set(int channel, int event) {
    {
        std::lock_guard lk(m_mutex);
        // An event set again before it is served stays a single event.
        m_bits[static_cast<size_t>(channel)] |= 1u << event;
        m_pending |= 1u << channel;
    }
    m_cv.notify_all();
}

bool CSoundEventHub::Wait(int& channel, int& event) {
    std::unique_lock lk(m_mutex);
    m_cv.wait(lk, [&] { return m_pending != 0 || m_quit; });
    // Quit alone does not end the wait while events are pending.
    if (m_pending == 0) return false;
    // The first channel with events at or after m_next, wrapping round.
    const uint32_t from = m_pending & ~((1u << m_next) - 1u);
    // With m_next 5 and channels 2 and 7 pending, 7 is served; with only 2 pending, the search
    // wraps to 2.
    channel = std::countr_zero(from != 0 ? from : m_pending);
    uint32_t& bits = m_bits[static_cast<size_t>(channel)];
    // Lowest first, so a channel's waiting refills go ahead of its stop.
    event = std::countr_zero(bits);
    bits &= ~(1u << event);
    if (bits == 0) m_pending &= ~(1u << channel);
    m_next = (channel + 1) % SOUND_CHANNEL_COUNT;
    // Set under the same lock that removes the event, so WaitIdle cannot return in between.
    m_busy = true;
    return true;
}

void CSoundEventHub::Done() {
    {
        std::lock_guard lk(m_mutex);
        m_busy = false;
    }
    m_cv.notify_all();
}

void CSoundEventHub::Clear(int channel) {
    std::lock_guard lk(m_mutex);
    m_bits[static_cast<size_t>(channel)] = 0;
    m_pending &= ~(1u << channel);
}

void CSoundEventHub::Quit() {
    {
        std::lock_guard lk(m_mutex);
        m_quit = true;
    }
    m_cv.notify_all();
}

void CSoundEventHub::Restart() {
    std::lock_guard lk(m_mutex);
    m_quit = false;
}

void CSoundEventHub::WaitIdle() {
    std::unique_lock lk(m_mutex);
    m_cv.wait(lk, [&] { return m_pending == 0 && !m_busy; });
}

void CSoundAck::Set() {
    {
        std::lock_guard lk(m_mutex);
        m_set = true;
    }
    m_cv.notify_all();
}

void CSoundAck::Reset() {
    std::lock_guard lk(m_mutex);
    m_set = false;
}

bool CSoundAck::WaitFor(std::chrono::milliseconds limit) {
    std::unique_lock lk(m_mutex);
    if (!m_cv.wait_for(lk, limit, [&] { return m_set; })) return false;
    // Uses up the acknowledgement, so the next wait needs a new Set.
    m_set = false;
    return true;
}
