// The circle kernels: the iris, the disc copy and the scattering discs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/TransitionKernels.h"
#include "graphics/TransitionScatterTable.h"
#include "graphics/TransitionSupport.h"

using namespace transition;

namespace {

// Half-widths of the disc of radius r by row offset -r..r (index offset + r), traced with the
// midpoint method. Each row keeps the widest span the trace gives it, and the last point of
// the trace is recorded too, so no row inside the disc is left out.
std::vector<int> DiscHalfWidths(int r) {
    std::vector<int> half(static_cast<size_t>(2 * r + 1), -1);
    auto mark = [&](int dy, int hw) {
        if (dy < -r || dy > r) return;
        int& slot = half[static_cast<size_t>(dy + r)];
        slot = std::max(slot, hw);
    };
    auto record = [&](int x, int y) {
        if (x < 0 || y < 0) return;
        mark(x, y);
        mark(-x, y);
        mark(y, x);
        mark(-y, x);
    };
    int x = 0, y = r, e = r;
    do {
        record(x, y);
        e -= 2 * x + 1;
        if (e < 0) {
            e += 2 * y - 2;
            y -= 1;
        }
        x += 1;
    } while (x < y);
    if (y >= 0) record(x, y);
    return half;
}

}  // namespace

void EffectIris(CBuffer& out, const CBuffer* inside, const CBuffer* outside, int r) {
    if (!out.Is32() || r < 0) return;
    const int w = out.Width(), h = out.Height();
    // Beyond the picture's farthest corner every span is the whole row: a larger radius
    // changes nothing but the tracing time.
    const int far = static_cast<int>(std::hypot(std::max(kTransitionCentreX, w - kTransitionCentreX),
                                                std::max(kTransitionCentreY, h - kTransitionCentreY))) + 2;
    r = std::min(r, far);
    const std::vector<int> half = DiscHalfWidths(r);
    for (int dy = -r; dy <= r; ++dy) {
        const int y = kTransitionCentreY + dy;
        const int hw = half[static_cast<size_t>(dy + r)];
        if (y < 0 || y >= h || hw < 0) continue;
        const int left = std::clamp(kTransitionCentreX - hw, 0, w);
        const int right = std::clamp(kTransitionCentreX + hw, 0, w);
        if (outside && outside->Is32()) {
            CopySpan(out, *outside, y, 0, left);
            CopySpan(out, *outside, y, right, w);
        }
        if (inside && inside->Is32()) CopySpan(out, *inside, y, left, right);
    }
}

void CopyDisc(CBuffer& out, const CBuffer& source, int r, int srcX, int srcY, int dstX, int dstY) {
    if (!out.Is32() || !source.Is32() || r < 0) return;
    const std::vector<int> half = DiscHalfWidths(r);
    for (int dy = -r; dy <= r; ++dy) {
        const int hw = half[static_cast<size_t>(dy + r)];
        const int sy = srcY + dy, ty = dstY + dy;
        if (hw <= 0 || sy < 0 || sy >= source.Height() || ty < 0 || ty >= out.Height()) continue;
        // Columns -hw .. hw - 1 about both centres, held to both rows.
        int lo = -hw, hi = hw;
        lo = std::max({lo, -srcX, -dstX});
        hi = std::min({hi, source.Width() - srcX, out.Width() - dstX});
        if (hi <= lo) continue;
        std::memmove(out.Row(ty) + 4 * static_cast<ptrdiff_t>(dstX + lo),
                     source.Row(sy) + 4 * static_cast<ptrdiff_t>(srcX + lo), static_cast<size_t>(hi - lo) * 4);
    }
}

void EffectScatterDiscs(CBuffer& out, const CBuffer& source, float t) {
    t = ClampT(t);
    if (!out.Is32() || !source.Is32()) return;
    const int w = out.Width(), h = out.Height();
    const int r = Trunc((1.0f - t) * 9.0f);
    const ScatterTargets& targets = GetScatterTargets();
    for (int i = 0; i < kScatterDiscCount; ++i) {
        const int xa = 12 + 25 * (i % 32);
        const int ya = static_cast<int>(std::floor(9.0 + 18.75 * (i / 32)));
        const int homeX = xa * w / 800, homeY = ya * h / 600;
        const int targetX = targets.x[static_cast<size_t>(i)] * w / 800;
        const int targetY = targets.y[static_cast<size_t>(i)] * h / 600;
        const int px = homeX - Trunc(static_cast<float>(homeX - targetX) * t);
        const int py = homeY - Trunc(static_cast<float>(homeY - targetY) * t);
        CopyDisc(out, source, r, homeX, homeY, px, py);
    }
}
