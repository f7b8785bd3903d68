// The three screen-wave passes over the scene layer.
#include "graphics/WavePasses.h"

#include <algorithm>
#include <cstring>

#include "graphics/VirtualScreen.h"

// WaveRows relies on entries 0 to 31 being at least 32 and the later ones at most 32. WaveBands
// reads every second entry, up to entry 64.
const int32_t g_anWaveTable[65] = {
    32, 35, 38, 41, 44, 47, 50, 52, 55, 57, 59, 60, 62, 63, 63, 64, 64, 64, 63, 63, 62, 60,
    59, 57, 55, 52, 50, 47, 44, 41, 38, 35, 32, 29, 26, 23, 20, 17, 14, 12, 9,  7,  5,  4,
    2,  1,  1,  0,  0,  0,  1,  1,  2,  4,  5,  7,  9,  12, 14, 17, 20, 23, 26, 29, 32,
};

namespace {

// The floor lets a stepped stop of WaveRows land on 0: from 2, taking off 4 gives -2, and the step
// adds 2.
constexpr int kMinAmplitude = -2;
constexpr int kMaxAmplitude = 64;
constexpr int kBandCount = 60;

void ClampAmplitude() { g_ScreenWave.amplitude = std::clamp(g_ScreenWave.amplitude, kMinAmplitude, kMaxAmplitude); }

// Phase handling of the band and shake passes: 0 resets, 1 only clamps, 2 brings the wave to
// rest at once.
void SimplePhase(int phase) {
    if (phase == 0) {
        g_ScreenWave.amplitude = 0;
        g_ScreenWave.index = 0;
    } else if (phase == 2) {
        g_ScreenWave.amplitude = 0;
    }
    ClampAmplitude();
}

// Rest is reported only during a stop, so an amplitude of 0 at the start does not end the pass.
int AtRest(int phase) { return phase == 2 && g_ScreenWave.amplitude == 0 ? 1 : 0; }

// A counter of 0..32, set back to 0 when found above.
int& Counter(int32_t& c) {
    // The callers count up after drawing, so 32 becomes 33 and the next call starts again at 0.
    if (c > 32 || c < 0) c = 0;
    return c;
}

}  // namespace

int WaveRows(CBuffer& source, int phase, int step) {
    ScreenWaveState& s = g_ScreenWave;
    if (phase == 0) {
        s.amplitude = 0;
        s.index = 0;
    } else if (phase == 2) {
        s.amplitude -= 4;
    }
    ClampAmplitude();
    // The index is shared state, so it is checked before it is used to read the table.
    if (s.index < 0 || s.index > 63) s.index = 0;
    if (step == 1) {
        if (s.amplitude != kMaxAmplitude) s.amplitude += 2;
        s.index = s.index == 63 ? 0 : s.index + 1;
    }
    CBuffer& dst = g_cbBackView;
    // The wave state has already moved on by here, so it advances even when nothing can be drawn.
    if (dst.Is32() && source.Is32()) {
        const int w = std::min(dst.Width(), source.Width());
        const int h = std::min(dst.Height(), source.Height());
        // The top row starts at the current index, so the pattern climbs as the index steps. One
        // full period covers 63 * 2 + 1 = 127 rows.
        int k = s.index;
        int paired = 0;
        for (int y = 0; y < h; ++y) {
            uint8_t* d = dst.Row(y);
            const uint8_t* src = source.Row(y);
            if (k < 32) {
                // At full amplitude the peak entry 64 gives 32 * 64 / 128 = 16 pixels to the left.
                // A negative amplitude is held to no shift.
                const int o = std::clamp((g_anWaveTable[k] - 32) * s.amplitude / 128, 0, w);
                const size_t kept = static_cast<size_t>(w - o) * 4;
                // memmove keeps this correct even if source and destination are the same row; the
                // uncovered edge is then cleared to zero.
                std::memmove(d, src + 4 * o, kept);
                std::memset(d + kept, 0, static_cast<size_t>(o) * 4);
            } else {
                const int o = std::clamp((32 - g_anWaveTable[k]) * s.amplitude / 128, 0, w);
                std::memmove(d + 4 * o, src, static_cast<size_t>(w - o) * 4);
                std::memset(d, 0, static_cast<size_t>(o) * 4);
            }
            // Two rows a table entry; the row of entry 63 is used once and the pairing starts
            // afresh at entry 0.
            if (k == 63) {
                k = 0;
                paired = 0;
            } else if (++paired == 2) {
                ++k;
                paired = 0;
            }
        }
    }
    return AtRest(phase);
}

int WaveBands(CBuffer& source, int phase, int step) {
    SimplePhase(phase);
    int& counter = Counter(g_ScreenWave.bandCounter);
    CBuffer& dst = g_cbBackView;
    if (dst.Is32() && source.Is32()) {
        const int b = source.Height() / kBandCount;
        // k runs 0 to 32 and wraps, and the counter shifts the pattern by one band a step.
        auto bandK = [&](int j) { return (counter + j) % 33; };
        // With 12-row bands, k = 8 reads 64 and gives 10 rows, while k = 24 reads 0 and gives 14.
        auto bandHeight = [&](int k) { return b - (g_anWaveTable[2 * k] - 32) / 16; };
        int dstY = 0;
        for (int first = 0; first < kBandCount && dstY < dst.Height();) {
            // A run of neighbouring bands of one height, broken where k passes 16 or wraps
            // after 32 (a run of the first half may still take k = 16 in).
            const int k0 = bandK(first);
            const int height = bandHeight(k0);
            int count = 1;
            for (int k = k0; first + count < kBandCount; ++count) {
                const int next = bandK(first + count);
                if ((k == 16 && k0 < 16) || k == 32 || bandHeight(next) != height) break;
                k = next;
            }
            const int srcY = b * first;
            // The last run is trimmed to the rows left in the destination, and likewise in the
            // source below.
            const int dstH = std::min(height * count, dst.Height() - dstY);
            const int srcH = std::min(b * count, source.Height() - srcY);
            if (dstH > 0 && srcH > 0)
                CBuffer::StretchBlt(dst, 0, dstY, dst.Width(), dstH, source, 0, srcY, source.Width(), srcH, 0);
            dstY += std::max(dstH, 0);
            first += count;
        }
    }
    if (step == 1) ++counter;
    return AtRest(phase);
}

// Amplitude plays no part in the picture here; a stop sets it to 0, so the pass rests in that same
// call.
int ShakeScreen(CBuffer& source, int phase, int step) {
    SimplePhase(phase);
    int& counter = Counter(g_ScreenWave.shakeCounter);
    CBuffer& dst = g_cbBackView;
    if (dst.Is32() && source.Is32() && source.Width() > 16) {
        // An even counter drops the 16 rightmost source columns and an odd one the 16 leftmost;
        // the remainder is stretched to the full width.
        const int x = counter % 2 == 0 ? 0 : 16;
        CBuffer::StretchBlt(dst, 0, 0, dst.Width(), dst.Height(), source, x, 0, source.Width() - 16,
                            source.Height(), 0);
    }
    if (step == 1) ++counter;
    return AtRest(phase);
}

VsWavePasses ScreenWavePasses() {
    return {.waveRows = &WaveRows, .waveBands = &WaveBands, .shakeScreen = &ShakeScreen};
}
