// The zoom and rotation kernels about the screen centre.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "graphics/StretchTable.h"
#include "graphics/TransitionKernels.h"
#include "graphics/TransitionSupport.h"

using namespace transition;

namespace {

// Where a zoom by factor puts what: above 1 the central (w / f) x (h / f) part of the source
// fills the output, below 1 the whole source shrinks to (w x f) x (h x f) about the centre.
struct ZoomGeometry {
    int dstX = 0, dstY = 0, dstW = 0, dstH = 0;
    int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
};

ZoomGeometry ZoomRule(const CBuffer& out, float factor) {
    const int w = out.Width(), h = out.Height();
    ZoomGeometry g;
    if (factor > 1.0f) {
        // At least one source pixel, so a huge factor never divides by an empty source.
        g.srcW = std::max(1, Trunc(static_cast<float>(w) / factor));
        g.srcH = std::max(1, Trunc(static_cast<float>(h) / factor));
        g.srcX = kTransitionCentreX - g.srcW / 2;
        g.srcY = kTransitionCentreY - g.srcH / 2;
        g.dstW = w;
        g.dstH = h;
    } else if (factor < 1.0f) {
        g.dstW = Trunc(static_cast<float>(w) * factor);
        g.dstH = Trunc(static_cast<float>(h) * factor);
        g.dstX = kTransitionCentreX - g.dstW / 2;
        g.dstY = kTransitionCentreY - g.dstH / 2;
        g.srcW = w;
        g.srcH = h;
    } else {
        g.dstW = g.srcW = w;
        g.dstH = g.srcH = h;
    }
    return g;
}

}  // namespace

void ZoomToCentre(CBuffer& out, const CBuffer& source, float factor, RECT* rect, int draw) {
    // A factor of 0 or below (or NaN) draws nothing and reports an empty rectangle at the centre.
    const bool drawable = factor > 0.0f;
    const ZoomGeometry g = drawable ? ZoomRule(out, factor) : ZoomGeometry{kTransitionCentreX, kTransitionCentreY};
    if (rect) *rect = RECT{g.dstX, g.dstY, g.dstX + g.dstW, g.dstY + g.dstH};
    if (!drawable || draw != 1) return;
    if (factor == 1.0f) {
        CopyWhole(out, source);
        return;
    }
    CBuffer::StretchBltAuto(out, g.dstX, g.dstY, g.dstW, g.dstH, source, g.srcX, g.srcY, g.srcW, g.srcH, 1);
}

void EffectRotateZoom(CBuffer& out, const CBuffer& source, float zoom, float angle) {
    if (!(zoom > 0.0f) || !out.Is32() || !source.Is32()) return;
    const ZoomGeometry g = ZoomRule(out, zoom);
    if (g.dstW <= 0 || g.dstH <= 0) return;
    const double radians = static_cast<double>(angle) * 6.283185307 / 360.0;
    const int c = static_cast<int>(std::cos(radians) * 128.0);
    const int s = static_cast<int>(std::sin(radians) * 128.0);
    // Only the part of the destination rectangle inside out; the mapping stays that of the
    // whole rectangle.
    const int x0 = std::max(0, g.dstX), x1 = std::min(out.Width(), g.dstX + g.dstW);
    const int y0 = std::max(0, g.dstY), y1 = std::min(out.Height(), g.dstY + g.dstH);
    if (x1 <= x0 || y1 <= y0) return;
    std::vector<int> columns(static_cast<size_t>(x1 - x0));
    for (int x = x0; x < x1; ++x)
        columns[static_cast<size_t>(x - x0)] = StretchIndex(x - g.dstX, g.srcW, g.dstW) + g.srcX - kTransitionCentreX;
    const int sw = source.Width(), sh = source.Height();
    for (int y = y0; y < y1; ++y) {
        const int vy = StretchIndex(y - g.dstY, g.srcH, g.dstH) + g.srcY - kTransitionCentreY;
        uint8_t* o = out.Row(y) + 4 * x0;
        for (int x = x0; x < x1; ++x, o += 4) {
            const int vx = columns[static_cast<size_t>(x - x0)];
            const int sx = ((vx * c + vy * s) >> 7) + kTransitionCentreX;
            const int sy = ((vy * c - vx * s) >> 7) + kTransitionCentreY;
            if (sx >= 0 && sx < sw && sy >= 0 && sy < sh) {
                const uint8_t* p = source.Row(sy) + 4 * sx;
                o[0] = p[0];
                o[1] = p[1];
                o[2] = p[2];
            } else {
                o[0] = o[1] = o[2] = 0;
            }
        }
    }
}
