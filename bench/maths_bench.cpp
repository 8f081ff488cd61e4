// Our correctly rounded functions against the C library's, on each range that matters: the step's
// own arguments (the quotients it takes the arc cosine of, the float angles it takes sine and
// cosine of), the whole of [-pi, pi] and [-1, 1], and the large arguments, [2^10, 2^30) and
// [2^30, 2^1000]. Throughput over 4096 fresh arguments, each call independent of the last (as a
// step's pairs are); at the end, each range's time per call, ours over the library's.
#include <algorithm>
#include <benchmark/benchmark.h>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "maths/rounded/rounded_maths.h"

namespace {

namespace rounded = tessarine::maths::rounded;

constexpr int argumentCount = 4096;
constexpr double pi = 3.141592653589793;

// A reproducible generator (no library maths): 24 random bits at a time.
struct Draw {
    std::uint32_t state = 12345;
    std::uint32_t next() { return (state = state * 1664525u + 1013904223u) >> 8; }
    double unit() { return (next() * 0x1p-24 + next()) * 0x1p-24; } // [0, 1), 48 bits
};

// dyS / distance for floats as a swarm has them.
std::vector<double> quotients() {
    std::vector<double> out;
    Draw draw;
    while (out.size() < argumentCount) {
        const float dy = static_cast<float>(draw.next() % 2000001) * 1e-5f - 10.0f;
        const float dx = static_cast<float>(draw.next() % 2000001) * 1e-5f - 10.0f;
        const float distance = static_cast<float>(std::sqrt(double(dx) * dx + double(dy) * dy));
        if (distance > 0.0f)
            out.push_back(double(dy) / double(distance));
    }
    return out;
}

// The 32-bit angles the step takes sine and cosine of.
std::vector<double> stepAngles() {
    std::vector<double> out;
    for (const double q : quotients()) {
        const float a = static_cast<float>(std::acos(q));
        out.push_back(std::bit_cast<std::uint32_t>(a) % 2 != 0 ? -double(a) : double(a));
    }
    return out;
}

// Uniform on [low, high].
std::vector<double> uniform(double low, double high) {
    std::vector<double> out;
    Draw draw;
    while (out.size() < argumentCount)
        out.push_back(low + (high - low) * draw.unit());
    return out;
}

// Every binade of [2^low, 2^high) as likely, uniform within each.
std::vector<double> binades(int low, int high) {
    std::vector<double> out;
    Draw draw;
    while (out.size() < argumentCount) {
        const int e = low + static_cast<int>(draw.next() % static_cast<std::uint32_t>(high - low));
        out.push_back(std::ldexp(1.0 + draw.unit(), e));
    }
    return out;
}

// Every input once per iteration, each result summed so that none can be left out: the calls are
// independent, so this is their throughput.
template <typename Function>
void timeEach(benchmark::State& state, const std::vector<double>& inputs, Function function) {
    for (auto _ : state) {
        double sum = 0.0;
        for (const double x : inputs) {
            sum += function(x);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(inputs.size()));
}

double librarySineCosine(double x) {
    double s = 0.0;
    double c = 0.0;
#if defined(__GLIBC__)
    ::sincos(x, &s, &c);
#else
    s = std::sin(x);
    c = std::cos(x);
#endif
    return s + c;
}

double ourSineCosine(double x) {
    double s = 0.0;
    double c = 0.0;
    rounded::sineCosine(x, s, c);
    return s + c;
}

struct Range {
    const char* name;
    std::vector<double> (*inputs)();
    double (*ours)(double);
    double (*library)(double);
};

const Range ranges[] = {
    {"acos, the step's quotients", quotients, rounded::arcCosine,
     [](double x) { return std::acos(x); }},
    {"sincos, the step's angles", stepAngles, ourSineCosine, librarySineCosine},
    {"sin on [-pi, pi]", [] { return uniform(-pi, pi); }, rounded::sine,
     [](double x) { return std::sin(x); }},
    {"cos on [-pi, pi]", [] { return uniform(-pi, pi); }, rounded::cosine,
     [](double x) { return std::cos(x); }},
    {"acos on [-1, 1]", [] { return uniform(-1.0, 1.0); }, rounded::arcCosine,
     [](double x) { return std::acos(x); }},
    {"sin on [2^10, 2^30)", [] { return binades(10, 30); }, rounded::sine,
     [](double x) { return std::sin(x); }},
    {"cos on [2^10, 2^30)", [] { return binades(10, 30); }, rounded::cosine,
     [](double x) { return std::cos(x); }},
    {"sin on [2^30, 2^1000]", [] { return binades(30, 1000); }, rounded::sine,
     [](double x) { return std::sin(x); }},
    {"cos on [2^30, 2^1000]", [] { return binades(30, 1000); }, rounded::cosine,
     [](double x) { return std::cos(x); }},
};

// The console's report, and each run's CPU time per call kept for the table at the end (the
// median of the repetitions, with --benchmark_repetitions).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::vector<double>> nanoseconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                const double seconds =
                    run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
                nanoseconds[run.run_name.function_name].push_back(seconds * 1e9 / argumentCount);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double median(const std::string& name) const {
        const auto found = nanoseconds.find(name);
        if (found == nanoseconds.end())
            return 0.0;
        std::vector<double> v = found->second;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (const Range& range : ranges) {
        const std::vector<double> inputs = range.inputs();
        const std::string name = range.name;
        benchmark::RegisterBenchmark((name + " / ours").c_str(), [inputs, f = range.ours](
                                                                     benchmark::State& state) {
            timeEach(state, inputs, f);
        })->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + " / library").c_str(), [inputs, f = range.library](
                                                                        benchmark::State& state) {
            timeEach(state, inputs, f);
        })->Unit(benchmark::kMicrosecond);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-30s %12s %12s %8s\n", "time per call", "ours (ns)", "library (ns)", "ratio");
    for (const Range& range : ranges) {
        const std::string name = range.name;
        const double ours = reporter.median(name + " / ours");
        const double library = reporter.median(name + " / library");
        if (ours > 0.0 && library > 0.0) // else filtered out
            std::printf("%-30s %12.1f %12.1f %8.2f\n", range.name, ours, library, ours / library);
    }
    benchmark::Shutdown();
    return 0;
}
