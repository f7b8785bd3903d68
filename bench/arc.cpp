// CArc::Find over a 10,000-entry directory, sequential and random names.
#include <benchmark/benchmark.h>

#include <random>

#include "AosWriter.h"
#include "archive/CArc.h"
#include "support/ServicesScope.h"

namespace {

// Times name lookups in an archive directory of 10,000 one-byte entries. The fixture builds the
// archive in memory, adds it to the scoped file service and opens it, all before a timed loop
// starts. The benchmarks then look names up in the order they were added, from a random list drawn
// beforehand, or at random through FindByPasses.
struct Fixture {
    // Declared before the archive, so it is built first and destroyed last: arc goes away while
    // the services are still in place.
    testing_support::ServicesScope scope;
    CArc arc;
    std::vector<std::string> names;
    Fixture() {
        std::vector<tools::AosEntry> entries;
        for (int i = 0; i < 10000; ++i) {
            names.push_back("ev" + std::to_string(100000 + i) + ".ogg");
            entries.push_back({names.back(), {std::byte{1}}});
        }
        std::vector<std::byte> out;
        std::string err;
        tools::BuildAos("SE.AOS", entries, &out, &err);
        scope.files.AddFile("SE.AOS", std::move(out));
        arc.Open("SE.AOS");
    }
};

void BM_FindSequential(benchmark::State& state) {
    Fixture f;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.arc.Find(f.names[i]));
        if (++i == f.names.size()) i = 0;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_FindSequential);

void BM_FindRandom(benchmark::State& state) {
    Fixture f;
    std::mt19937 rng(3);
    std::vector<std::string> order;
    for (int i = 0; i < 4096; ++i) {
        std::string n = f.names[rng() % f.names.size()];
        if (i % 2) n[0] = 'E';  // half of them in another letter case
        order.push_back(n);
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.arc.Find(order[i]));
        // The list length is a power of two, so the mask wraps the index: 4095 + 1 = 4096, and
        // 4096 & 4095 = 0.
        i = (i + 1) & 4095;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_FindRandom);

void BM_FindByPassesRandom(benchmark::State& state) {
    Fixture f;
    std::mt19937 rng(3);
    for (auto _ : state) benchmark::DoNotOptimize(f.arc.FindByPasses(f.names[rng() % f.names.size()]));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_FindByPassesRandom);

}  // namespace

BENCHMARK_MAIN();
