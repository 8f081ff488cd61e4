// The cost of one frame step against its floors, all in one run: the 9,900 pair evaluations'
// sqrt, acos and sincos from the C library, once as independent calls (their throughput: within a
// turn every pair's geometry is known when the turn begins) and once chained pair after pair
// (their latency); the velocity chain alone, with its pulls known in advance (the one part of a
// step that cannot run in parallel, so the step's physical limit); then the plain reference step
// (one pair after another) and the program's own, on every vector unit this processor has.
//
// Every iteration works on another of 64 states of a running swarm: a benchmark that repeats one
// state lets the branch predictor learn the library's branches, and acos alone gets 3 times
// faster that way.
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "particle_field.h"
#include "ratio_reporter.h"
#include "reference_step.h"
#include "vector_unit.h"

namespace {

using tessarine::DiscardSink;
using tessarine::particleCount;
using tessarine::ParticleField;

constexpr std::size_t stateCount = 64;

// States of a running swarm from step 300 on, one step apart: each step's arguments are new.
const std::vector<ParticleField>& freshStates() {
    static const std::vector<ParticleField> states = [] {
        ParticleField field;
        field.scatterParticles();
        DiscardSink sink;
        for (int i = 0; i < 300; ++i) {
            field.stepFrame(sink);
        }
        std::vector<ParticleField> list;
        for (std::size_t n = 0; n < stateCount; ++n) {
            list.push_back(field);
            field.stepFrame(sink);
        }
        return list;
    }();
    return states;
}

struct PairArgument {
    double dx;
    double dy;
};

// The differences of every pair exactly as the step after `before` sees them: earlier neighbours
// at the positions they have just reached in that step, later ones where they were.
std::vector<PairArgument> pairArguments(const ParticleField& before) {
    ParticleField after = before;
    DiscardSink sink;
    after.stepFrame(sink);
    std::vector<PairArgument> pairs;
    for (std::size_t i = 0; i < particleCount; ++i) {
        const auto& p = before.particles[i];
        for (std::size_t j = 0; j < particleCount; ++j) {
            if (i != j) {
                const auto& q = j < i ? after.particles[j] : before.particles[j];
                pairs.push_back({double(p.x) - q.x, double(p.y) - q.y});
            }
        }
    }
    return pairs;
}

const std::vector<std::vector<PairArgument>>& freshArguments() {
    static const std::vector<std::vector<PairArgument>> arguments = [] {
        std::vector<std::vector<PairArgument>> list;
        for (const ParticleField& state : freshStates()) {
            list.push_back(pairArguments(state));
        }
        return list;
    }();
    return arguments;
}

// The pulls of every pair as the step applies them (the library's sine and cosine of the angle
// times the pull), each x and y once, in the order the velocity chain meets them.
std::vector<PairArgument> chainPulls(const std::vector<PairArgument>& pairs) {
    std::vector<PairArgument> pulls;
    for (const PairArgument& pair : pairs) {
        const double distance = std::sqrt(pair.dx * pair.dx + pair.dy * pair.dy);
        const double strength = distance < 0.1 ? 10.0 : 1.0 / distance;
        const double angle = std::copysign(std::acos(pair.dy / distance), -pair.dx);
        const double pull = distance == 0.0 ? 0.0 : strength * 0.02;
        pulls.push_back({std::sin(angle) * pull, std::cos(angle) * pull});
    }
    return pulls;
}

// One pair's library calls; `link` is 0 but the compiler cannot know it, so passing the last
// result in chains the calls.
inline double pairCalls(const PairArgument& pair, double link) {
    const double distance = std::sqrt(pair.dx * pair.dx + pair.dy * pair.dy + link);
    const double angle = std::acos(pair.dy / distance);
    double s = 0.0;
    double c = 0.0;
    ::sincos(angle, &s, &c);
    return s + c;
}

// Independent calls: each pair's results go to memory, none feeds the next call.
void BM_FloorThroughput(benchmark::State& state) {
    const auto& arguments = freshArguments();
    std::vector<double> results(arguments[0].size());
    std::size_t n = 0;
    for (auto _ : state) {
        const auto& pairs = arguments[n++ % stateCount];
        for (std::size_t k = 0; k < pairs.size(); ++k) {
            results[k] = pairCalls(pairs[k], 0.0);
        }
        benchmark::DoNotOptimize(results.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 9900);
}
BENCHMARK(BM_FloorThroughput);

// The same calls, each pair's waiting for the one before: the latency of the chain.
void BM_FloorChained(benchmark::State& state) {
    const auto& arguments = freshArguments();
    std::size_t n = 0;
    for (auto _ : state) {
        double link = 0.0;
        for (const PairArgument& pair : arguments[n++ % stateCount]) {
            link = pairCalls(pair, link) * 0.0; // +0 for every finite result
        }
        benchmark::DoNotOptimize(link);
    }
    state.SetItemsProcessed(state.iterations() * 9900);
}
BENCHMARK(BM_FloorChained);

// The velocity chain of a step and nothing else: 9,900 links v = narrow(widen(v) - pull) for x
// and y, the pulls ready in memory. Each link waits on the one before; nothing else does.
void BM_Chain(benchmark::State& state) {
    static const std::vector<std::vector<PairArgument>> pulls = [] {
        std::vector<std::vector<PairArgument>> list;
        for (const auto& pairs : freshArguments()) {
            list.push_back(chainPulls(pairs));
        }
        return list;
    }();
    std::size_t n = 0;
    for (auto _ : state) {
        const ParticleField& start = freshStates()[n % stateCount];
        float vx = start.particles[0].vx;
        float vy = start.particles[0].vy;
        for (const PairArgument& pull : pulls[n++ % stateCount]) {
            vx = static_cast<float>(static_cast<double>(vx) - pull.dx);
            vy = static_cast<float>(static_cast<double>(vy) - pull.dy);
        }
        benchmark::DoNotOptimize(vx);
        benchmark::DoNotOptimize(vy);
    }
    state.SetItemsProcessed(state.iterations() * 9900);
}
BENCHMARK(BM_Chain);

template <void (*step)(ParticleField&, tessarine::PointSink&)>
void stepFreshStates(benchmark::State& state) {
    const auto& states = freshStates();
    DiscardSink sink;
    std::size_t n = 0;
    for (auto _ : state) {
        ParticleField field = states[n++ % stateCount]; // 2.8 KB: a few ns against a step
        step(field, sink);
        benchmark::DoNotOptimize(field.particles.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 9900);
}

void referenceStep(ParticleField& field, tessarine::PointSink& sink) {
    tessarine::referenceStepFrame(field, sink);
}
void programStep(ParticleField& field, tessarine::PointSink& sink) {
    field.stepFrame(sink);
}

void BM_ReferenceStep(benchmark::State& state) {
    stepFreshStates<referenceStep>(state);
}
BENCHMARK(BM_ReferenceStep);

// The program's step on one vector unit's build of the turn (registered in main, one per unit).
void stepOnUnit(benchmark::State& state, const char* unit) {
    if (!tessarine::step::holdToUnit(unit)) {
        state.SkipWithError("no such vector unit here");
        return;
    }
    stepFreshStates<programStep>(state);
}

// Every build of the turn this processor runs, widest first; elsewhere the one there is.
std::vector<std::string> vectorUnits() {
    std::vector<std::string> units;
    for (const char* unit : {"avx512", "avx2", "sse2"}) {
        if (tessarine::step::holdToUnit(unit)) {
            units.push_back(unit);
        }
    }
    if (units.empty()) {
        units.push_back(tessarine::step::vectorUnit());
    }
    return units;
}

void printRatio(const char* label, double t, double floor, double chain) {
    std::printf("  %-30s %8.1f us   %6.2f   %6.2f\n", label, t / 1000, t / floor, t / chain);
}

// Each step and floor against the throughput floor and against the velocity chain.
void printRatios(const std::map<std::string, double>& ns, const std::vector<std::string>& units) {
    const char* names[] = {"BM_FloorThroughput", "BM_FloorChained", "BM_Chain", "BM_ReferenceStep"};
    for (const char* name : names) {
        if (!ns.contains(name)) {
            return; // a filtered run: no ratios
        }
    }
    const double floor = ns.at("BM_FloorThroughput");
    const double chain = ns.at("BM_Chain");
    std::printf("\nper step                                  time   /floor   /chain\n");
    const char* labels[] = {"floor, independent calls", "floor, chained calls",
                            "velocity chain, 9,900 links", "plain reference step"};
    for (int i = 0; i < 4; ++i) {
        printRatio(labels[i], ns.at(names[i]), floor, chain);
    }
    for (const std::string& unit : units) {
        const std::string name = "BM_StepFrame/" + unit;
        if (ns.contains(name)) {
            printRatio(("the program's step, " + unit).c_str(), ns.at(name), floor, chain);
        }
    }
    const std::string widest = "BM_StepFrame/" + units.front();
    if (ns.contains(widest)) {
        std::printf("the program's step (%s) is %.1f times as fast as the plain reference\n",
                    units.front().c_str(), ns.at("BM_ReferenceStep") / ns.at(widest));
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    const std::vector<std::string> units = vectorUnits();
    for (const std::string& unit : units) {
        const char* name = unit.c_str(); // lives as long as `units`, past the run
        benchmark::RegisterBenchmark(("BM_StepFrame/" + unit).c_str(), stepOnUnit, name);
    }
    tessarine::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printRatios(reporter.nanoseconds, units);
    return 0;
}
