// ComposeScene of a full background, four 600x700 soft sprites and one system sprite, against
// pixman compositing the same layers (SRC for the background, OVER for the rest) in the same
// run. Prints milliseconds per composition and the ratio.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "graphics/AbmFormat.h"
#include "graphics/BlendTables.h"
#include "graphics/MmxFlag.h"
#include "graphics/PixelRows.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/GraphicsSeams.h"
#include "graphics/engine/ComposeScene.h"
#include "SceneLayers.h"
#include "graphics/engine/SpriteSlots.h"

namespace {

using namespace bench;

// Times one composition of the same scene done by the engine and by pixman, and compares the two.
// TimeComposeScene sets up and clears the engine around its loop, while the pixman benchmark
// converts the pictures from Layers() and draws them at the same positions. TimeReporter keeps a
// time per run name, from which main prints the ratio; below 1 means the engine is faster. Both
// benchmarks must stay registered in milliseconds, because the times are printed as such without
// conversion.
void BM_ComposeScene(benchmark::State& state) {
    TimeComposeScene(state);
}
BENCHMARK(BM_ComposeScene)->Unit(benchmark::kMillisecond);

// pixman takes premultiplied a8r8g8b8: the layers are premultiplied once, outside the timing.
pixman_image_t* Premultiplied(const std::vector<uint8_t>& px, int w, int h, std::vector<uint32_t>& store) {
    // The caller owns the store and the returned image points into it, so it must outlive the
    // image and keep its size.
    store.resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < store.size(); ++i) {
        const uint32_t a = px[4 * i + 3];
        // Adding 127 rounds to the nearest value: 20 at alpha 200 gives 4127 / 255 = 16, where
        // plain truncation would give 15. Alpha 255 leaves a colour unchanged.
        auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
        store[i] = a << 24 | pm(px[4 * i + 2]) << 16 | pm(px[4 * i + 1]) << 8 | pm(px[4 * i]);
    }
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, store.data(), w * 4);
}

void BM_PixmanLayers(benchmark::State& state) {
    const Scene& layers = Layers();
    std::vector<uint32_t> bgStore, spriteStore[4], sysStore, dstStore(static_cast<size_t>(kW) * kH);
    pixman_image_t* bg = Premultiplied(layers.background, kW, kH, bgStore);
    pixman_image_t* sprites[4];
    for (int k = 0; k < 4; ++k) sprites[k] = Premultiplied(layers.sprites[k], kSpriteW, kSpriteH, spriteStore[k]);
    pixman_image_t* sys = Premultiplied(layers.system, kSysW, kSysH, sysStore);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, dstStore.data(), kW * 4);
    for (auto _ : state) {
        // SRC overwrites the whole destination, so each iteration starts afresh and nothing of the
        // previous one shows through.
        pixman_image_composite32(PIXMAN_OP_SRC, bg, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
        // Later sprites cover earlier ones. Their top is at 720 - 700 = 20, and pixman clips what
        // falls outside: 40 columns on the left of the first (x = -40) and 40 on the right of the
        // last (720 + 600 = 1320).
        for (int k = 0; k < 4; ++k)
            pixman_image_composite32(PIXMAN_OP_OVER, sprites[k], nullptr, dst, 0, 0, 0, 0, kSpriteX[k], kH - kSpriteH,
                                     kSpriteW, kSpriteH);
        pixman_image_composite32(PIXMAN_OP_OVER, sys, nullptr, dst, 0, 0, 0, 0, kSysX, kSysY, kSysW, kSysH);
        benchmark::DoNotOptimize(dstStore.data());
        benchmark::ClobberMemory();
    }
    // The images are released before the stores they point into go out of scope.
    for (pixman_image_t* i : sprites) pixman_image_unref(i);
    pixman_image_unref(bg);
    pixman_image_unref(sys);
    pixman_image_unref(dst);
}
BENCHMARK(BM_PixmanLayers)->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration (the median with repetitions).
class TimeReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ms;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            // Aggregates other than the median, such as the mean or the deviation, would otherwise
            // overwrite the time.
            if (!median && r.run_type != Run::RT_Iteration) continue;
            // Once a median is stored, a single run of the same name no longer replaces it.
            if (!median && ms.count(r.run_name.str()) && medians.count(r.run_name.str())) continue;
            ms[r.run_name.str()] = r.GetAdjustedRealTime();  // in the run's unit: milliseconds
            if (median) medians.insert(r.run_name.str());
        }
    }

private:
    std::set<std::string> medians;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& m = reporter.ms;
    std::printf("\nrow kernels: %s; background 1280x720, four 600x700 soft sprites, one %dx%d system sprite\n",
                ActivePixelRows().name, kSysW, kSysH);
    for (const auto& [name, v] : m) std::printf("  %-24s %8.3f ms per composition\n", name.c_str(), v);
    // Both names are looked up first, as a benchmark filter may have left one out and indexing
    // would insert a zero. Times of 1.8 and 2.0 ms print 0.90x.
    if (m.count("BM_ComposeScene") && m.count("BM_PixmanLayers") && m["BM_PixmanLayers"] > 0)
        std::printf("  ComposeScene / pixman: %.2fx (target at most 0.9x)\n", m["BM_ComposeScene"] / m["BM_PixmanLayers"]);
    benchmark::Shutdown();
    return 0;
}
