/*
 * Builds single transition frames by mixing an old and a new picture into an output buffer, as a
 * whole, through a mask or one column or row at a time. No state is kept between calls: the caller
 * passes the progress or the position. The kernel functions report false and draw nothing.
 */
#include "story/present/TransitionFrames.h"

#include <algorithm>

#include "graphics/CBuffer.h"

namespace transition {

void MixFade(CBuffer& out, const CBuffer& from, const CBuffer& to, float t) {
    CBuffer::CopyRect32(from, out, 0, 0, out.Width(), out.Height(), 0, 0);
    CBuffer::FadeBlt(to, out, 0, 0, out.Width(), out.Height(), 0, 0, static_cast<int>(t * 256.0f));
}

void MaskFade(CBuffer& out, const CBuffer& from, const CBuffer& to, const uint8_t* mask, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const int q = static_cast<int>(t * 512.0f);
    const int w = out.Width(), h = out.Height();
    for (int y = 0; y < h; ++y) {
        uint8_t* d = out.Row(y);
        const uint8_t* f = from.Row(y);
        const uint8_t* n = to.Row(y);
        const uint8_t* m = mask + static_cast<ptrdiff_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            // The weight is the old picture's share out of 128, so low mask values change first.
            // At q 0 even mask 0 gives 128; at q 256 mask 0 gives 0 and mask 255 gives 127; at q
            // 512 each pixel is down to 0.
            const int level = q < 256 ? (m[x] + 256 - q) >> 1 : (m[x] - (q - 256)) >> 1;
            const int weight = std::clamp(level, 0, 128);
            for (int c = 0; c < 3; ++c) {
                const int a = f[4 * x + c], b = n[4 * x + c];
                d[4 * x + c] = static_cast<uint8_t>(b + (((a - b) * weight) >> 7));
            }
        }
    }
}

void CopyColumn(CBuffer& out, const CBuffer& to, int x) {
    if (x >= 0 && x < out.Width()) CBuffer::CopyRect32(to, out, x, 0, 1, out.Height(), x, 0);
}

void CopyRow(CBuffer& out, const CBuffer& to, int y) {
    if (y >= 0 && y < out.Height()) CBuffer::CopyRect32(to, out, 0, y, out.Width(), 1, 0, y);
}

bool HasKernel(int) { return false; }
bool KernelFrame(int, int, CBuffer&, CBuffer&, CBuffer&) { return false; }
bool KernelLastFrame(int, CBuffer&, CBuffer&, CBuffer&) { return false; }

}  // namespace transition
