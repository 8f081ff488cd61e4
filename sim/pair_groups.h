// The pair maths of one lane group of a turn: measure the neighbours, take their angles, bound
// their pulls. N lanes of vector_maths.h (8, 4 or 2, as the vector unit has room), or with
// TESSARINE_PLAIN_STEP one pair from the library. Always inlined, so that frame_step.cpp builds it
// for each vector unit it targets. Internal to sim/.
#pragma once

#include <cstdint>

#include "step_rules.h"
#include "turn_table.h"
#if !TESSARINE_PLAIN_STEP
#include "maths/vector/fast_path_bounds.h"
#include "maths/vector/vector_maths.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#endif

namespace tessarine::step {

#if TESSARINE_PLAIN_STEP

// The pair at index k of turn i from the library, in the same three stages, its pull as an
// interval of width 0. One pair a group.
template <int N>
inline void measureGroup(TurnTable& table, const Positions& at, std::size_t i, std::size_t k) {
    static_assert(N == 1);
    const std::size_t j = k < i ? k : k + 1;
    const Neighbour n = measureNeighbour(at.x[i], at.y[i], at.x[j], at.y[j]);
    table.quotient[k] = n.quotient;
    table.pull[k] = n.pull;
    table.flip[k] = n.flip;
}

template <int N> struct Own {
    float x;
    float y;
};

template <int N> inline Own<N> ownPosition(const Positions& at, std::size_t i) {
    return Own<N>{at.x[i], at.y[i]};
}

template <int N>
inline void measureInOrder(TurnTable& table, const Positions& neighbours, std::size_t k,
                           const Own<N>& own) {
    static_assert(N == 1);
    const Neighbour n = measureNeighbour(own.x, own.y, neighbours.x[k], neighbours.y[k]);
    table.quotient[k] = n.quotient;
    table.pull[k] = n.pull;
    table.flip[k] = n.flip;
}

template <int N> inline void angleGroup(TurnTable& table, std::size_t k) {
    table.angle[k] = angleOf(maths::arcCosine(table.quotient[k]), table.flip[k]);
}

template <int N> inline void pullGroup(TurnTable& table, std::size_t k) {
    const Pull pull = pullAlong(table.angle[k], table.pull[k]);
    table.xLow[k] = table.xHigh[k] = pull.x;
    table.yLow[k] = table.yHigh[k] = pull.y;
}

#else

// The constants of the lane groups, widened as the rules widen them (vector::constant takes them
// from memory by name).
inline constexpr double wideCloseRange = widen(closeRange);
inline constexpr double wideCloseStrength = widen(closeStrength);
inline constexpr double wideForceScale = widen(forceScale);
inline constexpr double belowLeastFloat = 0x1p-150;
inline constexpr double infinity = __builtin_inf();
inline constexpr double provenAngle = widen(3.14159274f); // acos(-1) rounded up

// The vector types of a lane group of N pairs.
template <int N> struct Lanes {
    using Doubles = vector::Doubles<N>;
    using Masks = vector::MaskOf<Doubles>;
    typedef float Floats __attribute__((vector_size(N * sizeof(float))));
    typedef std::int32_t Words __attribute__((vector_size(N * sizeof(float))));
};

// Each lane rounded to float and widened back. Two lanes on SSE2 take the unit's own conversions
// (GCC 12 makes three instructions of the generic pair); the same IEEE roundings either way.
template <int N>
[[gnu::always_inline]] inline typename Lanes<N>::Doubles narrowed(typename Lanes<N>::Doubles x) {
#if defined(__SSE2__)
    if constexpr (N == 2) {
        return _mm_cvtps_pd(_mm_cvtpd_ps(x));
    }
#endif
    using L = Lanes<N>;
    return vector::narrowed<typename L::Floats>(x);
}

// N floats from `column`, widened. Two lanes on SSE2 load and widen in one conversion (GCC 12
// takes a generic pair of floats lane by lane).
template <int N>
[[gnu::always_inline]] inline typename Lanes<N>::Doubles widenedColumn(const float* column) {
#if defined(__SSE2__)
    if constexpr (N == 2) {
        return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64((const __m128i*)column)));
    }
