#pragma once
#include <cstdint>

#include "graphics/CBuffer.h"
#include "graphics/VirtualScreen.h"

// The screen-wave passes: continuous distortions of the scene layer, switched on and off by the
// script and run through VS_WaveEffect0..2. Each writes into g_cbBackView from the given source
// view. phase: 0 start, 1 run, 2 stop; step 1 moves the wave on by one frame. The result is 1
// when the pass has come to rest after a stop, else 0.

// One period of 32 + 32 sin(2 pi k / 64), rounded, for k = 0..64 (entry 64 repeats entry 0).
extern const int32_t g_anWaveTable[65];

// The wave state, kept between frames and uses; phase 0 resets amplitude and index.
struct ScreenWaveState {
    int32_t amplitude = 0;     // -2..64
    int32_t index = 0;         // 0..63
    int32_t bandCounter = 0;   // 0..32
    int32_t shakeCounter = 0;  // 0..32
};
extern ScreenWaveState& g_ScreenWave;

// Rows shifted sideways along the sine table; the amplitude grows by 2 a step up to 64 and,
// once stopped, shrinks by 4 a frame (and grows by 2 a step) until it reaches 0.
int WaveRows(CBuffer& source, int phase, int step);
// 60 bands of rows stretched taller and shorter along the sine table.
int WaveBands(CBuffer& source, int phase, int step);
// The whole picture moved 8 pixels to one side and the other on alternate frames.
int ShakeScreen(CBuffer& source, int phase, int step);

// The three passes, for the virtual-screen layer (VS_SetWavePasses).
VsWavePasses ScreenWavePasses();
