// Arc cosine: one arc sine kernel on [0, 1/2] for all of [-1, 1],
//   acos x = pi/2 - asin x              for |x| <= 1/2,
//   acos x = 2 asin s                   for x > 1/2,
//   acos x = pi - 2 asin s              for x < -1/2,   s = sqrt((1 - |x|) / 2),
// where 1 - |x| is exact (Sterbenz) and s is carried as a double-double. The kernel: the odd
// Taylor series below 1/128, else a degree-10 Taylor polynomial about the centre of one of 64
// intervals of width 1/128 (the generator computes the coefficients with MPFR and bounds what
// the polynomial leaves out: under 2^-82.9 of the result).
//
// Error analysis of the fast path, relative to the result:
//   - s: sqrt is correctly rounded (IEEE) and the low part from the exact square (twoProduct)
//     has an error under 2^-104 |s|; asin is nearly linear there, so under 2^-103 of asin s;
//   - the odd series (s < 1/128): the tail s^3 (1/6 + ...) is under 2^-16.5 |s| and computed
//     with an error under 6 2^-53 of itself, so under 2^-66.9; s^2 sl / 2 is kept;
//   - an interval: t = sh - x0 is exact (Sterbenz), f1 t's main product exact (twoProduct);
//     the tail t^2 Q(t) is under 2^-16 |f2| (1 + 2^-6) with f2 <= 0.39, computed with an error
//     under 12 2^-53 of itself (Horner's ten steps and the rounding of each coefficient), and
//     2 f2 t tl is kept; f0 + f1 t is at least asin(x0) / 2.3 (at i = 1): under 2^-65.9 of the
//     result, under 2^-67.3 above i = 4;
//   - the ends: 2 a is exact; pi - 2 a and pi/2 - a add at most 2^-104 and shrink the relative
//     error, since the result is larger than what it is made of (2 pi/3 or more, pi/3 or more).
// So the fast path is within 2^-65.8 of the result; the bound used below, 2^-64.5, keeps a margin.
// The fused build (builds.h) takes each Horner step as one fused multiply-add, rounded once
// instead of twice: the count above covers it too, and its exact products are the same pairs.
// Near 1 the result is small but never tiny: for x = 1 - 2^-53, acos x = 2^-26 or so.
#include <limits>

#include "accurate_arc_cosine.h"
#include "arcsine_table.h"
#include "builds.h"
#include "double_double.h"
#include "rounded_maths.h"
#include "ziv_rounding.h"

namespace tessarine::maths::rounded {
namespace {

constexpr double relativeBound = 0x1.6a09e667f3bcdp-65; // 2^-64.5

template <class Exact> [[gnu::always_inline]] inline DoubleDouble squareRoot(double w) {
    const double hi = __builtin_sqrt(w);
    const DoubleDouble square = Exact::product(hi, hi);
    return {hi, ((w - square.hi) - square.lo) / (2.0 * hi)};
}

[[gnu::always_inline]] inline DoubleDouble oddSeries(DoubleDouble s) {
    const double z = s.hi * s.hi;
    const double tail =
        s.hi * z *
        (1.0 / 6 + z * (3.0 / 40 + z * (5.0 / 112 + z * (35.0 / 1152 + z * (63.0 / 2816)))));
    return fastTwoSum(s.hi, s.lo + 0.5 * z * s.lo + tail);
}

template <class Exact>
[[gnu::always_inline]] inline DoubleDouble intervalSeries(DoubleDouble s, int i) {
    const double* f = arcsineTable[i - 1]; // f0 hi, lo, f1 hi, lo, f2 ... f10
    const double th = s.hi - (2 * i + 1) * (1.0 / 256);
    double q = f[arcsineDegree + 2];
    for (int n = arcsineDegree + 1; n >= 4; --n) {
        q = Exact::multiplyAdd(th, q, f[n]);
    }
    const double tail = th * th * q + 2.0 * f[4] * th * s.lo;
    const DoubleDouble b = Exact::product(f[2], th);
    const DoubleDouble u = twoSum(f[0], b.hi);
    return fastTwoSum(u.hi, u.lo + f[1] + b.lo + f[2] * s.lo + f[3] * th + tail);
}

// asin s for 0 <= s <= 1/2.
template <class Exact> [[gnu::always_inline]] inline DoubleDouble arcSine(DoubleDouble s) {
    const int i = static_cast<int>(s.hi * 128.0);
    return i == 0 ? oddSeries(s) : intervalSeries<Exact>(s, i);
}

template <class Exact> [[gnu::always_inline]] inline DoubleDouble fastArcCosine(double x) {
    const double size = x < 0 ? -x : x;
    if (size <= 0.5) {
        const DoubleDouble a = arcSine<Exact>({size, 0.0});
        const double sign = x < 0 ? -1.0 : 1.0; // pi/2 - asin x, asin odd
        const DoubleDouble d = twoSum(halfPiDoubleDouble[0], -sign * a.hi);
        return fastTwoSum(d.hi, d.lo + (halfPiDoubleDouble[1] - sign * a.lo));
    }
    const DoubleDouble a = arcSine<Exact>(squareRoot<Exact>((1.0 - size) * 0.5));
    if (x > 0)
        return {2.0 * a.hi, 2.0 * a.lo};
    const DoubleDouble d = twoSum(piDoubleDouble[0], -2.0 * a.hi);
    return fastTwoSum(d.hi, d.lo + (piDoubleDouble[1] - 2.0 * a.lo));
}

// Ziv's strategy: more limbs until decided. It is decided in the end, since acos x is never a
// midpoint between doubles for -1 < x < 1 (Lindemann: it is transcendental for algebraic x != 1).
double accurateArcCosine(double x, DoubleDouble guess) {
    double out = guess.hi;
    if (accurateArcCosineAt<4>(x, guess.hi, guess.lo, out) ||
        accurateArcCosineAt<6>(x, guess.hi, guess.lo, out) ||
        accurateArcCosineAt<9>(x, guess.hi, guess.lo, out) ||
        accurateArcCosineAt<17>(x, guess.hi, guess.lo, out) ||
        accurateArcCosineAt<32>(x, guess.hi, guess.lo, out)) {
        return out;
    }
    return guess.hi; // 992 bits undecided: no such double is known, and none is expected
}

template <class Exact> [[gnu::always_inline]] inline double arcCosineWith(double x) {
    if (!(x >= -1.0 && x <= 1.0))
        return std::numeric_limits<double>::quiet_NaN();
    if (x == 1.0)
        return 0.0;
    if (x == -1.0)
        return piDoubleDouble[0]; // pi is no midpoint: its nearest double
    const DoubleDouble y = fastArcCosine<Exact>(x);
    if (roundsTo(y.hi, y.lo, y.hi * relativeBound))
        return y.hi;
    return accurateArcCosine(x, y);
}

} // namespace

double plain::arcCosine(double x) {
    return arcCosineWith<DekkerProducts>(x);
}

#if TESSARINE_FUSED_PRODUCTS
double fused::arcCosine(double x) {
    return arcCosineWith<FusedProducts>(x);
}
#endif

} // namespace tessarine::maths::rounded
