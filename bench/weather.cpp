// One composition of the benchmark scene (a full background, four 600x700 soft sprites and a
// system sprite) with and without the weather layers: 64 petals falling and a 1280x720 filter
// overlay at full level, both stepping every frame. Prints the milliseconds the layers add.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "BenchSummary.h"
#include "SceneLayers.h"
#include "graphics/MmxFlag.h"
#include "graphics/PixelRows.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/ComposeScene.h"
#include "graphics/engine/GraphicsSeams.h"
#include "graphics/engine/SpriteSlots.h"
#include "graphics/engine/weather/FilterOverlay.h"
#include "graphics/engine/weather/Particle.h"

namespace {

using namespace bench;

const int32_t kEffectsOn = 0;

void BM_ComposePlain(benchmark::State& state) {
    TimeComposeScene(state);
}
BENCHMARK(BM_ComposePlain)->Unit(benchmark::kMillisecond);

void BM_ComposeWithWeather(benchmark::State& state) {
    SetUpEngine();
    CParticle particle;
    particle.Init(&kEffectsOn);
    particle.Start(2);
    // Petals spread over the whole screen rather than waiting above it.
    for (size_t i = 0; i < particle.m_Particles.size(); ++i) {
        particle.m_Particles[i].homeY = static_cast<int32_t>(i * 11 % 700);
        particle.m_Particles[i].y = particle.m_Particles[i].homeY;
    }
    CFilterOverlay overlay;
    overlay.Init(&kEffectsOn);
    if (overlay.m_pcPixFr.Create(CBuffer::kKindHeap, 1280, 720, GetProcessMmxFlag()) != CBuffer::kOk) {
        state.SkipWithError("no overlay picture");
        return;
    }
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            uint8_t* p = overlay.m_pcPixFr.Row(y) + 4 * x;
            p[0] = 200, p[1] = 180, p[2] = 255, p[3] = static_cast<uint8_t>((x + y) % 96);
        }
    overlay.m_nState = 1;
    overlay.m_nAlpha = 255;
    overlay.m_nScrollX = 517;
    overlay.m_nScrollY = 233;
    overlay.m_nSpeedX = -2;
    overlay.m_nSpeedY = 1;
    GraphicsSeams seams = GetGraphicsSeams();
    seams.particle = &particle;
    seams.overlay = &overlay;
    SetGraphicsSeams(seams);
    for (auto _ : state) {
        ComposeScene();
        benchmark::DoNotOptimize(g_pvsScene->pixels);
        benchmark::ClobberMemory();
    }
    ResetGraphicsSeams();
    ResetSpriteSlots();
    VS_ResetGlobals();
}
BENCHMARK(BM_ComposeWithWeather)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunWithSummary(argc, argv, [](const SummaryReporter& r) {
        const double plain = r.Median("BM_ComposePlain"), weather = r.Median("BM_ComposeWithWeather");
        std::printf("row kernels: %s\n", ActivePixelRows().name);
        std::printf("  plain composition        %8.3f ms\n", plain);
        std::printf("  with petals and overlay  %8.3f ms\n", weather);
        std::printf("  added by the weather     %8.3f ms (target under 1 ms)\n", weather - plain);
    });
}
