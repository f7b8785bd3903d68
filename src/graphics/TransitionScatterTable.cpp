#include "graphics/TransitionScatterTable.h"

#include <cmath>

namespace {

// The first points are fixed; the rest follow an additive recurrence (the plane's "R2"
// sequence), which scatters points evenly over the area without clumps.
constexpr int32_t kFirstX[] = {391, 742, 34, 600, 584, 498};
constexpr int32_t kFirstY[] = {21, 381, 117, 223, 481, 223};

ScatterTargets Build() {
    ScatterTargets t{};
    constexpr double kA = 0.7548776662466927;  // 1 / g, g the plastic number
    constexpr double kB = 0.5698402909980532;  // 1 / g^2
    for (int i = 0; i < kScatterDiscCount; ++i) {
        if (i < 6) {
            t.x[static_cast<size_t>(i)] = kFirstX[i];
            t.y[static_cast<size_t>(i)] = kFirstY[i];
            continue;
        }
        double fx = 0.5 + kA * i, fy = 0.5 + kB * i;
        fx -= std::floor(fx);
        fy -= std::floor(fy);
        t.x[static_cast<size_t>(i)] = static_cast<int32_t>(fx * 800.0);
        t.y[static_cast<size_t>(i)] = static_cast<int32_t>(fy * 600.0);
    }
    return t;
}

}  // namespace

const ScatterTargets& GetScatterTargets() {
    static const ScatterTargets kTargets = Build();
    return kTargets;
}
