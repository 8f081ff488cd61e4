// Keeps each benchmark's time per iteration so that a bench can print ratios after its table: the
// median when runs are repeated (--benchmark_repetitions), otherwise the one run.
#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace tessarine::bench {

class RatioReporter final : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) == 1 ? OO_ColorTabular : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.iterations > 0;
            if (median || (single && !medians.contains(name))) {
                nanoseconds[name] = run.GetAdjustedCPUTime();
            }
            if (median) {
                medians.insert(name);
            }
        }
    }
    std::map<std::string, double> nanoseconds;

private:
    std::set<std::string> medians;
};

} // namespace tessarine::bench
