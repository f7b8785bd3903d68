#pragma once
#include "platform/Clock.h"

namespace platform {

// The real clock: a monotonic millisecond counter and a real sleep.
class SteadyClock final : public IClock {
public:
    SteadyClock();
    uint32_t NowMs() override;
    void SleepMs(uint32_t ms) override;

private:
    long long m_start;
};

}  // namespace platform
