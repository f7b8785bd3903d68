#pragma once
#include <array>
#include <cstdint>

// Target points of the scattering discs, in 800 x 600 units (x 0..799, y 0..599).
inline constexpr int kScatterDiscCount = 1024;
struct ScatterTargets {
    std::array<int32_t, kScatterDiscCount> x;
    std::array<int32_t, kScatterDiscCount> y;
};
const ScatterTargets& GetScatterTargets();
