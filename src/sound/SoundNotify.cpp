#include "sound/SoundNotify.h"

#include <bit>

void CSoundNotify::Set(int event) {
    {
        std::lock_guard lk(m_mutex);
        m_bits |= 1u << event;
    }
    m_cv.notify_all();
}

int CSoundNotify::Wait() {
    std::unique_lock lk(m_mutex);
    m_cv.wait(lk, [&] { return m_bits != 0; });
    int event = std::countr_zero(m_bits);
    m_bits &= ~(1u << event);
    m_busy = true;
    return event;
}

void CSoundNotify::Done() {
    {
        std::lock_guard lk(m_mutex);
        m_busy = false;
    }
    m_cv.notify_all();
}

void CSoundNotify::Clear() {
    std::lock_guard lk(m_mutex);
    m_bits = 0;
}

void CSoundNotify::WaitIdle() {
    std::unique_lock lk(m_mutex);
    m_cv.wait(lk, [&] { return m_bits == 0 && !m_busy; });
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
    m_set = false;
    return true;
}
