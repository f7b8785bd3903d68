// The single-picture transitions: mosaic, blur, sine wave, curtains and smears.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/TransitionKernels.h"
#include "graphics/TransitionStateData.h"
#include "graphics/TransitionSupport.h"

using namespace transition;

void EffectMosaic(CBuffer& out, const CBuffer& source, float t) {
    t = ClampT(t);
    const Extent e = Common(out, source);
    if (e.Empty()) return;
    // The block size runs from 8 at t = 0 to 40 at t = 1, so even the first frame is coarse and
    // the loops stepping by it cannot stall.
    const int n = Trunc(t * 32.0f + 8.0f);
    for (int by = 0; by < e.h; by += n) {
        const int rows = std::min(n, e.h - by);
        for (int bx = 0; bx < e.w; bx += n) {
            // Blocks at the right and bottom edges are cut short: at t = 0.5 a 1280-pixel row
            // holds 53 blocks of 24 and one of 8.
            const int cols = std::min(n, e.w - bx);
            uint32_t sum[3] = {0, 0, 0};
            for (int y = by; y < by + rows; ++y) {
                const uint8_t* s = source.Row(y) + 4 * bx;
                for (int x = 0; x < cols; ++x, s += 4) {
                    sum[0] += s[0];
                    sum[1] += s[1];
                    sum[2] += s[2];
                }
            }
            const uint32_t count = static_cast<uint32_t>(rows * cols);
            const uint8_t avg[3] = {static_cast<uint8_t>(sum[0] / count), static_cast<uint8_t>(sum[1] / count),
                                    static_cast<uint8_t>(sum[2] / count)};
            // Writing starts only after the whole block is summed, so out and source may be the
            // same picture.
            for (int y = by; y < by + rows; ++y) {
                uint8_t* o = out.Row(y) + 4 * bx;
                for (int x = 0; x < cols; ++x, o += 4) std::memcpy(o, avg, 3);
            }
        }
    }
}

void EffectBlur(CBuffer& out, const CBuffer& source, float t) {
    t = ClampT(t);
    const int r = std::min(320, Trunc(t * 320.0f));
    if (r <= 1) {
        CopyWhole(out, source);
        return;
    }
    const Extent e = Common(out, source);
    if (e.Empty()) return;
    // Integer division by the window's pixel count, through per-count reciprocals:
    // floor(s / c) = (s x ceil(2^32 / c)) >> 32 exactly for s < 2^32 / c (s <= 255 x 641).
    std::vector<uint64_t> reciprocal(static_cast<size_t>(2 * r + 2));
    // The widest window has 2r + 1 pixels, hence the table size; entry 0 is unused. For c = 3 the
    // entry is 1431655766, which turns a sum of 765 into exactly 255.
    for (size_t c = 1; c < reciprocal.size(); ++c) reciprocal[c] = ((uint64_t{1} << 32) + c - 1) / c;
    for (int y = 0; y < e.h; ++y) {
        const uint8_t* s = source.Row(y);
        uint8_t* o = out.Row(y);
        uint32_t sum[3] = {0, 0, 0};
        // The window of pixel 0 is [0, r]; each step adds x + r and drops x - r - 1.
        const int first = std::min(r, e.w - 1);
        for (int x = 0; x <= first; ++x)
            for (int c = 0; c < 3; ++c) sum[c] += s[4 * x + c];
        for (int x = 0; x < e.w; ++x) {
            const int lo = std::max(0, x - r);
            const int hi = std::min(e.w - 1, x + r);
            // Near the edges the divisor shrinks with the window: with r = 100, pixel 0 averages
            // 101 pixels and a middle one 201.
            const uint64_t rec = reciprocal[static_cast<size_t>(hi - lo + 1)];
            uint32_t px = 0;
            for (int c = 0; c < 3; ++c) px |= static_cast<uint32_t>((sum[c] * rec) >> 32) << (8 * c);
            Store32(o + 4 * x, px);
            // The sums move on to the window of x + 1, skipping columns beyond either edge. Column
            // x - r of out is already written, so source must be a separate picture, or blurred
            // values would be subtracted.
            if (x + r + 1 < e.w)
                for (int c = 0; c < 3; ++c) sum[c] += s[4 * (x + r + 1) + c];
            if (x - r >= 0)
                for (int c = 0; c < 3; ++c) sum[c] -= s[4 * (x - r) + c];
        }
    }
}

