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
    return vector::widened<typename L::Doubles>(floats);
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
    return vector::widened<typename L::Doubles>((typename L::Floats)picked);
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

// The fast arc cosines of the group's quotients. They wait in xLow for pullGroup, which takes the
// angles from them and overwrites them with the pulls' intervals: a stage of its own, so that the
// arc cosine's long chain of dependent roundings runs a round ahead of what waits on it.
template <int N> [[gnu::always_inline]] inline void angleGroup(TurnTable& table, std::size_t k) {
    using D = typename Lanes<N>::Doubles;
    D quotient;
    __builtin_memcpy(&quotient, &table.quotient[k], sizeof quotient);
    const D r = vector::arcCosines(quotient);
    __builtin_memcpy(&table.xLow[k], &r, sizeof r);
}

// The products that bound the library's: for a pull p >= 0 (never NaN), (s - h) p <= fl(L p) <=
// (s + h) p by the monotonicity of rounded products, and likewise for the cosine.
template <typename D>
[[gnu::always_inline]] inline void boundProducts(D value, D pull, double* low, double* high) {
    const D h = vector::constant<D, pullSpread>();
    const D l = (value - h) * pull;
    const D u = (value + h) * pull;
    __builtin_memcpy(low, &l, sizeof l);
    __builtin_memcpy(high, &u, sizeof u);
}

// The angle: narrowing is monotone, so when both ends of [r - h, r + h] narrow to one float, so
// does every value between, the library's among them; narrowing is also odd, so the flip may come
// first. Its rounding d = a - r is exact (a is within a factor of 2 of r), and with the quotient
// gives the sine and cosine of a itself (arcSineCosines; flipped, both d and S = sin acos q change
// sign, which negates the sine and leaves the cosine). Where the ends differ (or r is NaN, past
// |x| = 1) the library decides the angle, and a low end of -infinity sends the pulls to it too.
template <int N> [[gnu::always_inline]] inline void pullGroup(TurnTable& table, std::size_t k) {
    using L = Lanes<N>;
    using D = typename L::Doubles;
    using M = typename L::Masks;
    D quotient;
    D r;
    D pull;
    M flip;
    __builtin_memcpy(&quotient, &table.quotient[k], sizeof quotient);
    __builtin_memcpy(&r, &table.xLow[k], sizeof r);
    __builtin_memcpy(&pull, &table.pull[k], sizeof pull);
    __builtin_memcpy(&flip, &table.flip[k], sizeof flip);
    const D flipped = (D)((M)r ^ flip);
    const typename L::Floats angle = vector::toFloats<typename L::Floats>(flipped);
    __builtin_memcpy(&table.angle[k], &angle, sizeof angle);
    const D rounding = vector::widened<D>(angle) - flipped;
    D sine;
    D cosine;
    vector::arcSineCosines(quotient, rounding, flip, sine, cosine);
    boundProducts(sine, pull, &table.xLow[k], &table.xHigh[k]);
    boundProducts(cosine, pull, &table.yLow[k], &table.yHigh[k]);
    // The angle is proven where both ends narrow to it (they do to one float, and so does r).
    const D h = r * vector::constant<D, arcCosineSpread>();
    const typename L::Floats low = vector::toFloats<typename L::Floats>(flipped - h);
    const typename L::Floats high = vector::toFloats<typename L::Floats>(flipped + h);
    const typename L::Words apart = low != high;
    if (vector::anyLane(apart)) [[unlikely]] {
        for (int lane = 0; lane < N; ++lane) {
            if (apart[lane] != 0) {
                table.angle[k + lane] = angleOf(maths::arcCosine(quotient[lane]), flip[lane]);
                table.xLow[k + lane] = -__builtin_inf();
                table.yLow[k + lane] = -__builtin_inf();
            }
        }
    }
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
