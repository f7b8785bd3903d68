// The clock wipes about the screen centre.
#include <algorithm>
#include <cstdint>

#include "graphics/TransitionKernels.h"
#include "graphics/TransitionSupport.h"

using namespace transition;

namespace {

constexpr int kHalfW = kTransitionCentreX;  // 640: half the width of the screen
constexpr int kHalfH = kTransitionCentreY;  // 360: half its height

// Offset of the edge from the axis in a row d rows from the centre row, for a sector of local
// angle b whose starting axis is vertical: piecewise linear in place of a tangent, both
// pieces meeting on the 45-degree line. At 90 degrees the whole half-row is reached (the
// second piece would divide by zero there).
int EdgeFromVertical(int d, float b) {
    if (b < 45.0f) return std::min(kHalfW, Trunc(static_cast<float>(d) * b * 8.0f / kHalfH));
    if (b >= 90.0f) return kHalfW;
    return std::min(kHalfW, Trunc(static_cast<float>(d) * kHalfW / ((90.0f - b) * 1280.0f / 90.0f)));
}

// The same for a sector whose starting axis is horizontal: the edge's distance from the centre
// column. The two pieces change places; at 0 degrees nothing of the row is reached.
int EdgeFromHorizontal(int d, float b) {
    if (b >= 45.0f) return std::min(kHalfW, Trunc(static_cast<float>(d) * (90.0f - b) * 8.0f / kHalfH));
    if (b <= 0.0f) return kHalfW;
    return std::min(kHalfW, Trunc(static_cast<float>(d) * kHalfW / (b * 1280.0f / 90.0f)));
}

enum Quadrant { kUpperRight, kLowerRight, kLowerLeft, kUpperLeft };

// Writes one quadrant with the edge at local angle b (0..90, clockwise from its half-axis):
// the part the wedge covers from to, the rest from from.
void WipeQuadrant(CBuffer& out, const CBuffer& to, const CBuffer& from, Quadrant q, float b) {
    const int cx = kTransitionCentreX, cy = kTransitionCentreY;
    const bool upper = q == kUpperRight || q == kUpperLeft;
    const int y0 = upper ? std::max(0, cy - kHalfH) : cy;
    const int y1 = upper ? cy : cy + kHalfH;
    for (int y = y0; y < y1; ++y) {
        const int d = upper ? cy - y : y - cy + 1;  // 1 .. 360
        switch (q) {
            case kUpperRight: {  // from 12 o'clock towards 3: new picture right of the axis
                const int e = EdgeFromVertical(d, b);
                CopySpan(out, to, y, cx, cx + e);
                CopySpan(out, from, y, cx + e, cx + kHalfW);
                break;
            }
            case kLowerRight: {  // from 3 towards 6: new picture beyond the edge
                const int e = EdgeFromHorizontal(d, b);
                CopySpan(out, from, y, cx, cx + e);
                CopySpan(out, to, y, cx + e, cx + kHalfW);
                break;
            }
            case kLowerLeft: {  // from 6 towards 9: new picture left of the axis
                const int e = EdgeFromVertical(d, b);
                CopySpan(out, from, y, cx - kHalfW, cx - e);
                CopySpan(out, to, y, cx - e, cx);
                break;
            }
            case kUpperLeft: {  // from 9 towards 12: new picture beyond the edge
                const int e = EdgeFromHorizontal(d, b);
                CopySpan(out, to, y, cx - kHalfW, cx - e);
                CopySpan(out, from, y, cx - e, cx);
                break;
            }
        }
    }
}

}  // namespace

void EffectClockWipe90(CBuffer& out, const CBuffer& to, const CBuffer& from, float t) {
    t = ClampT(t);
    if (!out.Is32()) return;
    const float a = t * 90.0f;
    for (Quadrant q : {kUpperRight, kLowerRight, kLowerLeft, kUpperLeft}) WipeQuadrant(out, to, from, q, a);
}

void EffectClockWipe360(CBuffer& out, const CBuffer& to, const CBuffer& from, float t) {
    t = ClampT(t);
    if (!out.Is32()) return;
    const float a = t * 360.0f;
    WipeQuadrant(out, to, from, kUpperRight, std::min(a, 90.0f));
    if (a > 90.0f) WipeQuadrant(out, to, from, kLowerRight, std::min(a - 90.0f, 90.0f));
    if (a > 180.0f) WipeQuadrant(out, to, from, kLowerLeft, std::min(a - 180.0f, 90.0f));
    if (a > 270.0f) WipeQuadrant(out, to, from, kUpperLeft, std::min(a - 270.0f, 90.0f));
}
