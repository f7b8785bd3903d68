// Each transition kernel family and screen wave on 1280x720 pictures, in Mpixel/s.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "graphics/CBuffer.h"
#include "graphics/TransitionKernels.h"
#include "graphics/VirtualScreen.h"
#include "graphics/WavePasses.h"

namespace {

// Measures picture effects over a sweep of their progress value, and screen waves at a fixed step,
// on random pictures. Each benchmark builds its own Pictures outside the timed loop. The kernels
// go through Run, which supplies the progress value, while the waves draw through the global back
// view, attached to the benchmark's own output picture.
constexpr int kW = 1280, kH = 720;
const int kMmxOn = 1;

struct Pictures {
    CBuffer from, to, out;
    std::vector<uint8_t> mask;
    Pictures() : mask(static_cast<size_t>(kW) * kH) {
        from.Create(CBuffer::kKindHeap, kW, kH, nullptr);
        to.Create(CBuffer::kKindHeap, kW, kH, nullptr);
        out.Create(CBuffer::kKindHeap, kW, kH, &kMmxOn);
        // The fixed seed gives every benchmark and every run the same pixels and mask, so results
        // can be compared.
        std::mt19937 rng(1);
        for (CBuffer* b : {&from, &to})
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW * 4; ++x) b->Row(y)[x] = static_cast<uint8_t>(rng());
        for (auto& m : mask) m = static_cast<uint8_t>(rng());
    }
};

template <typename F>
void Run(benchmark::State& state, F&& frame) {
    Pictures p;
    float t = 0.0f;
    for (auto _ : state) {
        frame(p, t);
        // 1/64 is exact in a float, so t takes the 65 values 0, 1/64 up to exactly 1.0; the next
        // sum, 65/64, goes back to 0.
        t += 1.0f / 64;
        if (t > 1.0f) t = 0.0f;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t{kW} * kH);
}

// The body is pasted into a lambda that captures nothing, so it can use only p, t and globals.
#define KERNEL(name, body) \
    void BM_##name(benchmark::State& s) { Run(s, [](Pictures& p, float t) { body; }); } \
    BENCHMARK(BM_##name)

KERNEL(MixFade, EffectMixFade(p.out, p.from, p.to, t));
KERNEL(SplitVertical, EffectSplitVertical(p.out, p.from, p.to, t));
KERNEL(SplitHorizontal, EffectSplitHorizontal(p.out, p.from, p.to, t));
KERNEL(MaskFade, EffectMaskFade(p.out, p.from, p.to, p.mask, t));
// Here to comes before from, the reverse of MixFade; ClockWipe90, ClockWipe360 and Iris do the
// same.
KERNEL(Blocks, EffectBlocks(p.out, p.to, p.from, t));
KERNEL(Mosaic, EffectMosaic(p.out, p.from, t));
KERNEL(Blur, EffectBlur(p.out, p.from, t));
KERNEL(SineWave, EffectSineWave(p.out, p.from, t));
KERNEL(CurtainV, EffectCurtainV(p.out, p.from, t));
KERNEL(CurtainH, EffectCurtainH(p.out, p.from, t));
KERNEL(SmearH, EffectSmearH(p.out, p.from, t));
KERNEL(SmearV, EffectSmearV(p.out, p.from, t));
KERNEL(ClockWipe90, EffectClockWipe90(p.out, p.to, p.from, t));
KERNEL(ClockWipe360, EffectClockWipe360(p.out, p.to, p.from, t));
// The last argument is cut to a whole number: t = 1/64 gives 11, t = 0.5 gives 367, t = 1 gives
// 734.
KERNEL(Iris, EffectIris(p.out, &p.to, &p.from, static_cast<int>(t * 734)));
KERNEL(ScatterDiscs, EffectScatterDiscs(p.out, p.from, t));
KERNEL(ZoomIn, ZoomToCentre(p.out, p.from, 1.0f + t * 4.0f, nullptr, 1));
// The factor falls from 1 to about 0.01 and so never reaches zero.
KERNEL(ZoomOut, ZoomToCentre(p.out, p.from, 1.0f - t * 0.99f, nullptr, 1));
KERNEL(RotateZoom, EffectRotateZoom(p.out, p.from, 1.0f + t, t * 360.0f));

// The waves write into the back view; here a picture of the benchmark's own.
template <int (*Pass)(CBuffer&, int, int)>
void BM_Wave(benchmark::State& state) {
    Pictures p;
    g_cbBackView.Attach(kW, kH, 32, p.out.Pixels());
    // This call with 0 as its second argument runs before the timing; the timed calls pass 1.
    Pass(p.from, 0, 1);
    for (auto _ : state) {
        Pass(p.from, 1, 1);
        benchmark::ClobberMemory();
    }
    // Done while p still lives, since the view was attached to pixels that p owns.
    g_cbBackView.Release();
    state.SetItemsProcessed(state.iterations() * int64_t{kW} * kH);
}
BENCHMARK(BM_Wave<WaveRows>)->Name("BM_WaveRows");
BENCHMARK(BM_Wave<WaveBands>)->Name("BM_WaveBands");
BENCHMARK(BM_Wave<ShakeScreen>)->Name("BM_ShakeScreen");

}  // namespace

BENCHMARK_MAIN();
