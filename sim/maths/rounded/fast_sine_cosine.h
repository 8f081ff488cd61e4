// The fast path of sine and cosine, for finite |x| >= 2^-27: x = k pi/256 + r with |r| <= pi/512
// (and a little), then sin x = S cos r + C sin r and cos x = C cos r - S sin r with S, C = sin,
// cos(k pi/256) from the table as double-doubles; only the leading terms are carried in
// double-double.
//
// Each result is y = P cos r + Q sin r, with (P, Q) = (S, C) for the sine and (C, -S) for the
// cosine; M = |P| + |Q rh| below. Where P is not 0 it is at least sin(pi/256) > 0.01227, twice
// |rh| <= 0.006136, so |y| >= |P| (1 - 2^-15.6) - |Q rh| is at least |Q rh| and M / 3.0002; where
// P is 0 (j = k mod 512 is 0 or 256 for the sine, 128 or 384 for the cosine) the entries are
// exactly 0 and +-1 and |y| = |sin r| >= 0.9999 M. Error analysis of the fast path:
//   - the reduction below 2^10: pi/256 = C1 + C2 + C3 within 2^-131, C1 and C2 of 36 bits, so
//     that k C1 and k C2 are exact (|k| < 2^17) and x - k C1 is exact (Sterbenz); twoSum gives
//     rh + t = x - k C1 - k C2 exactly, and rl = t - k C3 rounds twice: r - (rh + rl) is under
//     2^-114.6 (the split times k) + 2^-120 (k C3 rounded) + 2^-106 |rh| + 2^-120. rl is not
//     normalised: |rl| <= 2^-53 |rh| + 2^-66.8;
//   - from 2^10 on, Payne and Hanek's reduction (payne_hanek.h): f = |x| 256/pi - k within 2^-119
//     + 2^-130 of what the window gives, f as a double-double within 2^-105 more, pi/256 as one
//     within 2^-107 of itself, r = f pi/256 as the exact product fh pi0 and a low part of three
//     roundings (each under 2^-104.8 |rh|) without fl pi1 (2^-107): r - (rh + rl) under 2^-111.3 +
//     2^-102 |rh|, |rl| <= 2^-51.7 |rh|. Either way the reduction moves y by under 2^-101.9 M +
//     2^-111.29, since |dy/dr| <= |Q| + |P r|. Below 2^30 f comes from 128 bits of 2/pi alone
//     (middleQuotient), within 2^-91 + 2^-119 + 2^-105 instead: that moves y by under 2^-97.3, so
//     the rounding test's absolute term is 2^-96 there, which only results under about 2^-30 (x
//     within 2^-30 of a multiple of pi) ever notice;
//   - the table: each entry within 2^-106 of its value (MPFR), under 2^-99.5 M where P is not 0,
//     exact where it is;
//   - sin r = rh + rl (1 - rh^2/2) + rh^3 poly(rh^2), poly = -1/6 + rh^2/120 - rh^4/5040: the
//     Taylor terms left out weigh under 2^-77.2 |rh| + 2^-84 |rh| + 2^-120 (those of rl);
//     cos r = 1 + clh + cll with zh = rh^2 rounded and clh = -zh/2, both exact pairs
//     (Exact::product), cll = -zl/2 - rh rl + zh^2 (1/24 - zh/720 + zh^2/40320): the terms left
//     out under 2^-95, |cll| < 2^-33.9, its own roundings under 2^-84.6;
//   - the leading terms: b = q0 rh and d = p0 clh are exact pairs; u = p0 + bh and v = uh + dh
//     are exact by fastTwoSum, since |p0| >= 0.01227 > |bh| and |uh| > 0.006 > 2^-15.6 >= |dh|
//     (or p0 = 0, where both are exact anyway);
//   - the sine's tail Q rh^3 poly, under 2^-17.26 |Q rh|, as (bh zh) poly: q1 left out, bh, zh,
//     the product, -1/6 and the Horner step each 2^-53 of it, the rest of poly under 2^-70, and
//     in the plain build one more rounding of the product: 7 2^-53 of it, 2^-67.45 |Q rh|;
//   - the low sum (u, v, b and d's low parts, p1, p0 cll, p1 clh, q0 rl (1 - zh/2), q1 rh) is
//     under 2^-33.7 M + 2^-66.7 and its roundings under 2^-85 M + 2^-118; the tail added to it
//     last, so the one rounding of lo (|lo| < 2^-17.2 M) is under 2^-70.2 |Q rh| + 2^-86 M;
//     left out: q1 rl, p1 cll, under 2^-86.9 M.
// In all under 2^-67.24 |Q rh| + 2^-83 M + 2^-111.2, so under 2^-67.2 |y| + 2^-111.2. The rounding
// test (decided, below) takes 2^-66 |vh| + 2^-110 (2^-96 from 2^10 to 2^30, as above), which
// covers that with a margin of half, |vh| within 2^-17 of |y|, and the rounding of lo +- bound
// (under 2^-70 |vh|). The exhaustive check of every float with |x| <= 512 (make verify-math)
// backs it up where the step reaches.
#pragma once

#include <cstdint>

#include "double_double.h"
#include "payne_hanek.h"
#include "sine_table.h"

