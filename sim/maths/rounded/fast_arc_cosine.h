// The arc cosine's fast path, branch-free on all of (-1, 1), and the bound of its error: what
// arc_cosine.cpp runs before Ziv's test, in a header so that the tests can run it against a bound
// made too small on purpose.
//
//   acos |x| = sqrt(w) Q(w),   w = (1 - |x|) / 2 in (0, 1/2],   Q(w) = 2 asin(sqrt w) / sqrt w,
//   acos x = pi - acos |x| for x < 0,
// with Q by one Taylor polynomial of degree 9 per interval of w of width 1/128 (arcsine_table.h),
// its leading two terms in double-double and the rest in doubles, and sqrt(w) as a double-double.
// One form for every x: no branch on the size or the sign of x, and the square root and its
// division run beside the polynomial instead of before it. The calls are independent of each
// other, so what limits their throughput is how many fit in the processor's window at once:
// the polynomial goes by Estrin's scheme, and its terms from t^2 on join the result only at the
// end.
//
// Error analysis of the fast path, relative to the result (2^-53 is the unit roundoff u):
//   - w: 1 - |x| is exact as a double-double (fastTwoSum, 1 >= |x|) and halving it is exact, but
//     for a subnormal low part (|x| < 2^-1020): under 2^-1075, nothing beside acos x near pi/2.
//     The low part wl is 0 unless |x| < 1/2 (Sterbenz), and then |wl| <= 2^-55.
//   - Q = q0 + q1 t + q1 wl + T(t + wl), T(v) the terms from v^2 on and what the series leaves
//     out, with |t| <= 1/256. T goes in doubles at v = fl(t + wl), by Estrin's scheme; it enters
//     the result as fl(sh T), added last. The generator bounds, per row and rounded up: the
//     series left out, the coefficients' rounding to doubles, every rounding of T's evaluation
//     (two per multiply-add: the fused build's one is covered), T at v instead of t + wl,
//     fl(sh T), sl T left out, the last addition and Ziv's lo +- bound; over all rows under
//     arcCosinePolynomialError (2^-67.60) of Q, so of the result.
//   - the rest of Q: q1 t is exact as b.hi + b.lo (leadingProduct: a fused product, or Dekker's
//     with q1's halves from the table, whose partial products are exact, and b.lo's rounding
//     under 2^-87 Q); q0 + b.hi by fastTwoSum, exact (q0 >= 2 > |q1 t|); the small terms (its
//     error, q0's and q1's low parts, b.lo, q1's low part times t, q1 wl) are under 2^-51 Q
//     together with the fused product and under 2^-35 Q with Dekker's (b.lo there up to 2^-36
//     Q), and their five roundings under 2^-101.6 Q and 2^-86 Q.
//   - s (q0 + q1 t), fused build: sh = sqrt(wh) is correctly rounded (the sign is x's, exactly),
//     so sh^2 = wh (1 + d), |d| < 2^-51.9; the shortfall wh - sh^2 by one fused multiply-add is
//     within 2^-53 of itself, and wl added and the division each add under 2^-104 of wh or of
//     sh. With sqrt(w) - sh = (w - sh^2) / (sqrt(w) + sh), the first-order sl = (w - sh^2) /
//     (2 sh) is off by under sl^2 / sh < 2^-104 sh: sh + sl is sqrt(w) within 2^-102 of it. Then
//     sh a.hi is exact (a fused product); the cross terms sh small, sl a.hi and the product's
//     error are each under 2^-52.9 of the result, rounded twice (two multiply-adds): under
//     2^-103.4; sl small, left out, is under 2^-103.
//   - s (q0 + q1 t), plain build: s26, the high 26 bits of the rounded root, is within 2^-26 of
//     it, so s26^2 is exact (52 bits), wh - s26^2 too (Sterbenz), and delta = s - s26 = (w -
//     s26^2) / (s + s26) is under 2^-25.9 s. Computed: wl added, the root (within 2^-52 of s,
//     wl's 2^-54 included) for s in the divisor, and the division: under 2^-50.4 of delta, so
//     2^-76.3 of s. s26 times a.hi's halves (26 and 27 bits) is exact; delta (a.hi + small)
//     (2^-25.9 of the result) rounds by 2^-77.9 (the sum and the product), its sum with s26
//     a.hi's low half (2^-26) and then with s26 small (itself rounded by 2^-88) by 2^-76.9 each.
//     Beside the fused build's terms, lo now holds this sum of 2^-24.9 of the result, so its four
//     additions (two before T, T's and Ziv's) round by 2^-77.9 each more; with the small terms'
//     2^-86, all of it under 2^-74.1 of the result.
//   - pi - acos |x| (x < 0): fastTwoSum is exact (pi > pi/2 >= acos |x|); pi's double-double is
//     off by under 2^-106, and the low parts' additions before T's round by under 2^-101 of the
//     result, which is at least pi/2, above acos |x|: its relative error is at most that of s Q.
//     For x >= 0 the same code adds zeros, exactly.
// So the result is within (arcCosinePolynomialError + 2^-73.5) of itself in either build (the
// fused build's own terms are under 2^-100). Ziv's test (roundsAlike) takes hi + lo as it is,
// |lo| under 2^-17.9 hi, so hi is within 2^-17.8 of the result: the bound below has a factor
// 1 + 2^-16 for that and for the bound's own rounding.
// Near 1 the result is small but never tiny: for x = 1 - 2^-53, acos x = 2^-26 or so, and every
// intermediate value stays a normal double.
#pragma once

