// Loading a 1280x720 background from "GRP.AOS" as a 24-bit BMP, as a channel-coded 32-bit
// picture and as a packed .cmp, against decoding the same picture as PNG with libpng.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "AosWriter.h"
#include "HuffPack.h"
#include "ImageEncode.h"
#include "PngIo.h"
#include "archive/CArc.h"
#include "graphics/engine/GrpImage.h"
#include "graphics/engine/LoadGraphic.h"
#include "support/ServicesScope.h"

namespace {

constexpr int kW = 1280, kH = 720;

// A background-like picture: smooth gradients and shapes with a little noise, opaque.
const std::vector<uint8_t>& Picture() {
    static const std::vector<uint8_t> bgra = [] {
        std::vector<uint8_t> p(static_cast<size_t>(kW) * kH * 4);
        std::mt19937 rng(1);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                uint8_t* o = p.data() + (static_cast<size_t>(y) * kW + x) * 4;
                // s stays within -1 and 1, so blue runs from 40 to 200 before the noise.
                const double s = std::sin(x * 0.01) * std::cos(y * 0.013);
                // One noise value from -2 to 2 is added to all three colours of a pixel, so it
                // changes the brightness more than the hue.
                const int n = static_cast<int>(rng() % 5) - 2;
                o[0] = static_cast<uint8_t>(std::clamp(static_cast<int>(120 + 80 * s) + n, 0, 255));
                // The last row gives 719 * 255 / 720 = 254. The clamp matters at the edges: row 0
                // with noise -2 would otherwise wrap to 254.
                o[1] = static_cast<uint8_t>(std::clamp(y * 255 / kH + n, 0, 255));
                o[2] = static_cast<uint8_t>(std::clamp(x * 255 / kW + n, 0, 255));
                o[3] = 255;
            }
        return p;
    }();
    return bgra;
}

// The member order matters: scope is constructed before arc and destroyed after it, so the
// services it sets up outlast the archive.
struct Fixture {
    testing_support::ServicesScope scope;
    CArc arc;
    Fixture() {
        const auto& pic = Picture();
        // The same BMP bytes go in plain and packed, so bg24 and bgpk differ by the packing and
        // not by the picture.
        const auto bmp = tools::EncodeBmp24(kW, kH, pic);
        std::vector<tools::AosEntry> entries{{"bg24.bmp", bmp},
                                             {"bg32.abm", tools::EncodeAbm32(kW, kH, pic)},
                                             {"bgpk.cmp", tools::HuffPack(bmp)}};
        std::vector<std::byte> out;
        std::string err;
        tools::BuildAos("GRP.AOS", entries, &out, &err);
        scope.files.AddFile("GRP.AOS", out);
        arc.Open("GRP.AOS");
    }
};

// Built at the first call, which Load makes before its timed loop, so encoding the pictures and
// building the archive are not measured. The three load benchmarks share it.
Fixture& F() {
    static Fixture f;
    return f;
}

// The name has no extension, though the archive entries do. A result other than 1 from LoadGraphic
// counts as a failed load.
void Load(benchmark::State& state, const char* name) {
    Fixture& f = F();
    GrpImage img;
    for (auto _ : state) {
        if (LoadGraphic(img, name, 0, &f.arc, 0, 0) != 1) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(img.pixels.data());
    }
    // Items are pixels, 921,600 an iteration, so the rates compare directly with the PNG
    // benchmark.
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void BM_LoadBmp24FromArchive(benchmark::State& s) { Load(s, "bg24"); }
void BM_LoadChannelCoded32FromArchive(benchmark::State& s) { Load(s, "bg32"); }
void BM_LoadPackedCmpFromArchive(benchmark::State& s) { Load(s, "bgpk"); }

void BM_LibpngDecodePng(benchmark::State& state) {
    // Picture() stores blue first and RgbaImage wants red first, so bytes 0 and 2 of each pixel
    // are swapped before encoding.
    tools::RgbaImage img{kW, kH, tools::SwapRedBlue(Picture())};
    std::string err;
    static const auto png = *tools::EncodePng(img, &err);
    for (auto _ : state) {
        // The PNG is decoded straight from memory, while the Load benchmarks also include getting
        // the entry out of the archive.
        auto out = tools::DecodePng(png, &err);
        if (!out) state.SkipWithError("png decode failed");
        benchmark::DoNotOptimize(out->rgba.data());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
    state.counters["png_bytes"] = static_cast<double>(png.size());
}

BENCHMARK(BM_LoadBmp24FromArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadChannelCoded32FromArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPackedCmpFromArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpngDecodePng)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
