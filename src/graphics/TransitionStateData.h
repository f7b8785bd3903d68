#pragma once
#include <cstdint>

#include "graphics/WavePasses.h"

// What the transition kernels and screen waves keep for the whole run. The globals of these
// names are references into g_TransitionKernelState; ResetTransitionKernels assigns a fresh
// record. A plain value: it copies.
struct TransitionKernelState {
    ScreenWaveState m_ScreenWave;
    float m_fSinePhase = 0.0f;     // the sine-wave kernel's phase, radians, 0 .. 2 pi
    uint32_t m_nRandomState = 0;   // the smear's generator
};
extern TransitionKernelState g_TransitionKernelState;

namespace transition {
extern float& g_fSinePhase;
extern uint32_t& g_nRandomState;
}  // namespace transition
