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
#include "graphics/engine/SpriteSlots.h"

namespace {

constexpr int kW = 1280, kH = 720;
constexpr int kSpriteW = 600, kSpriteH = 700;
constexpr int kSpriteX[4] = {-40, 200, 440, 720};
constexpr int kSysW = 1100, kSysH = 180, kSysX = 90, kSysY = 520;

void Put(std::vector<uint8_t>& px, size_t i, int b, int g, int r, int a) {
    px[4 * i] = static_cast<uint8_t>(b);
    px[4 * i + 1] = static_cast<uint8_t>(g);
    px[4 * i + 2] = static_cast<uint8_t>(r);
    px[4 * i + 3] = static_cast<uint8_t>(a);
}

// A character-like sprite: an opaque body, a soft rim some pixels wide, transparent around it.
std::vector<uint8_t> SoftSprite(int seed) {
    std::vector<uint8_t> px(static_cast<size_t>(kSpriteW) * kSpriteH * 4);
    for (int y = 0; y < kSpriteH; ++y)
        for (int x = 0; x < kSpriteW; ++x) {
            const double dx = (x - kSpriteW / 2) / (kSpriteW * 0.42), dy = (y - kSpriteH * 0.55) / (kSpriteH * 0.5);
            const double d = dx * dx + dy * dy;
            int a = d < 0.9 ? 255 : d < 1.0 ? static_cast<int>((1.0 - d) * 2550) : 0;
            if (y < 40) a = a * y / 40;
            Put(px, static_cast<size_t>(y) * kSpriteW + x, (x + seed * 40) & 255, (y + seed * 70) & 255,
                (x ^ y) & 255, a);
        }
    return px;
}

struct Scene {
    std::vector<uint8_t> background, sprites[4], system;
};

const Scene& Layers() {
    static const Scene scene = [] {
        Scene s;
        s.background.resize(static_cast<size_t>(kW) * kH * 4);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) Put(s.background, static_cast<size_t>(y) * kW + x, x & 255, y & 255, 90, 255);
        for (int k = 0; k < 4; ++k) s.sprites[k] = SoftSprite(k);
        s.system.resize(static_cast<size_t>(kSysW) * kSysH * 4);
        for (size_t i = 0; i < static_cast<size_t>(kSysW) * kSysH; ++i) Put(s.system, i, 20, 20, 40, 200);
        return s;
    }();
    return scene;
}

const int kMmx = 1;

void SetUpEngine() {
    VS_ResetGlobals();
    g_pvsScreen = VS_Create();
    g_pvsPrev = VS_Create();
    g_pvsScene = VS_Create();
    g_pvsNext = VS_Create();
    SetProcessMmxFlag(&kMmx);
    InitMulDivTable();
    ResetGraphicsSeams();
    const Scene& layers = Layers();
    CreateSpriteSlots(6);
    auto fill = [](GrpImage& g, const std::vector<uint8_t>& px, int w, int h, int format, int x, int y, int layer) {
        g.pixels = px;
        g.width = static_cast<int16_t>(w);
        g.height = static_cast<int16_t>(h);
        g.format = static_cast<int8_t>(format);
        g.x = static_cast<int16_t>(x);
        g.y = static_cast<int16_t>(y);
        g.layer = static_cast<int8_t>(layer);
        std::strcpy(g.name, "layer");
    };
    fill(*g_apSprite[0], layers.background, kW, kH, ABM_RGB24, 0, 0, 0);
    for (int k = 0; k < 4; ++k)
        fill(*g_apSprite[1 + k], layers.sprites[k], kSpriteW, kSpriteH, ABM_RGBA32, kSpriteX[k], kH - kSpriteH, 0);
    fill(*g_apSprite[5], layers.system, kSysW, kSysH, ABM_RGBA32, kSysX, kSysY, 1);
}

void BM_ComposeScene(benchmark::State& state) {
    SetUpEngine();
    for (auto _ : state) {
        ComposeScene();
        benchmark::DoNotOptimize(g_pvsScene->pixels);
        benchmark::ClobberMemory();
    }
    ResetSpriteSlots();
    VS_ResetGlobals();
}
BENCHMARK(BM_ComposeScene)->Unit(benchmark::kMillisecond);

// pixman takes premultiplied a8r8g8b8: the layers are premultiplied once, outside the timing.
pixman_image_t* Premultiplied(const std::vector<uint8_t>& px, int w, int h, std::vector<uint32_t>& store) {
    store.resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < store.size(); ++i) {
        const uint32_t a = px[4 * i + 3];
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
        pixman_image_composite32(PIXMAN_OP_SRC, bg, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
        for (int k = 0; k < 4; ++k)
            pixman_image_composite32(PIXMAN_OP_OVER, sprites[k], nullptr, dst, 0, 0, 0, 0, kSpriteX[k], kH - kSpriteH,
                                     kSpriteW, kSpriteH);
        pixman_image_composite32(PIXMAN_OP_OVER, sys, nullptr, dst, 0, 0, 0, 0, kSysX, kSysY, kSysW, kSysH);
        benchmark::DoNotOptimize(dstStore.data());
        benchmark::ClobberMemory();
    }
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
            if (!median && r.run_type != Run::RT_Iteration) continue;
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
    if (m.count("BM_ComposeScene") && m.count("BM_PixmanLayers") && m["BM_PixmanLayers"] > 0)
        std::printf("  ComposeScene / pixman: %.2fx\n", m["BM_ComposeScene"] / m["BM_PixmanLayers"]);
    benchmark::Shutdown();
    return 0;
}
