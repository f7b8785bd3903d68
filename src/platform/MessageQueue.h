#pragma once
#include <deque>
#include <mutex>

#include "platform/Msg.h"

namespace platform {

// The window's message queue. Any thread may post (the sound threads post WM_USER+1);
// only the main thread takes messages out.
class CMessageQueue {
public:
    void Post(const Msg& m) {
        std::lock_guard lk(m_mutex);
        m_queue.push_back(m);
    }
    bool Take(Msg& out) {
        std::lock_guard lk(m_mutex);
        if (m_queue.empty()) return false;
        out = m_queue.front();
        m_queue.pop_front();
        return true;
    }
    bool Empty() const {
        std::lock_guard lk(m_mutex);
        return m_queue.empty();
    }
    size_t Size() const {
        std::lock_guard lk(m_mutex);
        return m_queue.size();
    }
    void Clear() {
        std::lock_guard lk(m_mutex);
        m_queue.clear();
    }

private:
    mutable std::mutex m_mutex;
    std::deque<Msg> m_queue;
};

}  // namespace platform
