#pragma once
// Pictures and plain references shared by the transition-kernel tests.
#include <gtest/gtest.h>

#include <random>

#include "graphics/CBuffer.h"
#include "graphics/TransitionKernels.h"
#include "graphics/SurfaceTestSupport.h"
#include "support/GraphicsScope.h"

namespace transition_test {

using namespace surface_test;

// Nearest-neighbour source position of output i as the stretches give it.
inline int Nearest(int i, int source, int destination) {
    int v = static_cast<int>(static_cast<double>(i) * source / destination + 0.5);
    if (v > source - 1) v = source - 1;
    return v < 0 ? 0 : v;
}

inline uint8_t Mix(int d, int s, int level) { return static_cast<uint8_t>(d + FloorDiv((s - d) * level, 256)); }

// Three random pictures of one size and an output filled with a marker, so that what a kernel
// leaves alone shows.
struct Pictures {
    std::mt19937 rng;
    CBuffer from, to, out;
    Pictures(int w, int h, uint32_t seed = 7, const int* mmx = nullptr) : rng(seed) {
        from = RandomSurface(w, h, rng);
        to = RandomSurface(w, h, rng);
        out = Filled(w, h, kMarker, mmx);
    }
    static constexpr Px kMarker = {1, 2, 3, 4};
};

class TransitionTest : public ::testing::Test {
protected:
    testing_support::GraphicsScope engine;
};

}  // namespace transition_test