void EffectSineWave(CBuffer& out, const CBuffer& source, float t) {
    t = ClampT(t);
    if (t == 0.0f) {
        CopyWhole(out, source);
        return;
    }
    const Extent e = Common(out, source);
    if (e.Empty()) return;
    const float amplitude = t * 1280.0f;
    float phase = g_fSinePhase;
    // A step of 0.05 per row makes one full wave about 126 rows high.
    for (int y = 0; y < e.h; ++y, phase += 0.05f) {
        const int s = Trunc(std::sin(phase) * amplitude);
        uint8_t* o = out.Row(y);
        const uint8_t* src = source.Row(y);
        const int shift = s < 0 ? -s : s;
        // Without this case e.w - shift could go negative and turn into a huge size.
        if (shift >= e.w) {
            std::memset(o, 0, static_cast<size_t>(e.w) * 4);
            continue;
        }
        const size_t kept = static_cast<size_t>(e.w - shift) * 4;
        const size_t black = static_cast<size_t>(shift) * 4;
        if (s > 0) {
            // The pixels move before the gap is blackened; clearing first would wipe part of the
            // row if both pictures were one. A shift of 0 takes the other branch as a plain copy.
            std::memmove(o + black, src, kept);
            std::memset(o, 0, black);
        } else {
            std::memmove(o, src + black, kept);
            std::memset(o + kept, 0, black);
        }
    }
    g_fSinePhase += 0.1f;
    if (g_fSinePhase >= 6.2831854f) g_fSinePhase = 0.0f;
}

void EffectCurtainV(CBuffer& out, const CBuffer& source, float t) {
    t = ClampT(t);
    const int w = out.Width(), h = out.Height();
    if (t == 0.0f) {
        CopyWhole(out, source);
        return;
    }
    // With even sizes, t = 1 would leave the stretch below an empty source and target.
    if (t == 1.0f) {
        CBuffer::FillRect(w, out, 0, 0, 0, h);
        return;
    }
    // At 1280x720 and t = 0.5, b is 180 and s is 320: source columns 320 to 959 are widened to
    // 1280 and squeezed into rows 180 to 539.
    const int b = Trunc(static_cast<float>(h) * t * 0.5f);
    const int s = Trunc(static_cast<float>(w) * t * 0.5f);
    CBuffer::FillRect(w, out, 0, 0, 0, b);
    CBuffer::FillRect(w, out, 0, 0, h - b, b);
    CBuffer::StretchBlt(out, 0, b, w, h - 2 * b, source, s, 0, w - 2 * s, h, 0);
}

void EffectCurtainH(CBuffer& out, const CBuffer& source, float t) {
    t = ClampT(t);
    const int w = out.Width(), h = out.Height();
    if (t == 0.0f) {
        CopyWhole(out, source);
        return;
    }
    if (t == 1.0f) {
        CBuffer::FillRect(w, out, 0, 0, 0, h);
        return;
    }
    const int s = Trunc(static_cast<float>(w) * t * 0.5f);
    const int b = Trunc(static_cast<float>(h) * t * 0.5f);
    CBuffer::FillRect(s, out, 0, 0, 0, h);
    CBuffer::FillRect(s, out, 0, w - s, 0, h);
    // At 1280x720 and t = 0.25, source rows 90 to 629 fill columns 160 to 1119.
    CBuffer::StretchBlt(out, s, 0, w - 2 * s, h, source, 0, b, w, h - 2 * b, 0);
}

namespace {

// Averages count pixels that lie step bytes apart and writes the average with alpha 0.
void SmearRun(uint8_t* o, const uint8_t* s, int count, ptrdiff_t outStep, ptrdiff_t srcStep) {
    uint32_t sum[3] = {0, 0, 0};
    const uint8_t* p = s;
    for (int i = 0; i < count; ++i, p += srcStep)
        for (int c = 0; c < 3; ++c) sum[c] += p[c];
    // The count must be at least 1 here; both callers ensure it by adding 1 to the remainder and
    // looping only while pixels remain.
    const uint32_t n = static_cast<uint32_t>(count);
    const uint32_t px = (sum[0] / n) | (sum[1] / n) << 8 | (sum[2] / n) << 16;
    for (int i = 0; i < count; ++i, o += outStep) Store32(o, px);
}

int SmearLength(float t) { return Trunc(t * 256.0f + 16.0f); }

}  // namespace

void EffectSmearH(CBuffer& out, const CBuffer& source, float t) {
    t = ClampT(t);
    const Extent e = Common(out, source);
    if (e.Empty()) return;
    const int n = SmearLength(t);
    for (int y = 0; y < e.h; ++y) {
        for (int x = 0; x < e.w;) {
            // The remainder plus 1 lies in 1..n: at t = 0.5 n is 144, and a random value of 150
            // gives 7 pixels. The minimum ends the last run at the edge.
            const int len = std::min(TransitionRandom() % n + 1, e.w - x);
            SmearRun(out.Row(y) + 4 * x, source.Row(y) + 4 * x, len, 4, 4);
            x += len;
        }
    }
}

void EffectSmearV(CBuffer& out, const CBuffer& source, float t) {
    t = ClampT(t);
    const Extent e = Common(out, source);
    if (e.Empty()) return;
    const int n = SmearLength(t);
    for (int x = 0; x < e.w; ++x) {
        for (int y = 0; y < e.h;) {
            const int len = std::min(TransitionRandom() % n + 1, e.h - y);
            // Stepping by each picture's own stride walks down the column even when the strides
            // differ.
            SmearRun(out.Row(y) + 4 * x, source.Row(y) + 4 * x, len, out.Stride(), source.Stride());
            y += len;
        }
    }
}