#endif
    using L = Lanes<N>;
    typename L::Floats floats;
    __builtin_memcpy(&floats, column, sizeof floats);
    return __builtin_convertvector(floats, typename L::Doubles);
}

// Lane group k.. of the neighbours in pulling order: position k + lane below i, k + lane + 1 from
// i on (the particle's own is skipped).
template <int N>
[[gnu::always_inline]] inline typename Lanes<N>::Doubles
neighbourColumn(const PositionColumn& column, std::size_t k, std::size_t i) {
    using L = Lanes<N>;
    typename L::Floats before;
    typename L::Floats after;
    __builtin_memcpy(&before, &column[k], sizeof before);
    __builtin_memcpy(&after, &column[k + 1], sizeof after);
    typename L::Words index;
    for (int lane = 0; lane < N; ++lane) {
        index[lane] = static_cast<std::int32_t>(k) + lane;
    }
    const typename L::Words skipped = index >= static_cast<std::int32_t>(i);
    const auto picked =
        ((typename L::Words)after & skipped) | ((typename L::Words)before & ~skipped);
    return __builtin_convertvector((typename L::Floats)picked, typename L::Doubles);
}

// measureNeighbour in lanes, operation for operation (each double operation rounded as the
// scalar one is; widening keeps order, so float comparisons may be made on widened values), for
// a particle at (px, py) in every lane and its neighbours (qx, qy) of lane group k, all widened.
template <int N>
[[gnu::always_inline]] inline void
measureLanes(TurnTable& table, std::size_t k, typename Lanes<N>::Doubles px,
             typename Lanes<N>::Doubles py, typename Lanes<N>::Doubles qx,
             typename Lanes<N>::Doubles qy) {
    using D = typename Lanes<N>::Doubles;
    using M = typename Lanes<N>::Masks;
    const D dy = py - qy;
    const D dx = px - qx;
    const D distance = narrowed<N>(vector::squareRoots(dx * dx + dy * dy));
    const D one = vector::constant<D, vector::unity>();
    const D strength = vector::select(distance < vector::constant<D, wideCloseRange>(),
                                      vector::constant<D, wideCloseStrength>(), one / distance);
    // distance == 0, said so that GCC keeps it in vector registers on every unit (== and <= on
    // doubles it takes lane by lane): the same lanes, since a narrowed square root is +0 or at
    // least the least float, 2^-149.
    const M coincident = distance < vector::constant<D, belowLeastFloat>();
    const D quotient = vector::select(coincident, one, narrowed<N>(dy) / distance);
    const D pull = vector::select(coincident, D{},
                                  narrowed<N>(strength * vector::constant<D, wideForceScale>()));
    const M flip = (px < qx) & vector::constant<M, vector::signBit>();
    __builtin_memcpy(&table.quotient[k], &quotient, sizeof quotient);
    __builtin_memcpy(&table.pull[k], &pull, sizeof pull);
    __builtin_memcpy(&table.flip[k], &flip, sizeof flip);
}

// The lane group k of turn i from every position (the particle's own skipped).
template <int N>
[[gnu::always_inline]] inline void measureGroup(TurnTable& table, const Positions& at,
                                                std::size_t i, std::size_t k) {
    using D = typename Lanes<N>::Doubles;
    measureLanes<N>(table, k, vector::splat<D>(widen(at.x[i])), vector::splat<D>(widen(at.y[i])),
                    neighbourColumn<N>(at.x, k, i), neighbourColumn<N>(at.y, k, i));
}

// The particle whose turn is measured, widened into every lane, once a turn.
template <int N> struct Own {
    typename Lanes<N>::Doubles x;
    typename Lanes<N>::Doubles y;
};

template <int N>
[[gnu::always_inline]] inline Own<N> ownPosition(const Positions& at, std::size_t i) {
    using D = typename Lanes<N>::Doubles;
    return Own<N>{vector::splat<D>(widen(at.x[i])), vector::splat<D>(widen(at.y[i]))};
}

