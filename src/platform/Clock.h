#pragma once
#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary start; compare with wrapping subtraction.
// Every sleep goes through the clock so that a fake clock advances instead of blocking.
class IClock {
public:
    virtual ~IClock() = default;
    virtual uint32_t NowMs() = 0;
    virtual void SleepMs(uint32_t ms) = 0;
};

// Wrapping difference of two clock readings.
inline uint32_t ElapsedMs(uint32_t now, uint32_t since) { return now - since; }

}  // namespace platform
