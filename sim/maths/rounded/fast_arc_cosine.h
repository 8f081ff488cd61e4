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
//     out. t = wh - w0 is exact, |t| <= 1/256: for i >= 1 by Sterbenz (wh / w0 in [2/3, 4/3]),
//     in row 0 since wh is a multiple of 2^-54 there (x > 1/2). T goes in doubles at v = fl(t +
//     wl), by Estrin's scheme; it enters the result as fl(sh T), added last. The generator
//     bounds, per row and rounded up: the series left out, the coefficients' rounding to doubles,
//     every rounding of T's evaluation (two per multiply-add: the fused build's one is covered),
//     T at v instead of t + wl, fl(sh T), sl T left out, and the last addition; over all rows
//     under arcCosinePolynomialError (2^-67.74) of Q, so of the result.
//   - the rest of Q: q1 t is exact (Exact::product); q0 + q1 t's high parts by fastTwoSum,
//     exact (q0 >= 2 > |q1 t|); the small terms (its error, q0's and q1's low parts, q1's low
//     part times t, q1 wl) are each under 2^-53 Q, under 2^-51 Q together, and their five
//     roundings under 2^-101.6 Q.
//   - sqrt(w): sh = sqrt(wh) is correctly rounded, so sh^2 = wh (1 + d), |d| < 2^-51.9, and
//     wh - fl(sh^2) is exact (Sterbenz); sh^2's low part is exact (Exact::product), and the
//     rounded difference, wl added, and the division each add under 2^-104 of wh or of sh. With
//     sqrt(w) - sh = (w - sh^2) / (sqrt(w) + sh), the first-order sl = (w - sh^2) / (2 sh) is off
//     by under sl^2 / sh < 2^-104 sh. So sh + sl is sqrt(w) within 2^-102 of it.
//   - s (q0 + q1 t): sh a.hi exact (Exact::product); the cross terms sh small, sl a.hi and the
//     product's error are each under 2^-52.9 of the result, rounded four times at most (two
//     multiply-adds): under 2^-102.4; sl small, left out, is under 2^-103.
//   - pi - s Q (x < 0): fastTwoSum is exact (pi > pi/2 >= acos |x|); pi's double-double is off by
//     under 2^-106, and the low parts' additions before T's round by under 2^-101 of the result,
//     which is at least pi/2, above acos |x|: its relative error is at most that of s Q. For
//     x >= 0 the same code adds zeros, exactly. The last fastTwoSum (exact) makes hi the double
//     nearest hi + lo, as Ziv's test needs.
// So the result is within (arcCosinePolynomialError + 2^-100) of itself; the bound below adds
// 2^-99 and a factor 1 + 2^-20, which also cover Ziv's test's own roundings of lo +- bound and of
// the bound (each under 2^-52 of it).
// Near 1 the result is small but never tiny: for x = 1 - 2^-53, acos x = 2^-26 or so, and every
// intermediate value stays a normal double.
#pragma once

#include <bit>
#include <cstdint>

#include "arcsine_table.h"
#include "double_double.h"

namespace tessarine::maths::rounded {

inline constexpr double arcCosineRelativeBound = arcCosinePolynomialError * (1 + 0x1p-20) + 0x1p-99;

// The sign of x as a mask (all ones for x < 0), so that x's sign picks constants and flips signs
// by bitwise operations rather than by a branch, which uniform arguments would mispredict half
// the time.
[[gnu::always_inline]] inline double ifNegative(std::uint64_t mask, double a) {
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(a) & mask);
}
[[gnu::always_inline]] inline double flipIfNegative(std::uint64_t mask, double a) {
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(a) ^ (mask & (1ull << 63)));
}

// acos x as a double-double, for -1 < x < 1.
template <class Exact> [[gnu::always_inline]] inline DoubleDouble fastArcCosine(double x) {
    static_assert(arcCosineDegree == 9, "T below is q2 to q9");
    const std::uint64_t negative = -static_cast<std::uint64_t>(x < 0);
    const DoubleDouble d = fastTwoSum(1.0, -__builtin_fabs(x));
    const double wh = 0.5 * d.hi;
    const double wl = 0.5 * d.lo;
    // The row: w0, q0 and q1 as double-doubles, then q2 to q9 (q[n] for n >= 2).
    const double* row = arcCosineTable[static_cast<int>(wh * 128.0)];
    const double* q = row + 3;
    const double t = wh - row[0];
    // T = v^2 (q2 + q3 v + ... + q9 v^7) at v = t + wl, by Estrin's scheme.
    const double v = t + wl;
    const double v2 = v * v;
    const double low = Exact::multiplyAdd(v, q[3], q[2]) + v2 * Exact::multiplyAdd(v, q[5], q[4]);
    const double high = Exact::multiplyAdd(v, q[7], q[6]) + v2 * Exact::multiplyAdd(v, q[9], q[8]);
    const double tail = v2 * (low + (v2 * v2) * high);
    // q0 + q1 t in double-double, and the small terms: q0's and q1's low parts, the error terms.
    const DoubleDouble b = Exact::product(row[3], t);
    const DoubleDouble a = fastTwoSum(row[1], b.hi);
    const double small = ((a.lo + row[2]) + b.lo) + (row[4] * t + row[3] * wl);
    // sqrt(w), beside the polynomial.
    const double sh = __builtin_sqrt(wh);
    const DoubleDouble square = Exact::product(sh, sh);
    const double sl = (((wh - square.hi) - square.lo) + wl) / (sh + sh);
    // acos |x| = s Q, then pi - acos |x| for x < 0 by the same code with other constants.
    const DoubleDouble r = Exact::product(sh, a.hi);
    const double rl = Exact::multiplyAdd(sh, small, Exact::multiplyAdd(sl, a.hi, r.lo));
    const DoubleDouble e =
        fastTwoSum(ifNegative(negative, piDoubleDouble[0]), flipIfNegative(negative, r.hi));
    const double lo =
        e.lo + (ifNegative(negative, piDoubleDouble[1]) + flipIfNegative(negative, rl));
    return fastTwoSum(e.hi, lo + flipIfNegative(negative, sh * tail));
}

} // namespace tessarine::maths::rounded
