/*
 * A recursive lock made of a briefly held mutex, a count and an owner id: Lock waits until the
 * count is zero, and Unlock counts down and wakes one waiter at zero. The count changes only under
 * m_mutex, while the owner is atomic so that the ownership test can read it without the mutex.
 * Misuse goes to a replaceable reporter, called after the mutex is let go so that it may use the
 * lock itself.
 */
#include "platform/CriticalSection.h"

#include <cstdio>

namespace platform {

namespace {
void DefaultReporter(const char* what) { std::fprintf(stderr, "ixa: lock misuse: %s\n", what); }
std::atomic<LockFaultReporter> g_reporter{&DefaultReporter};
void Report(const char* what) { g_reporter.load()(what); }
}  // namespace

// Null puts the default reporter back, so Report never calls through a null pointer; the reporter
// in use before is returned.
LockFaultReporter SetLockFaultReporter(LockFaultReporter r) {
    return g_reporter.exchange(r ? r : &DefaultReporter);
}

std::thread::id CCriticalSection::Lock() {
    const auto me = std::this_thread::get_id();
    std::unique_lock lk(m_mutex);
    if (m_count > 0 && m_owner.load() == me) {
        ++m_count;
        return me;
    }
    m_free.wait(lk, [&] { return m_count == 0; });
    m_count = 1;
    m_owner = me;
    return me;
}

void CCriticalSection::Unlock() {
    std::unique_lock lk(m_mutex);
    if (m_count == 0) return;
    if (m_owner.load() != std::this_thread::get_id()) {
        lk.unlock();
        Report("Unlock by a thread that does not own the lock (ignored)");
        return;
    }
    if (--m_count == 0) {
        m_owner = std::thread::id{};
        lk.unlock();
        m_free.notify_one();
    }
}

bool CCriticalSection::IsOwnedByCurrentThread() const {
    return m_owner.load() == std::this_thread::get_id();
}

int CCriticalSection::Count() const {
    std::lock_guard lk(m_mutex);
    return m_count;
}

void CCriticalSection::Destroy() {
    std::unique_lock lk(m_mutex);
    if (m_count == 0) return;
    if (m_owner.load() == std::this_thread::get_id()) {
        m_count = 0;
        m_owner = std::thread::id{};
        lk.unlock();
        m_free.notify_all();
        return;
    }
    lk.unlock();
    Report("destroying a lock another thread holds (waiting for it to be released)");
    lk.lock();
    m_free.wait(lk, [&] { return m_count == 0; });
}

}  // namespace platform
