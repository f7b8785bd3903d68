#pragma once
#include <cstdint>

// The kernels' own state (TransitionState.cpp); reset by ResetTransitionKernels.
namespace transition {
extern float g_fSinePhase;       // the sine-wave kernel's phase, radians, 0 .. 2 pi
extern uint32_t g_nRandomState;  // the smear's generator
}  // namespace transition
