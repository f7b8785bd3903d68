#pragma once
#include <atomic>
#include <vector>

#include "platform/Clock.h"

namespace testing_support {

// A clock that moves only when told to, or when the engine sleeps.
class FakeClock final : public platform::IClock {
public:
    uint32_t NowMs() override { return m_now.load(); }
    void SleepMs(uint32_t ms) override {
        m_slept.push_back(ms);
        m_now += ms;
    }
    void Advance(uint32_t ms) { m_now += ms; }
    void Set(uint32_t ms) { m_now = ms; }
    std::vector<uint32_t>& Sleeps() { return m_slept; }

private:
    std::atomic<uint32_t> m_now{1000};
    std::vector<uint32_t> m_slept;
};

}  // namespace testing_support
