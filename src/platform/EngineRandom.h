#pragma once
#include <cstdint>

namespace platform {

// The engine's pseudo-random generator (never rand()): state = state * 214013 + 2531011,
// value = bits 16 to 30 of the state, so 0..32767.
struct EngineRandom {
    uint32_t state = 0;
    void Seed(uint32_t seed) { state = seed; }
    int32_t Next() {
        state = state * 214013u + 2531011u;
        return static_cast<int32_t>((state >> 16) & 0x7FFF);
    }
};

}  // namespace platform
