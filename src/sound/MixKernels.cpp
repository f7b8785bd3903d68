/*
 * Splits 16-bit frames into float planes, doubles a plane's rate with the half-band filter and
 * sums the gained result into a stereo accumulator, one sample at a time. The run-time choice is
 * made between the two vector tables only; the portable table is reached through its own getter.
 */
#include "sound/MixKernels.h"

#include <cmath>

#include "sound/HalfBandUpsampler.h"

namespace {

bool PlanesPortable(float* left, float* right, const int16_t* frames, uint32_t count, int channels) {
    int any = 0;
    for (uint32_t i = 0; i < count; ++i) {
        left[i] = frames[i * static_cast<uint32_t>(channels)];
        any |= frames[i * static_cast<uint32_t>(channels)];
        if (channels == 2) {
            right[i] = frames[2 * i + 1];
            any |= frames[2 * i + 1];
        }
    }
    return any != 0;
}

void HalfBandPortable(int32_t* out, const float* plane, uint32_t count, const float* taps) {
    constexpr int kTaps = CHalfBandUpsampler::kTaps;
    for (uint32_t j = 0; j < count; ++j) {
        const float* p = plane + j;
        float acc = 0.0f;
        // Float addition depends on its order, so regrouping these terms could change the rounded
        // sample and break the match with the other tables.
        for (int k = 0; k < kTaps; ++k) acc += taps[k] * (p[kTaps - 1 - k] + p[kTaps + k]);
        const long v = std::lround(acc);
        out[2 * j] = static_cast<int32_t>(p[kTaps - 1]);
        out[2 * j + 1] = static_cast<int32_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
    }
}

void AddGainedPortable(int32_t* acc, const int32_t* left, const int32_t* right, uint32_t count, int32_t gain) {
    for (uint32_t k = 0; k < count; ++k) {
        // 16384 is half a Q15 unit: sample 3 at gain 16384 gives 65536 >> 15 = 2, and -3 gives
        // -32768 >> 15 = -1, so halves round upwards.
        acc[2 * k] += (left[k] * gain + 16384) >> 15;
        acc[2 * k + 1] += (right[k] * gain + 16384) >> 15;
    }
}

const MixKernels kPortable{"portable", PlanesPortable, HalfBandPortable, AddGainedPortable};

}  // namespace

const MixKernels& GetMixKernelsPortable() { return kPortable; }

const MixKernels& ActiveMixKernels() {
    static const MixKernels& kernels = GetMixKernelsAvx2() != nullptr ? *GetMixKernelsAvx2() : GetMixKernelsSse2();
    return kernels;
}
