// The blits of every frame at 1280x720 against what a general compositor (pixman) and plain
// memcpy give on the same pictures, in the same run. Prints Mpixel/s and the ratios.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "graphics/CBuffer.h"
#include "graphics/PixelRows.h"

namespace {

constexpr int kW = 1280;
constexpr int kH = 720;
constexpr int64_t kPixels = int64_t{kW} * kH;
const int kMmxOn = 1;
const int kMmxOff = 0;

// Random colours; alpha random in runs (a third transparent, a third opaque, a third mixed),
// the same for every contender.
void Fill(CBuffer& b, uint32_t seed, bool opaque) {
    std::mt19937 rng(seed);
    for (int y = 0; y < b.Height(); ++y) {
        uint8_t* row = b.Row(y);
        int mode = 0;
        for (int x = 0; x < b.Width(); ++x) {
            if (x % 16 == 0) mode = static_cast<int>(rng() % 3);
            for (int c = 0; c < 3; ++c) row[4 * x + c] = static_cast<uint8_t>(rng());
            row[4 * x + 3] = opaque || mode == 1 ? 255 : mode == 0 ? 0 : static_cast<uint8_t>(rng());
        }
    }
}

struct Pictures {
    CBuffer src, dst;
    Pictures(const int* mmx, bool opaque) {
        src.Create(CBuffer::kKindHeap, kW, kH, nullptr);
        dst.Create(CBuffer::kKindHeap, kW, kH, mmx);
        Fill(src, 1, opaque);
        Fill(dst, 2, true);
    }
};

void Count(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kPixels); }

void BM_AlphaBlt32(benchmark::State& state) {
    Pictures p(state.range(0) ? &kMmxOn : &kMmxOff, false);
    for (auto _ : state) {
        CBuffer::AlphaBlt32(p.dst, 0, 0, kW, kH, p.src, 0, 0);
        benchmark::ClobberMemory();
    }
    Count(state);
}
BENCHMARK(BM_AlphaBlt32)->ArgName("pair")->Arg(0)->Arg(1);

// The scalar-rule alpha kernel of each table over the same rows (what each processor class gets).
void BM_AlphaRows(benchmark::State& state) {
    const PixelRows* tables[] = {&GetPixelRowsPortable(), &GetPixelRowsSse2(), GetPixelRowsAvx2()};
    const PixelRows* t = tables[state.range(0)];
    if (t == nullptr) {
        state.SkipWithError("no AVX2");
        return;
    }
    Pictures p(nullptr, false);
    for (auto _ : state) {
        for (int y = 0; y < kH; ++y) t->alpha(p.dst.Row(y), p.src.Row(y), kW);
        benchmark::ClobberMemory();
    }
    state.SetLabel(t->name);
    Count(state);
}
BENCHMARK(BM_AlphaRows)->ArgName("table")->Arg(0)->Arg(1)->Arg(2);

void BM_FadeBlt(benchmark::State& state) {
    Pictures p(state.range(0) ? &kMmxOn : &kMmxOff, true);
    for (auto _ : state) {
        CBuffer::FadeBlt(p.src, p.dst, 0, 0, kW, kH, 0, 0, 160);
        benchmark::ClobberMemory();
    }
    Count(state);
}
BENCHMARK(BM_FadeBlt)->ArgName("pair")->Arg(0)->Arg(1);

void BM_CopyRect32(benchmark::State& state) {
    Pictures p(nullptr, true);
    for (auto _ : state) {
        CBuffer::CopyRect32(p.src, p.dst, 0, 0, kW, kH, 0, 0);
        benchmark::ClobberMemory();
    }
    Count(state);
}
BENCHMARK(BM_CopyRect32);

void BM_MemcpyRows(benchmark::State& state) {
    Pictures p(nullptr, true);
    for (auto _ : state) {
        for (int y = 0; y < kH; ++y) std::memcpy(p.dst.Row(y), p.src.Row(y), size_t{kW} * 4);
        benchmark::ClobberMemory();
    }
    Count(state);
}
BENCHMARK(BM_MemcpyRows);

