/*
 * Counts milliseconds on a monotonic clock from the construction of the object, so changes of the
 * system time do not move it.
 */
#include "platform/SteadyClock.h"

#include <chrono>
#include <thread>

namespace platform {

namespace {
long long NowSteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

SteadyClock::SteadyClock() : m_start(NowSteadyMs()) {}

// The cast wraps to 0 after 2^32 ms, about 49.7 days.
uint32_t SteadyClock::NowMs() { return static_cast<uint32_t>(NowSteadyMs() - m_start); }

void SteadyClock::SleepMs(uint32_t ms) {
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace platform
