// Presenting through the scaled presenter on SDL's software renderer: a full 1280x720 frame
// against a 200x100 dirty rectangle. The ratio line says what the dirty path costs.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/D3DPresenter.h"
#include "platform/Services.h"
#include "platform/sdl/SdlDisplay.h"

using namespace platform;

namespace {

struct Rig {
    Rig(int w, int h) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        Services s = GetServices();
        s.display = &display;
        SetServices(s);
        ok = display.OpenWindow("bench", {Rect::FromXYWH(0, 0, w, h), false, false}) && presenter.Init(w, h);
        pixels.resize(static_cast<size_t>(kVirtualW) * kVirtualH * 4);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
    }
    PixelView View() const { return {pixels.data(), kVirtualW * 4, kVirtualW, kVirtualH}; }
    SdlDisplay display;
    CD3DPresenter presenter;
    std::vector<uint8_t> pixels;
    bool ok = false;
    int w = 0;
};

// One window at a time: the 1280x720 desktop (the picture fills it 1:1), then 1920x1080
// (stretched 1.5 times).
std::unique_ptr<Rig> g_rig;
Rig& TheRig(int w, int h) {
    if (!g_rig || g_rig->w != w) {
        g_rig.reset();
        g_rig = std::make_unique<Rig>(w, h);
        g_rig->w = w;
    }
    return *g_rig;
}

void Present(benchmark::State& state, Rect r, int w = kVirtualW, int h = kVirtualH) {
    Rig& rig = TheRig(w, h);
    if (!rig.ok) {
        state.SkipWithError("no SDL renderer");
        return;
    }
    const PixelView view = rig.View();
    for (auto _ : state) benchmark::DoNotOptimize(rig.presenter.Present(view, &r));
    state.counters["us_per_present"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                          benchmark::Counter::kIs1000);
}

void BM_PresentFullFrame(benchmark::State& state) { Present(state, {0, 0, kVirtualW, kVirtualH}); }
void BM_PresentDirtyRect200x100(benchmark::State& state) { Present(state, Rect::FromXYWH(540, 310, 200, 100)); }

void BM_PresentFullFrameScaled1920(benchmark::State& state) { Present(state, {0, 0, kVirtualW, kVirtualH}, 1920, 1080); }
void BM_PresentDirtyRect200x100Scaled1920(benchmark::State& state) { Present(state, Rect::FromXYWH(540, 310, 200, 100), 1920, 1080); }

BENCHMARK(BM_PresentFullFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentDirtyRect200x100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentFullFrameScaled1920)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentDirtyRect200x100Scaled1920)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_rig.reset();
    return 0;
}
