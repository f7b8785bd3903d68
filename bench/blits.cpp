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

// Measures the pixel rate of the CBuffer blits and the row kernels on one picture size, with
// pixman and memcpy as references. The benchmarks take their pictures from the same seeded fill
// and report their pixels through Count; RateReporter then stores each rate under its run name,
// and main divides the rates by one another. Those names tie the parts together: main spells out
// argument names such as "pair:0/run:16", so a renamed benchmark or argument silently loses its
// ratio line.
constexpr int kW = 1280;
constexpr int kH = 720;
constexpr int64_t kPixels = int64_t{kW} * kH;
// Create takes the flag by address, so the two settings are objects and not plain literals.
const int kMmxOn = 1;
const int kMmxOff = 0;

// Random colours; alpha random in runs of `run` pixels (a third transparent, a third opaque, a
// third mixed), the same for every contender. Short runs are the worst case; sprites have long
// ones (wide transparent margins, opaque bodies).
constexpr int kShortRun = 16;
constexpr int kLongRun = 400;
void Fill(CBuffer& b, uint32_t seed, bool opaque, int run = kShortRun) {
    std::mt19937 rng(seed);
    for (int y = 0; y < b.Height(); ++y) {
        uint8_t* row = b.Row(y);
        int mode = 0;
        for (int x = 0; x < b.Width(); ++x) {
            // Column 0 always draws a mode, so runs never carry over from the row above. At 1280
            // wide, runs of 400 start at 0, 400, 800 and 1200, the last being 80 pixels long.
            if (x % run == 0) mode = static_cast<int>(rng() % 3);
            for (int c = 0; c < 3; ++c) row[4 * x + c] = static_cast<uint8_t>(rng());
            // Mode 1 gives opaque pixels, mode 0 transparent ones and mode 2 a fresh random alpha
            // for each pixel.
            row[4 * x + 3] = opaque || mode == 1 ? 255 : mode == 0 ? 0 : static_cast<uint8_t>(rng());
        }
    }
}

// The source follows the requested alpha pattern while the destination is filled opaque. The flag
// goes to the destination alone; the source is created with null.
struct Pictures {
    CBuffer src, dst;
    Pictures(const int* mmx, bool opaque, int run = kShortRun) {
        src.Create(CBuffer::kKindHeap, kW, kH, nullptr);
        dst.Create(CBuffer::kKindHeap, kW, kH, mmx);
        Fill(src, 1, opaque, run);
        Fill(dst, 2, true);
    }
};

// The library divides this total by the elapsed time to give items_per_second, the counter
// RateReporter reads. One iteration counts 1280 * 720 = 921,600 pixels.
void Count(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kPixels); }

void BM_AlphaBlt32(benchmark::State& state) {
    Pictures p(state.range(0) ? &kMmxOn : &kMmxOff, false, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        CBuffer::AlphaBlt32(p.dst, 0, 0, kW, kH, p.src, 0, 0);
        benchmark::ClobberMemory();
    }
    Count(state);
}
// The product gives four runs, from BM_AlphaBlt32/pair:0/run:16 to BM_AlphaBlt32/pair:1/run:400.
BENCHMARK(BM_AlphaBlt32)->ArgNames({"pair", "run"})->ArgsProduct({{0, 1}, {kShortRun, kLongRun}});

// The scalar-rule alpha kernel of each table over the same rows (what each processor class gets).
void BM_AlphaRows(benchmark::State& state) {
    // The order fixes what table:0, table:1 and table:2 mean in main's ratios. The AVX2 entry is a
    // pointer that may be null.
    const PixelRows* tables[] = {&GetPixelRowsPortable(), &GetPixelRowsSse2(), GetPixelRowsAvx2()};
    const PixelRows* t = tables[state.range(0)];
    // A skipped run never reaches Count, so it has no rate and its ratio line is left out.
    if (t == nullptr) {
        state.SkipWithError("no AVX2");
        return;
    }
    Pictures p(nullptr, false, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        for (int y = 0; y < kH; ++y) t->alpha(p.dst.Row(y), p.src.Row(y), kW);
        benchmark::ClobberMemory();
    }
    state.SetLabel(t->name);
    Count(state);
}
BENCHMARK(BM_AlphaRows)->ArgNames({"table", "run"})->ArgsProduct({{0, 1, 2}, {kShortRun, kLongRun}});

