/*
 * Runs the installed wave passes and keeps the one pass state they share: 1 turns into 2 with the
 * starting call, and 3 repeats the stop phase until the pass reports rest, which sets 0.
 */
#include "graphics/VirtualScreen.h"

namespace {

VsWavePasses g_passes;

// Phases of the passes: 0 start, 1 run, 2 stop.
int RunPass(VsWavePass pass, VirtualScreen* screen, int step) {
    int& state = VS_ScreenPassState();
    int phase = 1;
    if (state == 1) {
        phase = 0;
        state = 2;
    } else if (state == 3) {
        phase = 2;
    }
    int rest = 0;
    if (pass) {
        // An unusable screen leaves this view unattached, but the pass is still called, so its
        // phases go on.
        CBuffer source;
        if (screen && screen->pixels && screen->header.biBitCount == 32)
            source.Attach(VirtualScreen::kWidth, VirtualScreen::kHeight, 32, screen->pixels);
        rest = pass(source, phase, step);
    } else {
        // Without a pass, a stop ends at once.
        rest = phase == 2 ? 1 : 0;
    }
    if (rest) state = 0;
    return rest;
}

}  // namespace

void VS_SetWavePasses(const VsWavePasses& passes) { g_passes = passes; }
int& VS_ScreenPassState() { return g_VsState.m_nScreenPassState; }

int VS_WaveEffect0(VirtualScreen* screen, int step) { return RunPass(g_passes.waveRows, screen, step); }
int VS_WaveEffect1(VirtualScreen* screen, int step) { return RunPass(g_passes.waveBands, screen, step); }
int VS_WaveEffect2(VirtualScreen* screen, int step) { return RunPass(g_passes.shakeScreen, screen, step); }
