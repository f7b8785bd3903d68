#pragma once
#include <cstdint>

// The mixer's inner loops for a buffer at half the device's rate. Each table gives the same
// samples; the vector tables only do them several at a time.
struct MixKernels {
    // Frames of 1 or 2 channels of 16 bits as floats: left gets the first channel, right
    // (stereo only) the second. False when every sample is zero.
    using Planes = bool (*)(float* left, float* right, const int16_t* frames, uint32_t count, int channels);
    // The half-band filter at the doubled rate for count consecutive centres of one channel's
    // plane: out[2j] is the input sample at the centre, plane[j + kTaps - 1]; out[2j + 1] the
    // sum, over k from 0 to kTaps - 1 in that order, of taps[k] x (plane[j + kTaps - 1 - k] +
    // plane[j + kTaps + k]), rounded half away from zero and clamped to 16 bits. The vector
    // tables compute count rounded up to their vector width: out (2 x (count + kMixPad)) and
    // plane (count + kMixPad + 2 x kTaps) must have room for that.
    using HalfBand = void (*)(int32_t* out, const float* plane, uint32_t count, const float* taps);
    // Adds count stereo frames into acc: acc[2k] += (left[k] x gain + 16384) >> 15, and the
    // same of right[k] into acc[2k + 1]; gain is a level in Q15 (0..32768), the samples 16-bit
    // values.
    using AddGained = void (*)(int32_t* acc, const int32_t* left, const int32_t* right, uint32_t count, int32_t gain);

    const char* name;
    Planes planes;
    HalfBand halfBand;
    AddGained addGained;
};

// The widest vector of any table, in samples.
constexpr uint32_t kMixPad = 8;

// One sample at a time in plain C++.
const MixKernels& GetMixKernelsPortable();
// Four samples a step (SSE2, present on every x86-64 processor).
const MixKernels& GetMixKernelsSse2();
// Eight samples a step; null when the processor lacks AVX2.
const MixKernels* GetMixKernelsAvx2();
// The fastest table this processor runs, chosen once.
const MixKernels& ActiveMixKernels();