// The same as measureGroup, from columns that hold the turn's neighbours in pulling order already.
template <int N>
[[gnu::always_inline]] inline void measureInOrder(TurnTable& table, const Positions& neighbours,
                                                  std::size_t k, const Own<N>& own) {
    measureLanes<N>(table, k, own.x, own.y, widenedColumn<N>(&neighbours.x[k]),
                    widenedColumn<N>(&neighbours.y[k]));
}

// Narrowing is monotone, so when both ends of [r - h, r + h] narrow to one float, so does every
// value between, the library's among them; narrowing is also odd, so the flip may come after.
// Where the ends differ (or r is NaN, past |x| = 1) the library decides the angle.
template <int N> [[gnu::always_inline]] inline void angleGroup(TurnTable& table, std::size_t k) {
    using L = Lanes<N>;
    typename L::Doubles quotient;
    typename L::Masks flip;
    __builtin_memcpy(&quotient, &table.quotient[k], sizeof quotient);
    __builtin_memcpy(&flip, &table.flip[k], sizeof flip);
    const typename L::Doubles r = vector::arcCosines(quotient);
    const typename L::Doubles h = r * vector::constant<typename L::Doubles, arcCosineSpread>();
    const typename L::Floats low = vector::toFloats<typename L::Floats>(r - h);
    const typename L::Floats high = vector::toFloats<typename L::Floats>(r + h);
    const auto sign = __builtin_convertvector(flip >> 32, typename L::Words);
    const auto angle = (typename L::Floats)((typename L::Words)low ^ sign);
    __builtin_memcpy(&table.angle[k], &angle, sizeof angle);
    const typename L::Words apart = low != high;
    std::uint64_t words[N / 2];
    __builtin_memcpy(words, &apart, sizeof words);
    std::uint64_t any = 0;
    for (int w = 0; w < N / 2; ++w) {
        any |= words[w];
    }
    if (any != 0) [[unlikely]] {
        for (int lane = 0; lane < N; ++lane) {
            if (apart[lane] != 0) {
                table.angle[k + lane] = angleOf(maths::arcCosine(quotient[lane]), flip[lane]);
            }
        }
    }
}

// The products that bound the library's: for a pull p >= 0 (never NaN), (s - h) p <= fl(L p) <=
// (s + h) p by the monotonicity of rounded products, and likewise for the cosine. An angle past
// the domain the bound was proven on (a NaN from the library's arc cosine) gets an interval that
// cannot settle.
template <typename D>
[[gnu::always_inline]] inline void boundProducts(D value, D pull, vector::MaskOf<D> proven,
                                                 double* low, double* high) {
    const D h =
        vector::select(proven, vector::magnitude(value) * vector::constant<D, sineCosineSpread>(),
                       vector::constant<D, infinity>());
    const D l = (value - h) * pull;
    const D u = (value + h) * pull;
    __builtin_memcpy(low, &l, sizeof l);
    __builtin_memcpy(high, &u, sizeof u);
}

template <int N> [[gnu::always_inline]] inline void pullGroup(TurnTable& table, std::size_t k) {
    using L = Lanes<N>;
    typename L::Floats narrowAngle;
    typename L::Doubles pull;
    __builtin_memcpy(&narrowAngle, &table.angle[k], sizeof narrowAngle);
    __builtin_memcpy(&pull, &table.pull[k], sizeof pull);
    const auto angle = __builtin_convertvector(narrowAngle, typename L::Doubles);
    const typename L::Masks proven =
        vector::magnitude(angle) <= vector::constant<typename L::Doubles, provenAngle>();
    typename L::Doubles sine;
    typename L::Doubles cosine;
    vector::sineCosines(angle, sine, cosine);
    boundProducts(sine, pull, proven, &table.xLow[k], &table.xHigh[k]);
    boundProducts(cosine, pull, proven, &table.yLow[k], &table.yHigh[k]);
}

#endif

// The lane group of N pairs at index k of turn i: measured, its angles taken, its pulls bounded.
template <int N>
[[gnu::always_inline]] inline void pairGroup(TurnTable& table, const Positions& at, std::size_t i,
                                             std::size_t k) {
    measureGroup<N>(table, at, i, k);
    angleGroup<N>(table, k);
    pullGroup<N>(table, k);
}

} // namespace tessarine::step
