// The step's arc cosine, and the sine and cosine of the angle it rounds to, a lane group at a time
// in GCC's portable vector types, so that one source serves AVX-512, AVX2, SSE2 (the 32-bit Windows
// program), WebAssembly's simd128, NEON, and plain scalar code where there is no vector unit: the
// compiler splits a lane group into whatever the target has. Internal to sim/.
//
// These are not the library's functions and do not give its bits. What they give is a proven
// bound on their distance from the exact value (below), which together with the library's own
// bound (library_maths.h) tells the step when a result of theirs must narrow to the same 32-bit
// float as the library's would; where it might not, the step calls the library.
//
// Only IEEE operations, each rounded on its own (no contraction, no FMA), in a fixed order: every
// target computes the same bits, whatever its vector width. Lane groups pass between inline
// functions only, never across a library boundary, so whoever includes this builds with
// -Wno-psabi: GCC's note that their calling convention differs without AVX-512 does not apply.
// They are always inlined, so that a caller built for a wider unit never calls one built for a
// narrower (whose calling convention for these types differs).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace tessarine::vector {

// A lane group of N doubles (2, 4 or 8: as many as the caller's vector unit holds at once) and
// the type of its comparisons, a lane of all ones or all zeros for each.
template <int N> struct Group {
    typedef double Doubles __attribute__((vector_size(N * sizeof(double))));
};
template <int N> using Doubles = typename Group<N>::Doubles;
template <typename D> using MaskOf = decltype(D{} < D{});
template <typename D> inline constexpr int lanesOf = sizeof(D) / sizeof(double);

// The bounds, in units of 2^-52 times the exact value's magnitude.
//
// arcCosines: |x| <= 1/2 takes pi/2 - asin(x); |x| > 1/2 takes 2 asin(s) or pi - 2 asin(s) with
// s = sqrt((1 - |x|) / 2), where 1 - |x| and the halving are exact. asin(s) = s + s t A(t), t = s^2
// <= 1/4, and A's own error is below 2^-54 of asin (fit-step-polynomials beside it, 60 digits over
// 20,000 points). The correction s t A(t) is at most 4.5% of asin, so A's evaluation (no
// more than 24 roundings, 2^-53 each, on terms of one sign but for the last three, which are tiny)
// and the roundings of t, s t and the product add under 0.6 units; the sqrt's half unit grows by at
// most s / (asin(s) sqrt(1 - s^2)) = 1.1; the last addition is half a unit. So asin is within 2
// units. pi/2 - asin and pi - 2 asin are at least twice asin's size, halving its share, and take
// two roundings against a two-part pi (2^-107 left over): within 2 units too, and 2 asin is exact
// scaling. 8 leaves a wide margin.
inline constexpr double arcCosineErrorUlps = 8.0;
// arcSineCosines(q, d): the sine and cosine of acos(q) + d for |q| <= 1 and |d| <= 2^-22, the
// angle's own rounding, as an absolute bound (both are at most 1 in magnitude). With S =
// sin(acos q) = sqrt((1 - q)(1 + q)), sin(acos q + d) = S cos d + q sin d and cos(acos q + d) =
// q cos d - S sin d; cos d = 1 - d^2/2 to within d^4/24 < 2^-92 and sin d = d to within |d|^3/6 <
// 2^-68, so the two are S - S d^2/2 + q d and q - q d^2/2 - S d to within 2^-67. S takes four
// roundings of 2^-53 each, those of 1 - q, 1 + q and their product at half weight under the
// square root and the root's own in full: within 2.5 2^-53 of S, 1.26 units of S <= 1. The terms in
// d are below 2^-21 in magnitude, so their roundings (and S's error times d) stay under 2^-73; the
// last addition or subtraction is half a unit of a result below 1 + 2^-21. So the sine is
// within 1.26 + 0.5 units and a little, the cosine (where S's error is weighed by d alone) within
// 0.5 and a little: 2 units for both. Checked whole against the library where d is largest, at both
// ends of every float angle's quotients (tests/maths/vector/), and `make verify-math`.
inline constexpr double arcSineCosineErrorUlps = 2.0;

// Every lane the value itself (not 0 + value, which would turn -0 into +0).
template <typename D> [[gnu::always_inline]] inline D splat(double value) {
    D all;
    for (int lane = 0; lane < lanesOf<D>; ++lane) {
        all[lane] = value;
    }
    return all;
}

// A lane group of constants, each lane `value`, at compile time.
template <typename V, typename T> constexpr V splatted(T value) {
    return [value]<int... lane>(std::integer_sequence<int, lane...>) {
        return V{((void)lane, value)...};
    }
    (std::make_integer_sequence<int, sizeof(V) / sizeof(T)>{});
}

// Every one of `values` (an array, or a single value) as a lane group of its own, in memory.
template <typename V, const auto& values> struct SplatTable {
    static constexpr auto all() {
        if constexpr (requires { std::size(values); }) {
            std::array<V, std::size(values)> lanes{};
            for (std::size_t i = 0; i < std::size(values); ++i) {
                lanes[i] = splatted<V>(values[i]);
            }
            return lanes;
        } else {
            return std::array<V, 1>{splatted<V>(values)};
        }
    }
#if defined(__GNUC__) && !defined(__clang__)
    alignas(sizeof(V)) static inline constinit auto lanes = all();
#else
    alignas(sizeof(V)) static constexpr auto lanes = all();
#endif
};