#include <bit>
#include <cstdint>

#include "arcsine_table.h"
#include "double_double.h"

namespace tessarine::maths::rounded {

// For x's sign bit 0 and 1: what acos |x| is added to (as a double-double), and the sign it
// takes.
inline constexpr double piOrZero[2][3] = {{0.0, 0.0, 1.0},
                                          {piDoubleDouble[0], piDoubleDouble[1], -1.0}};

inline constexpr double arcCosineRelativeBound =
    (arcCosinePolynomialError + 0x1.6a09e667f3bcdp-74) * (1 + 0x1p-16); // 2^-73.5

// q1 t as hi + lo, exactly: Dekker's product with q1's halves from the table (26 and 27 bits)
// and t's halves by adding 1.5 2^19, so that every partial product is exact and the sum's
// rounding in lo is under 2^-87 Q; or one fused product. t is a multiple of 2^-54 under 2^-8,
// since wh is one (fl(1 - |x|) is either exact, |x| >= 1/2 having a unit of at least 2^-53, or a
// double in (1/2, 1]), and so is i/128: its high half, a multiple of 2^-33, has 26 bits, the rest
// (under 2^-34) 21.
template <class Exact>
[[gnu::always_inline]] inline DoubleDouble leadingProduct(const double* q, double t) {
    constexpr double shift = 0x1.8p19;
    const double th = (t + shift) - shift;
    const double tl = t - th;
    const double hi = q[12] * th;
    return {hi, (q[12] * tl + q[13] * th) + q[13] * tl};
}
#if TESSARINE_FUSED_PRODUCTS
template <>
[[gnu::target("fma")]] inline DoubleDouble leadingProduct<FusedProducts>(const double* q,
                                                                         double t) {
    return FusedProducts::product(q[2], t);
}
#endif

// s (ah + small) as hi + lo, s = sqrt(wh + wl) times `sign` (+-1: x's sign), and `root`,
// sqrt(wh) rounded, with that sign. With Dekker's products: s is taken as s26 + delta, s26 the high
// 26 bits of the rounded root, so that s26^2 and s26 times either half of ah are exact without a
// product's error term; delta = s - s26 = (w - s26^2) / (s + s26) needs only double precision,
// being under 2^-25.9 of s.
struct RootProduct {
    double hi;
    double lo;
    double root;
};
template <class Exact>
[[gnu::always_inline]] inline RootProduct rootTimes(double wh, double wl, double sign, double ah,
                                                    double small) {
    const double root = __builtin_sqrt(wh) * sign;
    const double s26 = split(root).hi;
    const double delta = ((wh - s26 * s26) + wl) / (root + s26);
    const DoubleDouble halves = split(ah);
    return {s26 * halves.hi, (s26 * halves.lo + delta * (ah + small)) + s26 * small, root};
}
#if TESSARINE_FUSED_PRODUCTS
// With fused multiply-adds: sh the rounded root, sh^2's shortfall w - sh^2 by one fused
// multiply-add, sl = (w - sh^2) / (2 sh), and sh ah exactly.
template <>
[[gnu::target("fma")]] inline RootProduct
rootTimes<FusedProducts>(double wh, double wl, double sign, double ah, double small) {
    const double sh = __builtin_sqrt(wh) * sign;
    const double sl = (__builtin_fma(-sh, sh, wh) + wl) / (sh + sh);
    const DoubleDouble r = FusedProducts::product(sh, ah);
    return {r.hi, __builtin_fma(sh, small, __builtin_fma(sl, ah, r.lo)), sh};
}
#endif

// acos x as hi + lo, |lo| under 2^-17 hi (not normalised: Ziv's test here needs no more), for
// -1 < x < 1.
template <class Exact> [[gnu::always_inline]] inline DoubleDouble fastArcCosine(double x) {
    static_assert(arcCosineDegree == 9, "T below is q2 to q9");
    const DoubleDouble d = fastTwoSum(1.0, -__builtin_fabs(x));
    const double wh = 0.5 * d.hi;
    const double wl = 0.5 * d.lo;
    // The nearest multiple of 1/128 by adding 1.5 2^45 (whose unit in the last place is 2^-7):
    // its row i in the sum's last bits, and t = wh - i/128 exactly (Sterbenz, or i = 0).
    constexpr double shift = 0x1.8p45;
    const double nearest = wh + shift;
    const double* q = arcCosineTable[std::bit_cast<std::uint64_t>(nearest) & 127];
    const double t = wh - (nearest - shift);
    // T = v^2 (q2 + q3 v + ... + q9 v^7) at v = t + wl, by Estrin's scheme (q[n + 2] is q(n)).
    const double v = t + wl;
    const double v2 = v * v;
    const double low = Exact::multiplyAdd(v2, Exact::multiplyAdd(v, q[7], q[6]),
                                          Exact::multiplyAdd(v, q[5], q[4]));
    const double high = Exact::multiplyAdd(v2, Exact::multiplyAdd(v, q[11], q[10]),
                                           Exact::multiplyAdd(v, q[9], q[8]));
    const double tail = v2 * Exact::multiplyAdd(v2 * v2, high, low);
    // q0 + q1 t in double-double, and the small terms: q0's and q1's low parts, the error terms.
    const DoubleDouble b = leadingProduct<Exact>(q, t);
    const DoubleDouble a = fastTwoSum(q[0], b.hi);
    const double small =
        Exact::multiplyAdd(q[2], wl, Exact::multiplyAdd(q[3], t, (a.lo + q[1]) + b.lo));
    // pi - acos |x| for x < 0, 0 + acos |x| else, the constants picked by x's sign bit rather
    // than by a branch; sqrt(w) takes x's sign, beside the polynomial, so that s Q does too.
    const double* c = piOrZero[std::bit_cast<std::uint64_t>(x) >> 63];
    const RootProduct r = rootTimes<Exact>(wh, wl, c[2], a.hi, small);
    const DoubleDouble e = fastTwoSum(c[0], r.hi);
    return {e.hi, ((e.lo + (c[1] + r.lo)) + r.root * tail)};
}

} // namespace tessarine::maths::rounded
