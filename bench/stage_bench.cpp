// Where the step's pair maths spends its time: the stages of pair_groups.h (measure the
// neighbours; then take their arc cosines; then their float angles and the bounds of their sines
// and cosines times the pull) over
// all 100 turns of a step, without the velocity chain, one stage added at a time, for every
// vector unit this processor has. Each stage's own cost is the difference to the row above it.
// The same fresh states as the step bench: 64 states of a running swarm, one step apart.
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

#include "pair_groups.h"
#include "particle_field.h"

namespace {

using tessarine::particleCount;
using tessarine::step::paddedCount;
using tessarine::step::Positions;
using tessarine::step::TurnTable;

constexpr std::size_t stateCount = 64;

const std::vector<Positions>& freshPositions() {
    static const std::vector<Positions> states = [] {
        tessarine::ParticleField field;
        field.scatterParticles();
        tessarine::DiscardSink sink;
        for (int i = 0; i < 300; ++i) {
            field.stepFrame(sink);
        }
        std::vector<Positions> list(stateCount);
        for (Positions& at : list) {
            for (std::size_t i = 0; i < particleCount; ++i) {
                at.take(field.particles[i], i);
            }
            field.stepFrame(sink);
        }
        return list;
    }();
    return states;
}

// The first `stages` stages of every lane group of every turn, in lane groups of N.
template <int N, int stages>
[[gnu::always_inline]] inline void pairStages(TurnTable& table, const Positions& at) {
    for (std::size_t i = 0; i < particleCount; ++i) {
        for (std::size_t k = 0; k < paddedCount; k += N) {
            tessarine::step::measureGroup<N>(table, at, i, k);
            if constexpr (stages > 1) {
                tessarine::step::angleGroup<N>(table, k);
            }
            if constexpr (stages > 2) {
                tessarine::step::pullGroup<N>(table, k);
            }
        }
    }
}

using Stages = void (*)(TurnTable&, const Positions&);

struct Unit {
    const char* name;
    bool (*runs)();
    Stages stages[3];
};

#define TESSARINE_UNIT_STAGES(unit, target, lanes)                                                 \
    target void unit##Measure(TurnTable& t, const Positions& at) {                                 \
        pairStages<lanes, 1>(t, at);                                                               \
    }                                                                                              \
    target void unit##Angle(TurnTable& t, const Positions& at) {                                   \
        pairStages<lanes, 2>(t, at);                                                               \
    }                                                                                              \
    target void unit##Pull(TurnTable& t, const Positions& at) {                                    \
        pairStages<lanes, 3>(t, at);                                                               \
    }

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
TESSARINE_UNIT_STAGES(avx512, [[gnu::target("avx512f")]], 8)
TESSARINE_UNIT_STAGES(avx2, [[gnu::target("avx2")]], 4)
TESSARINE_UNIT_STAGES(sse2, , 2)
const Unit units[] = {
    {"avx512",
     [] { return __builtin_cpu_supports("avx512f") != 0; },
     {avx512Measure, avx512Angle, avx512Pull}},
    {"avx2",
     [] { return __builtin_cpu_supports("avx2") != 0; },
     {avx2Measure, avx2Angle, avx2Pull}},
    {"sse2", [] { return true; }, {sse2Measure, sse2Angle, sse2Pull}},
};
#else
TESSARINE_UNIT_STAGES(pairs, , 2)
const Unit units[] = {{"pairs", [] { return true; }, {pairsMeasure, pairsAngle, pairsPull}}};
#endif

void timeStages(benchmark::State& state, Stages stages) {
    const auto& positions = freshPositions();
    TurnTable table;
    std::size_t n = 0;
    for (auto _ : state) {
        stages(table, positions[n++ % stateCount]);
        benchmark::DoNotOptimize(&table);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 9900);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    const char* stageNames[] = {"measure", "+angle", "+pull"};
    for (const Unit& unit : units) {
        if (!unit.runs()) {
            continue;
        }
        for (int s = 0; s < 3; ++s) {
            const std::string name =
                std::string("BM_PairStages/") + unit.name + "/" + stageNames[s];
            benchmark::RegisterBenchmark(name.c_str(), timeStages, unit.stages[s]);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