// The table of `values`, read from memory. GCC 12 builds a splatted constant in a register from
// its scalar wherever it needs it (on SSE2 a load and an unpack, done again at each use once the
// registers are full); from a table it may not fold, being writable (nothing writes it), each
// constant is the memory operand of the instruction that uses it, addressed from the instruction
// pointer (an empty asm on a pointer to a constant table did as much, but took the address into a
// register first, an instruction more at each use). Clang keeps its own way. The values are the
// same either way, and so are the bits.
template <typename V, const auto& values> [[gnu::always_inline]] inline const auto& splats() {
    return SplatTable<V, values>::lanes;
}

// One constant lane group, from memory as above: of doubles, or of integers for masks.
template <typename V, const auto& value> [[gnu::always_inline]] inline V constant() {
    return splats<V, value>()[0];
}

inline constexpr double oneHalf = 0.5;
inline constexpr double unity = 1.0;
inline constexpr std::int64_t signBit = INT64_MIN;
inline constexpr std::int64_t magnitudeBits = INT64_MAX;

// Each lane from `yes` where the mask's lane is all ones, from `no` where it is zeros (every mask
// here is one or the other). Four lanes or more (AVX2, AVX-512) take the vector conditional, which
// GCC makes one blend or masked move of; two (SSE2, which has no blend and no 64-bit comparison to
// make a mask of one, and the other two-lane units) take the bitwise form, which is three
// instructions on SSE2 and one bit select on simd128 and NEON.
template <typename D> [[gnu::always_inline]] inline D select(MaskOf<D> mask, D yes, D no) {
    if constexpr (lanesOf<D> >= 4) {
        return mask ? yes : no;
    } else {
        return (D)(((MaskOf<D>)yes & mask) | ((MaskOf<D>)no & ~mask));
    }
}

// Whether any lane of an integer mask is set: its halves ORed together in the vector unit until
// one 64-bit word is left (GCC takes the words out one by one otherwise).
template <int bytes> struct WordGroup {
    typedef std::uint64_t Words __attribute__((vector_size(bytes)));
};
template <typename W> [[gnu::always_inline]] inline bool anyLane(W mask) {
    if constexpr (sizeof(W) <= sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        __builtin_memcpy(&word, &mask, sizeof mask);
        return word != 0;
    } else {
        using Half = typename WordGroup<sizeof(W) / 2>::Words;
        const auto words = (typename WordGroup<sizeof(W)>::Words)mask;
        return [&]<int... lane>(std::integer_sequence<int, lane...>) {
            constexpr int half = sizeof...(lane);
            return anyLane(Half{words[lane]...} | Half{words[lane + half]...});
        }
        (std::make_integer_sequence<int, sizeof(W) / 16>{});
    }
}

template <typename D> [[gnu::always_inline]] inline D magnitude(D x) {
    return (D)((MaskOf<D>)x & constant<MaskOf<D>, magnitudeBits>());
}

template <typename D> [[gnu::always_inline]] inline D squareRoots(D x) {
#if defined(__wasm_simd128__)
    // Clang leaves the lanes' square roots scalar; simd128's is the same IEEE operation.
    if constexpr (lanesOf<D> == 2) {
        return (D)wasm_f64x2_sqrt((v128_t)x);
    }
#endif
    D root;
    for (int lane = 0; lane < lanesOf<D>; ++lane) {
        root[lane] = __builtin_sqrt(x[lane]); // IEEE sqrt, correctly rounded in every lane
    }
    return root;
}

#if defined(__wasm_simd128__)
// A pair of doubles rounded to floats in the low half. Clang takes a pair of doubles to floats
// lane by lane, simd128's intrinsic included, once it sees that only two lanes are used; the empty
// asm keeps it from seeing that. The rounding is the same either way.
[[gnu::always_inline]] inline v128_t demoted(v128_t x) {
    v128_t floats = wasm_f32x4_demote_f64x2_zero(x);
    asm("" : "+r"(floats));
    return floats;
}
#endif

// Each lane rounded to float (F: as many floats as D has doubles).
template <typename F, typename D> [[gnu::always_inline]] inline F toFloats(D x) {
#if defined(__wasm_simd128__)
    if constexpr (lanesOf<D> == 2) {
        const v128_t floats = demoted((v128_t)x);
        F low;
        __builtin_memcpy(&low, &floats, sizeof low);
        return low;
    }
#endif
    return __builtin_convertvector(x, F);
}

// Each float lane widened (D: as many doubles as F has floats). GCC 12 lowers the generic
// conversion of four or eight lanes by halves (two conversions, an extraction and an insertion),
// but makes one conversion of the unit's, from memory too, of the lanes listed one by one. Two
// lanes keep the generic form.
template <typename D, typename F, std::size_t... lane>
[[gnu::always_inline]] inline D widenedLanes(F x, std::index_sequence<lane...>) {
    return D{x[lane]...};
}

