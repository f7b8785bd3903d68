// The state the transition kernels and screen waves keep for the whole run, in one place.
#include "graphics/TransitionKernels.h"
#include "graphics/TransitionStateData.h"
#include "graphics/WavePasses.h"

TransitionKernelState g_TransitionKernelState;
ScreenWaveState& g_ScreenWave = g_TransitionKernelState.m_ScreenWave;

namespace transition {
float& g_fSinePhase = g_TransitionKernelState.m_fSinePhase;
uint32_t& g_nRandomState = g_TransitionKernelState.m_nRandomState;
}  // namespace transition

void TransitionRandomSeed(uint32_t seed) { transition::g_nRandomState = seed; }

int32_t TransitionRandom() {
    transition::g_nRandomState = transition::g_nRandomState * 214013u + 2531011u;
    return static_cast<int32_t>((transition::g_nRandomState >> 16) & 0x7FFF);
}

float SineWavePhase() { return transition::g_fSinePhase; }

void ResetTransitionKernels() { g_TransitionKernelState = TransitionKernelState{}; }