namespace tessarine::maths::rounded::fast {

// The rounding test's bound: relative to the result, and absolute.
inline constexpr double sineCosineRelativeBound = 0x1p-66;
inline constexpr double sineCosineAbsoluteBound = 0x1p-110;
inline constexpr double codyWaiteLimit = 1024.0; // |k| < 2^17
inline constexpr double middleLimit = 0x1p30;    // middleQuotient's
inline constexpr double middleAbsoluteBound = 0x1p-96;

struct Reduced {
    double hi;
    double lo;
    std::uint32_t index;  // k mod 512
    double absoluteBound; // the rounding test's, as the reduction's own error needs it
};

inline Reduced reduce(double x) {
    // The nearest whole number, ties to even, by the usual shift through 1.5 * 2^52.
    const double k = (x * twoFiftySixOverPi + 0x1.8p52) - 0x1.8p52;
    const double exact = x - k * piOver256Split[0];
    const DoubleDouble r = twoSum(exact, -(k * piOver256Split[1]));
    const auto whole = static_cast<std::int32_t>(k);
    return {r.hi, r.lo - k * piOver256Split[2], static_cast<std::uint32_t>(whole) & 511u,
            sineCosineAbsoluteBound};
}

template <class Exact, LargeQuotient (*quotient)(double)>
[[gnu::always_inline]] inline Reduced reduceLarge(double x, double absoluteBound) {
    const bool negative = x < 0;
    const LargeQuotient q = quotient(negative ? -x : x);
    const DoubleDouble f = fractionOf(q, negative);
    const DoubleDouble p = Exact::product(f.hi, piOver256DoubleDouble[0]);
    const double lo = p.lo + (f.hi * piOver256DoubleDouble[1] + f.lo * piOver256DoubleDouble[0]);
    return {p.hi, lo, (negative ? 0u - q.index : q.index) & 511u, absoluteBound};
}

struct Kernel {
    double rh;   // r = rh + rl
    double rl;   // rl (1 - rh^2 / 2), what rl adds to sin r
    double zh;   // rh^2 rounded
    double poly; // sin r = rh + rl + rh zh poly
    double clh;  // cos r = 1 + clh + cll
    double cll;
};

template <class Exact> [[gnu::always_inline]] inline Kernel kernel(double rh, double rl) {
    const DoubleDouble z = Exact::product(rh, rh);
    const double clh = -0.5 * z.hi;
    const double poly =
        Exact::multiplyAdd(z.hi, Exact::multiplyAdd(z.hi, -1.0 / 5040, 1.0 / 120), -1.0 / 6);
    const double cosineTail =
        (z.hi * z.hi) *
        Exact::multiplyAdd(z.hi, Exact::multiplyAdd(z.hi, 1.0 / 40320, -1.0 / 720), 1.0 / 24);
    return {
        .rh = rh,
        .rl = Exact::multiplyAdd(clh, rl, rl),
        .zh = z.hi,
        .poly = poly,
        .clh = clh,
        .cll = (-0.5 * z.lo - rh * rl) + cosineTail,
    };
}

// p cos r + q sin r, for table entries p and q, as hi + lo with lo not normalised (|lo| is
// under 2^-17 |hi|; the rounding test below takes it so).
template <class Exact>
[[gnu::always_inline]] inline DoubleDouble combine(const double* p, const double* q,
                                                   const Kernel& k) {
    const DoubleDouble b = Exact::product(q[0], k.rh);
    const DoubleDouble d = Exact::product(p[0], k.clh);
    const DoubleDouble u = fastTwoSum(p[0], b.hi);
    const DoubleDouble v = fastTwoSum(u.hi, d.hi);
    const double e1 = u.lo + v.lo;
    const double e2 = b.lo + d.lo;
    const double e3 = Exact::multiplyAdd(p[0], k.cll, p[1]);
    const double e4 = Exact::multiplyAdd(p[1], k.clh, Exact::multiplyAdd(q[0], k.rl, q[1] * k.rh));
    const double small = (e1 + e2) + (e3 + e4);
    return {v.hi, Exact::multiplyAdd(b.hi * k.zh, k.poly, small)};
}

// Ziv's rounding test on hi + lo for any |lo| <= 2^-17 |hi|: when hi + (lo + bound) and
// hi + (lo - bound) round alike, every real between does (rounding is monotone), the exact
// result among them, so that double is the answer, whether or not it is hi.
inline bool decided(const DoubleDouble& y, double absoluteBound, double& out,
                    double relativeBound = sineCosineRelativeBound) {
    const double size = y.hi < 0 ? -y.hi : y.hi;
    const double bound = size * relativeBound + absoluteBound;
    out = y.hi + (y.lo + bound);
    return out == y.hi + (y.lo - bound);
}

template <class Exact> [[gnu::always_inline]] inline Reduced reduceAny(double x) {
    const double size = x < 0 ? -x : x;
    if (size < codyWaiteLimit)
        return reduce(x);
    if (size < middleLimit)
        return reduceLarge<Exact, middleQuotient>(x, middleAbsoluteBound);
    return reduceLarge<Exact, largeQuotient>(x, sineCosineAbsoluteBound);
}

// The fast value of sin x (wantSine) or cos x from x's reduction and kernel.
template <class Exact>
[[gnu::always_inline]] inline DoubleDouble fastValue(const Reduced& r, const Kernel& k,
                                                     bool wantSine) {
    const double* s = sineTable[r.index];
    const double* c = sineTable[r.index + 128];
    if (wantSine)
        return combine<Exact>(s, c, k);
    const double minusS[2] = {-s[0], -s[1]};
    return combine<Exact>(c, minusS, k);
}

} // namespace tessarine::maths::rounded::fast