template <typename D, typename F> [[gnu::always_inline]] inline D widened(F x) {
    if constexpr (lanesOf < D >> 2) {
        return widenedLanes<D>(x, std::make_index_sequence<lanesOf<D>>{});
    } else {
        return __builtin_convertvector(x, D);
    }
}

// Each lane rounded to float and widened back.
template <typename F, typename D> [[gnu::always_inline]] inline D narrowed(D x) {
#if defined(__wasm_simd128__)
    if constexpr (lanesOf<D> == 2) {
        return (D)wasm_f64x2_promote_low_f32x4(demoted((v128_t)x));
    }
#endif
    return widened<D>(__builtin_convertvector(x, F));
}

// c[0] + c[1] t + ... by Estrin's scheme: pairs first, then pairs of pairs with t^2, t^4 and so
// on, so that the longest chain of dependent roundings is 2 log2(N) deep, not 2 N as in Horner's.
template <const auto& coefficients, typename D> [[gnu::always_inline]] inline D polynomial(D t) {
    constexpr int N = std::size(coefficients);
    const auto& c = splats<D, coefficients>();
    D level[(N + 1) / 2];
#pragma GCC unroll 16
    for (int i = 0; i < N / 2; ++i) {
        level[i] = c[2 * i] + c[2 * i + 1] * t;
    }
    if (N % 2 != 0) {
        level[N / 2] = c[N - 1];
    }
    D power = t * t;
#pragma GCC unroll 8
    for (int n = (N + 1) / 2; n > 1; n = (n + 1) / 2) {
        for (int i = 0; i < n / 2; ++i) { // a few rounds, unrolled once n is known
            level[i] = level[2 * i] + level[2 * i + 1] * power;
        }
        if (n % 2 != 0) {
            level[n / 2] = level[n - 1];
        }
        power = power * power;
    }
    return level[0];
}

// asin(s) = s + s t A(t), t = s^2 in [0, 1/4].
inline constexpr double arcSineTail[] = {
    0.1666666666666665,    0.07500000000020764,  0.044642857103423646,  0.03038194736709848,
    0.02237204763174451,   0.017355259955786323, 0.013929652902326633,  0.011875494382636922,
    0.0078029494773533175, 0.01603551434914882,  -0.010749050339697808, 0.028169218060881414,
};
// 1/2, 1, 2, and pi/2 in two parts (the second under 2^-107 from the rest).
inline constexpr double arcCosineConstants[] = {
    0.5, 1.0, 2.0, 0x1.921fb54442d18p+0, 6.123233995736766e-17,
};

// pi/2 - asin(x), 2 asin(s) or pi - 2 asin(s), each as (B + v + v t A(t)) + B's low part, with v
// = -x, 2s or -2s and B = pi/2 beta for beta = 1, 0 or 2 (exact products of a two-part pi/2): the
// same roundings as taking the three apart and choosing, with fewer choices.
template <typename D> [[gnu::always_inline]] inline D arcCosines(D x) {
    using M = MaskOf<D>;
    const auto& c = splats<D, arcCosineConstants>();
    const D a = magnitude(x);
    const M near0 = a <= c[0];
    const D rest = c[1] - a;                       // exact for a in [1/2, 1]; < 0 past 1
    const D t = select(near0, a * a, rest * c[0]); // far from 0, s^2 = (1 - a) / 2
    const D twiceRoot = squareRoots(rest * c[2]);  // 2 s, as sqrt(4 s^2) rounds exactly so
    const M sign = (M)x & constant<M, signBit>();
    // -x near 0, and 2 s with x's sign beyond.
    const D v = (D)((M)select(near0, a, twiceRoot) ^ sign ^ (near0 & constant<M, signBit>()));
    const D w = v + (v * t) * polynomial<arcSineTail>(t);
    const D beta = c[1] - (D)(~near0 & (M)(D)((M)c[1] | sign)); // 1 near 0, else 0 or 2 by sign
    return (beta * c[3] + w) + beta * c[4];
}

// sin and cos of acos(q) + d (see arcSineCosineErrorUlps): where d is the rounding of the step's
// float angle from the fast arc cosine r (a - r, exact), these are the sine and cosine of the
// float angle itself, within that bound and the arc cosine's own error (which d inherits). With
// `flip` the sign bit in a lane, that lane's d is taken for that of -a (-a - (-r)), and the result
// is sin(-a) (S and d both negated: exactly the negated sine) and cos(-a) (the same bits).
template <typename D>
[[gnu::always_inline]] inline void arcSineCosines(D q, D d, MaskOf<D> flip, D& sine, D& cosine) {
    const auto& c = splats<D, arcCosineConstants>();
    const D s = (D)((MaskOf<D>)squareRoots((c[1] - q) * (c[1] + q)) ^ flip); // NaN past |q| = 1
    const D sd = s * d;
    const D qd = q * d;
    const D halfD = d * c[0];
    sine = s + (qd - sd * halfD);
    cosine = q - (sd + qd * halfD);
}

} // namespace tessarine::vector