void BM_FadeBlt(benchmark::State& state) {
    Pictures p(state.range(0) ? &kMmxOn : &kMmxOff, true);
    for (auto _ : state) {
        // The source comes first here, while AlphaBlt32 takes the destination first. The level 160
        // is matched by the mask in BM_PixmanOverConstMask.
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
    // These vectors own the pixels; the pixman images refer to them without copying, so they must
    // not be resized while the images live.
    std::vector<uint32_t> src, dst;
    pixman_image_t* s = nullptr;
    pixman_image_t* d = nullptr;
    explicit PixmanPictures(bool opaque, int run = kShortRun) : src(kPixels), dst(kPixels) {
        Pictures p(nullptr, opaque, run);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint8_t* q = p.src.Row(y) + 4 * x;
                const uint32_t a = q[3];
                // The division truncates: a colour of 200 at alpha 128 becomes 25600 / 255 = 100.
                const uint32_t b = q[0] * a / 255, g = q[1] * a / 255, r = q[2] * a / 255;
                src[static_cast<size_t>(y) * kW + x] = a << 24 | r << 16 | g << 8 | b;
                // The destination needs no premultiplying: Fill made it opaque, and scaling by 255
                // / 255 changes nothing.
                std::memcpy(&dst[static_cast<size_t>(y) * kW + x], p.dst.Row(y) + 4 * x, 4);
            }
        s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, src.data(), kW * 4);
        d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, dst.data(), kW * 4);
    }
    // The body runs before the members are destroyed, so the images are released while their
    // pixels still exist.
    ~PixmanPictures() {
        pixman_image_unref(s);
        pixman_image_unref(d);
    }
};

// pixman 0.42 composites with SSE2/SSSE3: 128-bit vectors, the width of our SSE2 row kernels.
void BM_PixmanOver(benchmark::State& state) {
    PixmanPictures p(false, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, p.s, nullptr, p.d, 0, 0, 0, 0, 0, 0, kW, kH);
        benchmark::ClobberMemory();
    }
    Count(state);
}
BENCHMARK(BM_PixmanOver)->ArgName("run")->Arg(kShortRun)->Arg(kLongRun);

void BM_PixmanOverConstMask(benchmark::State& state) {
    PixmanPictures p(true);
    // pixman colours have 16 bits a channel. 160 * 257 = 41120 is the same fraction of 65535 as
    // 160 is of 255, so the mask has exactly FadeBlt's level.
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
    // Names whose median has arrived; a single run reported later must not replace it.
    std::set<std::string> medians;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for the benchmark; without, its single run.
        for (const Run& r : runs) {
            const auto it = r.counters.find("items_per_second");
            if (it == r.counters.end()) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            // Single runs overwrite one another until a median comes, and other aggregates such as
            // the mean are passed over. The run name carries no aggregate suffix, so a median
            // lands on the same key as its repetitions.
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
    // Both names are checked before m[] is used, since indexing a missing name would insert a
    // zero. A benchmark filtered out or skipped therefore prints no line. These are rates, so 3000
    // against 1500 Mpixel/s prints 2.00x and a larger figure means a faster first contender.
    auto ratio = [&](const char* what, const char* a, const char* b) {
        if (m.count(a) && m.count(b) && m[b] > 0) std::printf("  %-40s %6.2fx\n", what, m[a] / m[b]);
    };
    std::printf("ratios\n");
    for (const int run : {kShortRun, kLongRun}) {
        const std::string r = "run:" + std::to_string(run), px = "BM_PixmanOver/" + r;
        std::printf(" alpha runs of %d pixels (target: AlphaBlt32 at least pixman's rate)\n", run);
        // The joined strings are temporaries that last until the end of the statement, so the
        // pointers stay valid throughout the call.
        ratio("AlphaBlt32 scalar path / pixman OVER", ("BM_AlphaBlt32/pair:0/" + r).c_str(), px.c_str());
        ratio("AlphaBlt32 pair path / pixman OVER", ("BM_AlphaBlt32/pair:1/" + r).c_str(), px.c_str());
        ratio("alpha rows portable / pixman OVER", ("BM_AlphaRows/table:0/" + r).c_str(), px.c_str());
        ratio("alpha rows sse2 / pixman OVER (both 128-bit)", ("BM_AlphaRows/table:1/" + r).c_str(), px.c_str());
        ratio("alpha rows avx2 / pixman OVER (256 / 128-bit)", ("BM_AlphaRows/table:2/" + r).c_str(), px.c_str());
    }
    ratio("CopyRect32 / memcpy rows", "BM_CopyRect32", "BM_MemcpyRows");
    ratio("FadeBlt scalar path / pixman OVER mask", "BM_FadeBlt/pair:0", "BM_PixmanOverConstMask");
    ratio("FadeBlt pair path / pixman OVER mask", "BM_FadeBlt/pair:1", "BM_PixmanOverConstMask");
    benchmark::Shutdown();
    return 0;
}
