// Loading a generated script of 1 to 4 MB (commands, text with continuations, labels,
// position labels, choices and macros) over a loaded script of the same size, as a jump to
// another script does: the teardown of the old tables is part of each load. Throughput, and
// the 4 MB / 1 MB time ratio. Targets: 4 MB under 100 ms, linear in size.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "BenchSummary.h"
#include "platform/TextCodec.h"
#include "story/script/ScriptLoader.h"
#include "story/script/ScriptState.h"
#include "story/script/ScriptTables.h"
#include "support/ServicesScope.h"

namespace {

// A script of about bytes bytes, about 40 bytes a line.
std::string MakeScript(size_t bytes) {
    const std::string speech = platform::Utf8ToCp932("「今日はいい天気ですね。ソ表ゾ」");
    const std::string more = platform::Utf8ToCp932("それでは、また明日。");
    const std::string choice = platform::Utf8ToCp932("/はい\r\n/いいえ\r\n//\r\n");
    std::string s = "::START\r\n";
    int n = 0;
    while (s.size() < bytes) {
        ++n;
        switch (n % 10) {
        case 0: s += "::L" + std::to_string(n) + "\r\n"; break;
        case 1: s += ":p" + std::to_string(n) + "\r\n"; break;
        case 2: s += "%i = %i + 1   # count\r\n"; break;
        case 3: s += "[" + platform::Utf8ToCp932("太郎") + "]" + speech + "\r\n" + more + "\r\n"; break;
        case 4: s += "wnd(1, POS, 100, 200)\r\n"; break;
        case 5: s += "^if(%i > 3)\r\n"; break;
        case 6: s += "\\cV" + std::to_string(n) + "\r\n" + speech + "\r\n"; break;
        case 7: s += choice; break;
        case 8: s += "^macro(\"m" + std::to_string(n) + "\")\r\n$s=\"x\"\r\n^endm\r\nm" + std::to_string(n) + "\r\n"; break;
        default: s += "$s = \"abc\"\r\n"; break;
        }
    }
    s += "::END\r\n";
    return s;
}

// One load over whatever is loaded now.
double LoadOnce(testing_support::ServicesScope& services) {
    auto t0 = std::chrono::steady_clock::now();
    LoadScript("BENCH", nullptr);
    auto t1 = std::chrono::steady_clock::now();
    if (services.boxes.Count() != 0) std::fprintf(stderr, "unexpected message box\n");
    return std::chrono::duration<double>(t1 - t0).count();
}

void BM_LoadScript(benchmark::State& state) {
    testing_support::ServicesScope services;
    const std::string text = MakeScript(static_cast<size_t>(state.range(0)) << 20);
    services.files.AddFile("txt/BENCH.TXT", text);
    ResetScriptEngineState();
    LoadOnce(services);
    for (auto _ : state) {
        state.SetIterationTime(LoadOnce(services));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["lines"] = static_cast<double>(g_pLines.Size());
    ResetScriptEngineState();
}
BENCHMARK(BM_LoadScript)->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);

// The scaling from 1 MB to 4 MB, as the best of several loads of each.
void BM_LoadScriptScaling(benchmark::State& state) {
    testing_support::ServicesScope services;
    const std::string small = MakeScript(1u << 20), large = MakeScript(4u << 20);
    double ratio = 0;
    for (auto _ : state) {
        double best[2] = {1e9, 1e9};
        for (int k = 0; k < 5; ++k) {
            services.files.AddFile("txt/BENCH.TXT", small);
            LoadOnce(services);
            best[0] = std::min(best[0], LoadOnce(services));
            services.files.AddFile("txt/BENCH.TXT", large);
            LoadOnce(services);
            best[1] = std::min(best[1], LoadOnce(services));
        }
        ratio = best[1] / best[0];
    }
    state.counters["ratio_4MB_over_1MB"] = ratio;
    ResetScriptEngineState();
}
BENCHMARK(BM_LoadScriptScaling)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithSummary(argc, argv, [](const bench::SummaryReporter& r) {
        const double one = r.Median("BM_LoadScript/1"), four = r.Median("BM_LoadScript/4");
        if (one <= 0 || four <= 0) return;
        std::printf("loading over a loaded script of the same size: 1 MB %.1f ms, 4 MB %.1f ms (target under 100 ms); "
                    "4 MB / 1 MB %.2f (linear: 4)\n", one, four, four / one);
    });
}
