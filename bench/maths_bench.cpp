// Our correctly rounded functions against the C library's: throughput over fresh arguments (4096
// different ones), each call independent of the last. First as the step uses them (arguments
// drawn as the step draws them: the floor a step's 99 independent pairs can reach), then each
// function alone on its whole range, sine and cosine also on [2^10, 2^30) and [2^30, 2^1000]; it
// closes with each of ours as a multiple of the library's time.
#include <benchmark/benchmark.h>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "maths/rounded/builds.h"
#include "maths/rounded/rounded_maths.h"
#include "ratio_reporter.h"
#include "split_mix.h"

namespace {

namespace rounded = tessarine::maths::rounded;

// dyS / distance for floats as a swarm has them (a reproducible generator, no library maths).
std::vector<double> quotients() {
    std::vector<double> out;
    std::uint32_t state = 12345;
    auto next = [&state] { return (state = state * 1664525u + 1013904223u) >> 8; };
    while (out.size() < 4096) {
        const float dy = static_cast<float>(next() % 2000001) * 1e-5f - 10.0f;
        const float dx = static_cast<float>(next() % 2000001) * 1e-5f - 10.0f;
        const float distance = static_cast<float>(std::sqrt(double(dx) * dx + double(dy) * dy));
        if (distance > 0.0f)
            out.push_back(double(dy) / double(distance));
    }
    return out;
}

// The 32-bit angles the step takes sine and cosine of.
std::vector<double> angles() {
    std::vector<double> out;
    for (const double q : quotients()) {
        const float a = static_cast<float>(std::acos(q));
        out.push_back(std::bit_cast<std::uint32_t>(a) % 2 != 0 ? -double(a) : double(a));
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

void BM_ArcCosineOurs(benchmark::State& state) {
    timeEach(state, quotients(), [](double x) { return rounded::arcCosine(x); });
}
BENCHMARK(BM_ArcCosineOurs);

void BM_ArcCosineLibrary(benchmark::State& state) {
    timeEach(state, quotients(), [](double x) { return std::acos(x); });
}
BENCHMARK(BM_ArcCosineLibrary);

void BM_SineCosineOurs(benchmark::State& state) {
    timeEach(state, angles(), [](double x) {
        double s = 0.0;
        double c = 0.0;
        rounded::sineCosine(x, s, c);
        return s + c;
    });
}
BENCHMARK(BM_SineCosineOurs);

void BM_SineCosineLibrary(benchmark::State& state) {
    timeEach(state, angles(), [](double x) {
        double s = 0.0;
        double c = 0.0;
#if defined(__GLIBC__)
        ::sincos(x, &s, &c);
#else
        s = std::sin(x);
        c = std::cos(x);
#endif
        return s + c;
    });
}
BENCHMARK(BM_SineCosineLibrary);

// 4096 doubles drawn evenly from [low, high), or with every exponent of it equally likely.
std::vector<double> drawn(double low, double high, bool byExponent) {
    tessarine::test_support::SplitMix random{2026};
    std::vector<double> out;
    while (out.size() < 4096) {
        const double unit = double(random.next() >> 11) * 0x1p-53;
        out.push_back(byExponent ? low * std::exp2(unit * std::log2(high / low))
                                 : low + unit * (high - low));
    }
    return out;
}

const double pi = 3.141592653589793;

// Each function of ours and of the library on one range; where ours runs its fused build, the
// plain one too (what the Windows program and the web page run).
template <double (*ours)(double), double (*plain)(double), double (*library)(double)>
void registerPair(const std::string& name, const std::vector<double>& inputs) {
    benchmark::RegisterBenchmark(("BM_" + name + "/ours").c_str(),
                                 [inputs](benchmark::State& s) { timeEach(s, inputs, ours); });
    if (&rounded::chosenBuild() != &rounded::plainBuild) {
        benchmark::RegisterBenchmark(("BM_" + name + "/plain").c_str(),
                                     [inputs](benchmark::State& s) { timeEach(s, inputs, plain); });
    }
    benchmark::RegisterBenchmark(("BM_" + name + "/library").c_str(),
                                 [inputs](benchmark::State& s) { timeEach(s, inputs, library); });
}

double librarySine(double x) {
    return std::sin(x);
}
double libraryCosine(double x) {
    return std::cos(x);
}
double libraryArcCosine(double x) {
    return std::acos(x);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    const std::vector<double> circle = drawn(-pi, pi, false);
    const std::vector<double> large = drawn(0x1p10, 0x1p30, true);
    const std::vector<double> huge = drawn(0x1p30, 0x1p1000, true);
    registerPair<rounded::sine, rounded::plain::sine, librarySine>("Sine/-pi..pi", circle);
    registerPair<rounded::cosine, rounded::plain::cosine, libraryCosine>("Cosine/-pi..pi", circle);
    registerPair<rounded::arcCosine, rounded::plain::arcCosine, libraryArcCosine>(
        "ArcCosine/-1..1", drawn(-1, 1, false));
    registerPair<rounded::sine, rounded::plain::sine, librarySine>("Sine/2^10..2^30", large);
    registerPair<rounded::cosine, rounded::plain::cosine, libraryCosine>("Cosine/2^10..2^30",
                                                                         large);
    registerPair<rounded::sine, rounded::plain::sine, librarySine>("Sine/2^30..2^1000", huge);
    registerPair<rounded::cosine, rounded::plain::cosine, libraryCosine>("Cosine/2^30..2^1000",
                                                                         huge);
    tessarine::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("\nours / the library's, time per call (%s build; the plain build after it):\n",
                rounded::chosenBuild().name);
    const auto& ns = reporter.nanoseconds;
    for (const char* name : {"ArcCosine", "SineCosine"}) {
        const std::string base = std::string("BM_") + name;
        if (ns.contains(base + "Ours") && ns.contains(base + "Library")) {
            std::printf("  %-28s %6.2f\n", (std::string(name) + ", as the step").c_str(),
                        ns.at(base + "Ours") / ns.at(base + "Library"));
        }
    }
    for (const char* name : {"Sine/-pi..pi", "Cosine/-pi..pi", "ArcCosine/-1..1", "Sine/2^10..2^30",
                             "Cosine/2^10..2^30", "Sine/2^30..2^1000", "Cosine/2^30..2^1000"}) {
        const std::string base = std::string("BM_") + name;
        if (ns.contains(base + "/ours") && ns.contains(base + "/library")) {
            std::printf("  %-28s %6.2f", name, ns.at(base + "/ours") / ns.at(base + "/library"));
            if (ns.contains(base + "/plain"))
                std::printf(" %6.2f", ns.at(base + "/plain") / ns.at(base + "/library"));
            std::printf("\n");
        }
    }
    return 0;
}
