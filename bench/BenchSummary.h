#pragma once
// The benchmarks' closing summary: a console reporter that also keeps every run's time per
// benchmark, so a program can print its figures beside their references and targets, from the
// median of its repetitions (--benchmark_repetitions=N).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const std::string name = r.run_name.function_name + Args(r);
            if (r.run_type == Run::RT_Iteration) m_times[name].push_back(r.GetAdjustedRealTime());
            // With --benchmark_report_aggregates_only the median is all there is.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") m_medians[name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The median time of a benchmark's runs (its unit, as reported), 0 when it did not run.
    // `name` is the function name, with "/arg" appended for an argument.
    double Median(const std::string& name) const {
        auto it = m_times.find(name);
        if (it == m_times.end() || it->second.empty()) {
            auto m = m_medians.find(name);
            return m == m_medians.end() ? 0 : m->second;
        }
        std::vector<double> v = it->second;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    size_t Runs(const std::string& name) const {
        auto it = m_times.find(name);
        return it == m_times.end() ? 0 : it->second.size();
    }

private:
    static std::string Args(const Run& r) { return r.run_name.args.empty() ? "" : "/" + r.run_name.args; }
    std::map<std::string, std::vector<double>> m_times;
    std::map<std::string, double> m_medians;
};

// Runs the benchmarks with the reporter, then the summary.
template <class Summary>
int RunWithSummary(int argc, char** argv, Summary summary) {
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    summary(reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
