#include "platform/Thread.h"

#include <system_error>

namespace platform {

void CStopEvent::Set() {
    {
        std::lock_guard lk(m_mutex);
        m_set = true;
    }
    m_cv.notify_all();
}

void CStopEvent::Reset() {
    std::lock_guard lk(m_mutex);
    m_set = false;
}

bool CStopEvent::IsSet() const {
    std::lock_guard lk(m_mutex);
    return m_set;
}

bool CStopEvent::WaitFor(uint32_t ms) {
    std::unique_lock lk(m_mutex);
    return m_cv.wait_for(lk, std::chrono::milliseconds(ms), [&] { return m_set; });
}

CThread::~CThread() {
    // A subclass's Run can no longer be running here (its part is gone); this only joins a
    // thread whose owner forgot Stop, so the process does not terminate on a joinable thread.
    if (m_thread.joinable()) {
        if (m_stop) m_stop->Set();
        m_thread.join();
    }
}

int CThread::Start() {
    if (m_thread.joinable()) return 0;
    m_stop = std::make_unique<CStopEvent>();
    m_stop->Reset();
    try {
        m_thread = std::thread(&CThread::ThreadEntry, this);
    } catch (const std::system_error&) {
        return 1;
    }
    return 0;
}

void CThread::Stop() {
    if (!m_stop) return;
    m_stop->Set();
    if (m_thread.joinable()) m_thread.join();
    m_stop.reset();
}

}  // namespace platform
