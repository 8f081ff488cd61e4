// One step of the swarm. Every particle is pulled toward every other one (1/r, capped below
// closeRange) and sprung back to the origin, in index order and in place.
//
// Rounding is part of the behaviour (see step_rules.h); this file must be compiled without FMA
// contraction. A particle's turn runs in passes: all 99 neighbours are measured, their angles
// taken and their pulls bounded (pair_groups.h, a lane group at a time), and only then does the
// velocity meet them, neighbour after neighbour. That chain is the one part that cannot run in
// parallel; it is latency-bound, so the next turn's pair maths runs beside it, interleaved, on
// the otherwise idle units. The next turn's pairs need every position but this particle's new
// one, so only the lane group holding this particle is taken again once it has moved, beside the
// first rounds of that turn's chain.
#include <cstdint>

#include "pair_groups.h"
#include "particle_field.h"
#include "step_rules.h"
#include "turn_table.h"
#include "vector_unit.h"
#include "widened_links.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__wasm_simd128__)
#include "maths/vector/vector_maths.h"
#endif

namespace tessarine {
namespace {

using step::paddedCount;
using step::pairCount;
using step::Positions;
using step::TurnTable;

// A velocity as the chain carries it: x and y side by side in the low lanes of one register, so
// that each link widens, subtracts and narrows both with one instruction each (the high lanes are
// zeros and never stored).
typedef float Velocity __attribute__((vector_size(4 * sizeof(float))));
typedef double WideVelocity __attribute__((vector_size(2 * sizeof(double))));

// Both lanes widened, and rounded back: the same IEEE conversions as step::widen and step::narrow,
// lane by lane. The compilers take the generic forms through wider registers (GCC 12 narrows two
// doubles as four, a longer instruction on the chain's path) or lane by lane (Clang, once it sees
// that only two lanes are used: see vector::demoted), so the units' own are named.
[[gnu::always_inline]] inline WideVelocity widened(Velocity v) {
#if defined(__SSE2__)
    return _mm_cvtps_pd(v);
#elif defined(__wasm_simd128__)
    return (WideVelocity)wasm_f64x2_promote_low_f32x4((v128_t)v);
#else
    return WideVelocity{v[0], v[1]};
#endif
}

[[gnu::always_inline]] inline Velocity narrowed(WideVelocity w) {
#if defined(__SSE2__)
    return _mm_cvtpd_ps(w);
#elif defined(__wasm_simd128__)
    return (Velocity)vector::demoted((v128_t)w);
#else
    return Velocity{step::narrow(w[0]), step::narrow(w[1]), 0.0f, 0.0f};
#endif
}

inline bool sameBits(Velocity a, Velocity b) {
    std::uint64_t aBits;
    std::uint64_t bBits;
    __builtin_memcpy(&aBits, &a, sizeof aBits);
    __builtin_memcpy(&bBits, &b, sizeof bBits);
    return aBits == bBits;
}

#if TESSARINE_WIDENED_LINKS
std::uint64_t libraryLinks = 0;
#endif

// Link k's pull interval, x and y side by side (two loads each: interleaving the columns in the
// vector pass measured no faster, with eight lanes as with four and two).
[[gnu::always_inline]] inline void pullInterval(const TurnTable& table, std::size_t k,
                                                WideVelocity& low, WideVelocity& high) {
    low = WideVelocity{table.xLow[k], table.yLow[k]};
    high = WideVelocity{table.xHigh[k], table.yHigh[k]};
}

// The exact pair from the library, for a link whose fast result was not proven. By value, so
// that the chain's velocity never has to leave its registers.
[[gnu::noinline]] Velocity pullExactly(const TurnTable& table, std::size_t k, Velocity v) {
#if TESSARINE_WIDENED_LINKS
    ++libraryLinks;
#endif
    float x = v[0];
    float y = v[1];
    step::applyPull(x, y, step::pullAlong(table.angle[k], table.pull[k]));
    return Velocity{x, y, 0.0f, 0.0f};
}

// Links k..k + count again, from velocity v, link by link: where the two ends of an interval
// narrow differently the library decides. For the rare lane group that settleGroup did not accept.
[[gnu::noinline]] Velocity settleExactly(const TurnTable& table, std::size_t k, std::size_t count,
                                         Velocity v) {
    for (const std::size_t end = k + count; k < end; ++k) {
        WideVelocity low;
        WideVelocity high;
        pullInterval(table, k, low, high);
        const WideVelocity wide = widened(v);
        const Velocity fromHigh = narrowed(wide - high);
        v = sameBits(fromHigh, narrowed(wide - low)) ? fromHigh : pullExactly(table, k, v);
    }
    return v;
}

// Links k..k + count of the chain (count at most N). Each link takes the high end of its
// interval; the low end, off the chain's path, only has to narrow alike, and then (subtraction
// and narrowing being monotone) so would the library's product. The differences of all the links
// are gathered and tested once: where any link's ends differ, the group is taken again with the
// library deciding that link.
template <int N>
[[gnu::always_inline]] inline Velocity settleGroup(const TurnTable& table, std::size_t k,
                                                   Velocity v, std::size_t count = N) {
    typedef std::int32_t Words __attribute__((vector_size(sizeof(Velocity))));
    const Velocity start = v;
    Words apart{};
#pragma GCC unroll 8
    for (std::size_t link = 0; link < count; ++link) {
        WideVelocity lowPull;
        WideVelocity highPull;
        pullInterval(table, k + link, lowPull, highPull);
        const WideVelocity wide = widened(v);
        v = narrowed(wide - highPull);
        apart |= (Words)narrowed(wide - lowPull) ^ (Words)v;
    }
    std::uint64_t apartBits; // x and y: the high lanes are zeros
    __builtin_memcpy(&apartBits, &apart, sizeof apartBits);
    if (apartBits != 0) [[unlikely]] {
        v = settleExactly(table, k, count, start);
    }
    return v;
}

#if TESSARINE_WIDENED_LINKS
// A test build's: every fifth link's interval, and the last one's, widened well past what any
// pull's rounding could need, so that its fast value (the high end) is often wrong and must be
// caught by settleGroup and taken again, with the library deciding.
void widen(double& low, double& high) {
    const double spread = __builtin_fabs(high) / 16 + 0x1p-40;
    low -= spread;
    high += spread;
}

void widenLinks(TurnTable& table, std::size_t k, std::size_t count) {
    for (std::size_t link = k; link < k + count; ++link) {
        if (link % 5 == 0 || link == pairCount - 1) {
            widen(table.xLow[link], table.xHigh[link]);
            widen(table.yLow[link], table.yHigh[link]);
        }
    }
}
#endif

// The pull intervals of the lane group at k are ready for the chain (a test build widens some).
template <int N> [[gnu::always_inline]] inline void pullsReady(TurnTable& table, std::size_t k) {
#if TESSARINE_WIDENED_LINKS
    widenLinks(table, k, N);
#else
    (void)table;
    (void)k;
#endif
}

// Turn i's chain on `table`, with turn i + 1's pair maths into `next` beside it (none after the
// last turn), in lane groups of N, its three stages staggered by a group each, so that no stage
// waits on the one before it within a round and the rounds overlap as far as the chain's latency
// allows. The lane group of `table` that holds the particle that moved last (neighbour i - 1) is
// taken again in the first three rounds the same way, where the chain reaches it later than that.
template <int N>
[[gnu::always_inline]] inline void chainBesideNext(TurnTable& table, Particle& p, TurnTable& next,
                                                   const Positions& at, const Positions& neighbours,
                                                   std::size_t i) {
    Velocity v{p.vx, p.vy, 0.0f, 0.0f};
    const auto own = step::ownPosition<N>(at, i + 1 < particleCount ? i + 1 : i);
    const bool more = i + 1 < particleCount;
    constexpr std::size_t stagger = 2 * N;
    // The last lane group of links, whole or not, comes after the loop.
    constexpr std::size_t last = (pairCount - 1) / N * N;
    const std::size_t moved = i > 0 ? (i - 1) / N * N : 0;
    const bool retakeBeside = moved > stagger;
    if (i > 0 && !retakeBeside) {
        step::pairGroup<N>(table, at, i, moved);
        pullsReady<N>(table, moved);
    }
    for (std::size_t k = 0; k < paddedCount + stagger; k += N) {
        if (more && k < paddedCount) {
            step::measureInOrder<N>(next, neighbours, k, own);
        }
        if (more && k >= N && k - N < paddedCount) {
            step::angleGroup<N>(next, k - N);
        }
        if (more && k >= stagger) {
            step::pullGroup<N>(next, k - stagger);
            pullsReady<N>(next, k - stagger);
        }
        if (k < last) {
            v = settleGroup<N>(table, k, v);
        }
        if (retakeBeside && k <= stagger) {
            if (k == 0) {
                step::measureGroup<N>(table, at, i, moved);
            } else if (k == N) {
                step::angleGroup<N>(table, moved);
            } else {
                step::pullGroup<N>(table, moved);
                pullsReady<N>(table, moved);
            }
        }
    }
    v = settleGroup<N>(table, last, v, pairCount - last);
    p.vx = v[0];
    p.vy = v[1];
}

// The lane groups of turn i's pair maths that hold neighbours from..to.
template <int N>
[[gnu::always_inline]] inline void pairsOfTurn(TurnTable& table, const Positions& at, std::size_t i,
                                               std::size_t from, std::size_t to) {
    for (std::size_t k = from / N * N; k < to; k += N) {
        step::pairGroup<N>(table, at, i, k);
        pullsReady<N>(table, k);
    }
}

// The turn's work built for one vector unit, in lane groups as wide as it holds comfortably:
// all of them give the same bits, since they run the same IEEE operations in the same order.
struct TurnWork {
    const char* unit;
    void (*chainBesideNext)(TurnTable&, Particle&, TurnTable&, const Positions&, const Positions&,
                            std::size_t);
    void (*pairsOfTurn)(TurnTable&, const Positions&, std::size_t, std::size_t, std::size_t);
};

#define TESSARINE_TURN_WORK(name, target, lanes)                                                   \
    target void name##Chain(TurnTable& table, Particle& p, TurnTable& next, const Positions& at,   \
                            const Positions& neighbours, std::size_t i) {                          \
        chainBesideNext<lanes>(table, p, next, at, neighbours, i);                                 \
    }                                                                                              \
    target void name##Pairs(TurnTable& table, const Positions& at, std::size_t i,                  \
                            std::size_t from, std::size_t to) {                                    \
        pairsOfTurn<lanes>(table, at, i, from, to);                                                \
    }                                                                                              \
    constexpr TurnWork name{#name, name##Chain, name##Pairs};

#if TESSARINE_PLAIN_STEP
TESSARINE_TURN_WORK(plain, , 1)
const TurnWork* widestTurnWork() {
    return &plain;
}
const TurnWork* const turnWorks[] = {&plain};
bool processorRuns(const TurnWork&) {
    return true;
}
#elif defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
// Eight lanes fill AVX-512's registers, four AVX2's, two SSE2's; wider groups than the registers
// hold spill, and take half as long again.
TESSARINE_TURN_WORK(avx512, [[gnu::target("avx512f")]], 8)
TESSARINE_TURN_WORK(avx2, [[gnu::target("avx2")]], 4)
TESSARINE_TURN_WORK(sse2, , 2)
// The widest unit the processor has; holdToUnit picks a narrower one.
const TurnWork* widestTurnWork() {
    if (__builtin_cpu_supports("avx512f")) {
        return &avx512;
    }
    return __builtin_cpu_supports("avx2") ? &avx2 : &sse2;
}
const TurnWork* const turnWorks[] = {&avx512, &avx2, &sse2};
bool processorRuns(const TurnWork& work) {
    return (&work == &avx512 && __builtin_cpu_supports("avx512f")) ||
           (&work == &avx2 && __builtin_cpu_supports("avx2")) || &work == &sse2;
}
#else
// Two lanes: SSE2 on 32-bit x86 (eight registers), WebAssembly's simd128, NEON.
TESSARINE_TURN_WORK(pairs, , 2)
const TurnWork* widestTurnWork() {
    return &pairs;
}
const TurnWork* const turnWorks[] = {&pairs};
bool processorRuns(const TurnWork&) {
    return true;
}
#endif

// Chosen on the first step; only holdToUnit changes it afterwards. Everything runs on one thread.
const TurnWork* chosenTurnWork = nullptr;

const TurnWork& turnWork() {
    if (chosenTurnWork == nullptr) {
        chosenTurnWork = widestTurnWork();
    }
    return *chosenTurnWork;
}

// Names compared here, not through the C library: the step reaches none of it.
bool sameName(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

} // namespace

#if TESSARINE_WIDENED_LINKS
std::uint64_t step::linksFromLibrary() {
    return libraryLinks;
}
#endif

const char* step::vectorUnit() {
    return turnWork().unit;
}

bool step::holdToUnit(const char* unit) {
    for (const TurnWork* work : turnWorks) {
        if (sameName(work->unit, unit) && processorRuns(*work)) {
            chosenTurnWork = work;
            return true;
        }
    }
    return false;
}

void ParticleField::stepFrame(PointSink& sink) {
    TurnTable tables[2];
    Positions at;
    for (std::size_t i = 0; i < particleCount; ++i) {
        at.take(particles[i], i);
    }
    // The neighbours of the turn being measured, in pulling order: every position but that
    // particle's own. Turn i measures turn i + 1's neighbours, which are turn i's but for
    // neighbour i (particle i, not i + 1), and particle i - 1 has moved since.
    Positions neighbours;
    for (std::size_t j = 1; j < particleCount; ++j) {
        neighbours.take(particles[j], j - 1);
    }
    const TurnWork& work = turnWork();
    work.pairsOfTurn(tables[0], at, 0, 0, paddedCount);
    for (std::size_t i = 0; i < particleCount; ++i) {
        Particle& p = particles[i];
        const float px = p.x;
        const float py = p.y;

        // Earlier neighbours have already moved in this step; later ones have not.
        TurnTable& next = tables[(i + 1) % 2];
        if (i > 0) {
            neighbours.take(particles[i - 1], i - 1);
        }
        if (i + 1 < particleCount) {
            neighbours.take(p, i);
        }
        work.chainBesideNext(tables[i % 2], p, next, at, neighbours, i);

        // Each neighbour overwrites red and green, so only the last one examined counts.
        const Particle& last = particles[step::lastNeighbourOf(i)];
        const float brightness = step::measureNeighbour(px, py, last.x, last.y).brightness;
        step::finishTurn(p, px, py, brightness, sink);
        // Particle i is neighbour i of turn i + 1: its lane group is taken again from where it
        // now is, at the start of that turn.
        at.take(p, i);
    }
}

} // namespace tessarine
