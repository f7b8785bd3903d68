#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

class ICriticalSection {
public:
    virtual ~ICriticalSection() = default;
    virtual std::thread::id Lock() = 0;
    virtual void Unlock() = 0;
    virtual bool IsOwnedByCurrentThread() const = 0;
};

// A recursive lock that knows its owner and how often it is held.
// Misuse is reported through the fault reporter and never becomes undefined behaviour:
// an Unlock by a thread that does not hold the lock is ignored, and destroying a lock that
// another thread holds waits until that thread lets it go.
class CCriticalSection final : public ICriticalSection {
public:
    CCriticalSection() = default;
    ~CCriticalSection() override { Destroy(); }
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    // Returns the calling thread's id.
    std::thread::id Lock() override;
    // Does nothing when the lock is not held; reports and ignores a caller that is not the owner.
    void Unlock() override;
    bool IsOwnedByCurrentThread() const override;
    // How many Lock calls of the owner are not yet matched (0 when free).
    int Count() const;
    // Releases every level the calling thread still holds. Run by the destructor.
    void Destroy();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_free;
    std::atomic<std::thread::id> m_owner{};
    int m_count = 0;
};

// Reports misuse of a lock. The default prints to stderr; tests install their own.
using LockFaultReporter = void (*)(const char* what);
LockFaultReporter SetLockFaultReporter(LockFaultReporter r);

// Locks once at construction and unlocks as many times as the count says at scope exit.
class ReleaseLockCount {
public:
    explicit ReleaseLockCount(CCriticalSection& lock) : m_lock(&lock), m_count(1) { lock.Lock(); }
    ~ReleaseLockCount() {
        for (int i = 0; i < m_count; ++i) m_lock->Unlock();
    }
    ReleaseLockCount(const ReleaseLockCount&) = delete;
    ReleaseLockCount& operator=(const ReleaseLockCount&) = delete;
    // Lets the caller release early: the guard then unlocks fewer times.
    void Release() {
        if (m_count > 0) {
            m_lock->Unlock();
            --m_count;
        }
    }

private:
    CCriticalSection* m_lock;
    int m_count;
};

}  // namespace platform
