#pragma once
// The layers of a typical scene for the composition and frame benchmarks: a full 1280x720
// background, four 600x700 soft character sprites and one 1100x180 system sprite, loaded into
// the engine's sprite slots.
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "graphics/AbmFormat.h"
#include "graphics/BlendTables.h"
#include "graphics/MmxFlag.h"
#include "graphics/VirtualScreen.h"
#include "graphics/engine/ComposeScene.h"
#include "graphics/engine/GraphicsSeams.h"
#include "graphics/engine/SpriteSlots.h"

namespace bench {

constexpr int kW = 1280, kH = 720;
constexpr int kSpriteW = 600, kSpriteH = 700;
constexpr int kSpriteX[4] = {-40, 200, 440, 720};
constexpr int kSysW = 1100, kSysH = 180, kSysX = 90, kSysY = 520;

inline void Put(std::vector<uint8_t>& px, size_t i, int b, int g, int r, int a) {
    px[4 * i] = static_cast<uint8_t>(b);
    px[4 * i + 1] = static_cast<uint8_t>(g);
    px[4 * i + 2] = static_cast<uint8_t>(r);
    px[4 * i + 3] = static_cast<uint8_t>(a);
}

// A character-like sprite: an opaque body, a soft rim some pixels wide, transparent around it.
inline std::vector<uint8_t> SoftSprite(int seed) {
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

inline const Scene& Layers() {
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

inline const int kMmx = 1;

inline void SetUpEngine() {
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

// The composition of the layers set up by SetUpEngine, timed, then the engine cleared: the
// reference the benchmarks of what adds to the composition are read against.
inline void TimeComposeScene(benchmark::State& state) {
    SetUpEngine();
    for (auto _ : state) {
        ComposeScene();
        benchmark::DoNotOptimize(g_pvsScene->pixels);
        benchmark::ClobberMemory();
    }
    ResetSpriteSlots();
    VS_ResetGlobals();
}

}  // namespace bench
