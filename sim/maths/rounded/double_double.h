// Error-free transformations and the few double-double operations the fast paths use.
// Pure IEEE double arithmetic, round to nearest, no fused multiply-add (sim/ is built with
// -ffp-contract=off): every result here is the same bits on every platform with IEEE doubles.
#pragma once

namespace tessarine::maths::rounded {

// An unevaluated sum hi + lo with |lo| <= ulp(hi) / 2 once normalised.
struct DoubleDouble {
    double hi;
    double lo;
};

// a + b exactly, as the rounded sum and its error (Knuth). Any a and b.
inline DoubleDouble twoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    const double err = (a - (s - bb)) + (b - bb);
    return {s, err};
}

// a + b exactly, for |a| >= |b| or a == 0 (Dekker).
inline DoubleDouble fastTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// Veltkamp's split: a == hi + lo, each with at most 26 significant bits. |a| < 2^996.
inline DoubleDouble split(double a) {
    const double c = 134217729.0 * a; // 2^27 + 1
    const double hi = c - (c - a);
    return {hi, a - hi};
}

// a * b exactly, as the rounded product and its error (Dekker), short of underflow:
// exact when the error term is a normal double, which every caller's magnitudes ensure.
inline DoubleDouble twoProduct(double a, double b) {
    const double p = a * b;
    const DoubleDouble as = split(a);
    const DoubleDouble bs = split(b);
    const double err = ((as.hi * bs.hi - p) + as.hi * bs.lo + as.lo * bs.hi) + as.lo * bs.lo;
    return {p, err};
}

// The exact products a fast path is built with: Dekker's, for every processor, or one fused
// multiply-add, in code built for a processor that has it (x86-64 with GCC: builds.cpp picks at
// the first call). Both give the same pair wherever twoProduct is exact, which every caller's
// magnitudes ensure, so sine and cosine give the same intermediate values either way, and no
// bound changes. multiplyAdd (the arc cosine's Horner steps) rounds once in the fused build where
// the plain one rounds twice; the bound there counts two.
struct DekkerProducts {
    static DoubleDouble product(double a, double b) { return twoProduct(a, b); }
    static double multiplyAdd(double a, double b, double c) { return a * b + c; }
};

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define TESSARINE_FUSED_PRODUCTS 1
struct FusedProducts {
    // The instruction itself (the target makes __builtin_fma one), never the C library's fma.
    [[gnu::target("fma")]] static inline DoubleDouble product(double a, double b) {
        const double p = a * b;
        return {p, __builtin_fma(a, b, -p)};
    }
    // a b + c rounded once: where an error analysis counts two roundings, it covers one.
    [[gnu::target("fma")]] static inline double multiplyAdd(double a, double b, double c) {
        return __builtin_fma(a, b, c);
    }
};
#else
#define TESSARINE_FUSED_PRODUCTS 0
#endif

} // namespace tessarine::maths::rounded
