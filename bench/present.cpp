// Presenting through the scaled presenter on SDL's software renderer: a full 1280x720 frame
// against a 200x100 dirty rectangle, and the whole frame (ComposeScene of a typical scene, then
// its present), 1:1 on a 1280x720 desktop and scaled to 1920x1080. Each present shows a changed
// picture (an unchanged one is not shown again).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchSummary.h"
#include "SceneLayers.h"
#include "graphics/engine/ComposeScene.h"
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
        for (int k = 0; k < 2; ++k) {
            pixels[k].resize(static_cast<size_t>(kVirtualW) * kVirtualH * 4);
            for (size_t i = 0; i < pixels[k].size(); ++i) pixels[k][i] = static_cast<uint8_t>(i * 7 + k);
        }
    }
    // Two pictures that differ in every pixel, taken in turn.
    PixelView View(int k) const { return {pixels[k & 1].data(), kVirtualW * 4, kVirtualW, kVirtualH}; }
    SdlDisplay display;
    CD3DPresenter presenter;
    std::vector<uint8_t> pixels[2];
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
    int k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(rig.presenter.Present(rig.View(++k), &r));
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

// The whole frame: the scene composed (a sprite moves a pixel each frame), then presented.
void Frame(benchmark::State& state, int w, int h) {
    Rig& rig = TheRig(w, h);
    if (!rig.ok) {
        state.SkipWithError("no SDL renderer");
        return;
    }
    bench::SetUpEngine();
    const PixelView scene{g_pvsScene->pixels, g_pvsScene->Stride(), kVirtualW, kVirtualH};
    const Rect all{0, 0, kVirtualW, kVirtualH};
    int step = 0;
    for (auto _ : state) {
        g_apSprite[2]->x = static_cast<int16_t>(bench::kSpriteX[1] + (++step & 1));
        ComposeScene();
        benchmark::DoNotOptimize(rig.presenter.Present(scene, &all));
    }
    ResetSpriteSlots();
    VS_ResetGlobals();
}
void BM_FrameComposeAndPresent(benchmark::State& state) { Frame(state, kVirtualW, kVirtualH); }
void BM_FrameComposeAndPresentScaled1920(benchmark::State& state) { Frame(state, 1920, 1080); }
BENCHMARK(BM_FrameComposeAndPresent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameComposeAndPresentScaled1920)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const int rc = bench::RunWithSummary(argc, argv, [](const bench::SummaryReporter& r) {
        const double full = r.Median("BM_PresentFullFrame"), dirty = r.Median("BM_PresentDirtyRect200x100");
        const double frame = r.Median("BM_FrameComposeAndPresent"), scaled = r.Median("BM_FrameComposeAndPresentScaled1920");
        if (full > 0 && dirty > 0)
            std::printf("present 1:1: full frame %.0f us, 200x100 dirty rectangle %.0f us (%.1f%%; target under 25%%)\n", full,
                        dirty, 100 * dirty / full);
        if (frame > 0 && scaled > 0)
            std::printf("whole frame (compose + present): 1280x720 %.2f ms, scaled to 1920x1080 %.2f ms (a 60 Hz frame: 16.7 ms)\n",
                        frame / 1000, scaled / 1000);
    });
    g_rig.reset();
    return rc;
}