// pixman works on premultiplied pixels: the source is premultiplied once, outside the timing.
struct PixmanPictures {
    std::vector<uint32_t> src, dst;
    pixman_image_t* s = nullptr;
    pixman_image_t* d = nullptr;
    explicit PixmanPictures(bool opaque) : src(kPixels), dst(kPixels) {
        Pictures p(nullptr, opaque);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint8_t* q = p.src.Row(y) + 4 * x;
                const uint32_t a = q[3];
                const uint32_t b = q[0] * a / 255, g = q[1] * a / 255, r = q[2] * a / 255;
                src[static_cast<size_t>(y) * kW + x] = a << 24 | r << 16 | g << 8 | b;
                std::memcpy(&dst[static_cast<size_t>(y) * kW + x], p.dst.Row(y) + 4 * x, 4);
            }
        s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, src.data(), kW * 4);
        d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, dst.data(), kW * 4);
    }
    ~PixmanPictures() {
        pixman_image_unref(s);
        pixman_image_unref(d);
    }
};

void BM_PixmanOver(benchmark::State& state) {
    PixmanPictures p(false);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, p.s, nullptr, p.d, 0, 0, 0, 0, 0, 0, kW, kH);
        benchmark::ClobberMemory();
    }
    Count(state);
}
BENCHMARK(BM_PixmanOver);

void BM_PixmanOverConstMask(benchmark::State& state) {
    PixmanPictures p(true);
    const pixman_color_t level = {0, 0, 0, 160 * 257};
    pixman_image_t* mask = pixman_image_create_solid_fill(&level);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, p.s, mask, p.d, 0, 0, 0, 0, 0, 0, kW, kH);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(mask);
    Count(state);
}
BENCHMARK(BM_PixmanOverConstMask);

// Keeps each run's pixel rate for the ratio table.
class RateReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> mpix;
    std::set<std::string> medians;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for the benchmark; without, its single run.
        for (const Run& r : runs) {
            const auto it = r.counters.find("items_per_second");
            if (it == r.counters.end()) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (median || (r.run_type == Run::RT_Iteration && !medians.count(r.run_name.str())))
                mpix[r.run_name.str()] = it->second.value / 1e6;
            if (median) medians.insert(r.run_name.str());
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& m = reporter.mpix;
    std::printf("\nrow kernels: %s; 1280x720, Mpixel/s\n", ActivePixelRows().name);
    for (const auto& [name, v] : m) std::printf("  %-32s %9.1f\n", name.c_str(), v);
    auto ratio = [&](const char* what, const char* a, const char* b) {
        if (m.count(a) && m.count(b) && m[b] > 0) std::printf("  %-40s %6.2fx\n", what, m[a] / m[b]);
    };
    std::printf("ratios\n");
    ratio("AlphaBlt32 scalar path / pixman OVER", "BM_AlphaBlt32/pair:0", "BM_PixmanOver");
    ratio("AlphaBlt32 pair path / pixman OVER", "BM_AlphaBlt32/pair:1", "BM_PixmanOver");
    ratio("alpha rows portable / pixman OVER", "BM_AlphaRows/table:0", "BM_PixmanOver");
    ratio("alpha rows sse2 / pixman OVER", "BM_AlphaRows/table:1", "BM_PixmanOver");
    ratio("CopyRect32 / memcpy rows", "BM_CopyRect32", "BM_MemcpyRows");
    ratio("FadeBlt scalar path / pixman OVER mask", "BM_FadeBlt/pair:0", "BM_PixmanOverConstMask");
    ratio("FadeBlt pair path / pixman OVER mask", "BM_FadeBlt/pair:1", "BM_PixmanOverConstMask");
    benchmark::Shutdown();
    return 0;
}
