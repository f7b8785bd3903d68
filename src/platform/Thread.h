#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/CriticalSection.h"

namespace platform {

// A manual-reset event: once set it stays set until reset.
class CStopEvent {
public:
    void Set();
    void Reset();
    bool IsSet() const;
    // Waits up to ms milliseconds; true when the event is (or becomes) set.
    bool WaitFor(uint32_t ms);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_set = false;
};

class IThread {
public:
    virtual ~IThread() = default;
    virtual int Start() = 0;
    virtual void Stop() = 0;

protected:
    virtual int Run() = 0;
};

// The base of the worker threads. Start creates the stop event and the thread, which runs Run;
// Run loops until the stop event is set. Stop sets the event and waits for Run to return.
// Owners call Stop before destruction; the destructor stops a thread that is still running
// rather than leave it running over a dead object.
class CThread : public IThread {
public:
    CThread() = default;
    ~CThread() override;
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // 0 on success, 1 when the thread could not be started (the stop event then exists).
    int Start() override;
    // Does nothing when never started.
    void Stop() override;
    bool IsRunning() const { return m_thread.joinable(); }
    bool HasStopEvent() const { return m_stop != nullptr; }

protected:
    // True when the stop event is set within ms milliseconds: the worker's pause between steps.
    bool WaitStop(uint32_t ms) { return m_stop ? m_stop->WaitFor(ms) : true; }
    CCriticalSection m_lock;  // guards the subclass's data

private:
    static int ThreadEntry(CThread* self) { return self->Run(); }
    std::unique_ptr<CStopEvent> m_stop;
    std::thread m_thread;
};

}  // namespace platform
