// Our correctly rounded functions against the C library's, as the step uses them: throughput
// over fresh arguments (4096 different ones, drawn as the step draws them), each call
// independent of the last, so this is the floor a step's 99 independent pairs can reach.
#include <benchmark/benchmark.h>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "maths/rounded/rounded_maths.h"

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

} // namespace

BENCHMARK_MAIN();
