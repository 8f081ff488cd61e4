// The accurate path of sine and cosine: the Taylor series in wide fixed point, with every
// truncation counted, so that the result comes with a bound in units that is proven, not
// estimated. Slow (microseconds) and rare: only what the fast path cannot decide comes here.
#pragma once

#include <cstdint>

#include "half_pi_limbs.h"
#include "payne_hanek.h"
#include "wide_fixed.h"

namespace tessarine::maths::rounded {

template <int N> struct FixedSineCosine {
    WideFixed<N> sine;
    WideFixed<N> cosine;
    std::uint32_t errorUnits; // |each - the exact value| <= errorUnits units
};

template <int N> WideFixed<N> halfPi() {
    static_assert(N <= static_cast<int>(halfPiLimbs.size()));
    return WideFixed<N>::fromTopLimbs(halfPiLimbs); // one unit short at most
}

// sin r and cos r for |r| < 1, r exact. Term k is r^k / k!, each computed from the last with
// one product and one division, each truncated by under a unit; since |r| < 1 and k >= 1 the
// error of a term stays under 3 units. The series stops at the first term that is zero; what it
// leaves out is then under 5 units (that term was under 3, and each next one is under half the
// last). So each result is within 3 K + 5 units, K the terms added.
template <int N> FixedSineCosine<N> taylorSineCosine(const WideFixed<N>& r) {
    WideFixed<N> sine = r;
    WideFixed<N> cosine = WideFixed<N>::units(0);
    cosine.limb[N - 1] = 1;
    WideFixed<N> term = r;
    std::uint32_t k = 1;
    while (!term.zero()) {
        ++k;
        term = (term * r).overSmall(k);
        // k = 2, 3, 4, 5, ... add to cos, sin, cos, sin with signs -, -, +, +.
        const bool subtract = (k / 2) % 2 == 1;
        WideFixed<N>& into = k % 2 == 0 ? cosine : sine;
        into = subtract ? into - term : into + term;
    }
    return {sine, cosine, 3 * k + 5};
}

// (sin r, cos r) turned on by q quarter turns.
template <int N> FixedSineCosine<N> quarterTurns(const FixedSineCosine<N>& z, std::uint32_t q) {
    switch (q & 3) {
    case 1:
        return {z.cosine, -z.sine, z.errorUnits};
    case 2:
        return {-z.sine, -z.cosine, z.errorUnits};
    case 3:
        return {-z.cosine, z.sine, z.errorUnits};
    default:
        return z;
    }
}

// sin x and cos x for |x| < 2^30, x given exactly in fixed point. x = q pi/2 + r with q the
// nearest whole number to x 2/pi (taken in double: being off by one only makes |r| a little
// larger than pi/4, still < 1), and r off by at most |q| units since pi/2 is short by under one.
template <int N> FixedSineCosine<N> fixedSineCosine(const WideFixed<N>& x) {
    const double quarters = x.nearestDouble() * 0.63661977236758134;
    const std::int32_t q = static_cast<std::int32_t>(quarters + (quarters < 0 ? -0.5 : 0.5));
    const std::uint32_t qSize =
        q < 0 ? 0u - static_cast<std::uint32_t>(q) : static_cast<std::uint32_t>(q);
    const WideFixed<N> offset = halfPi<N>().timesSmall(qSize);
    const WideFixed<N> r = x - (q < 0 ? -offset : offset);
    FixedSineCosine<N> z = taylorSineCosine(r);
    z.errorUnits += qSize;
    return quarterTurns(z, static_cast<std::uint32_t>(q));
}

// sin x and cos x for |x| >= 2^10, any finite double: |x| 2/pi mod 4 = g from Payne and Hanek's
// window (at most 1 + 2^-9 units below), q the nearest whole number to g and d = g - q, exact,
// in [-1/2, 1/2]. Then r = d pi/2 is within 4 units of the exact reduced argument: g's shortfall
// times pi/2 (under 1.58), pi/2's own (under one unit, times |d| <= 1/2) and the product's
// truncation (under one); |r| <= pi/4 and a little, so the series applies.
template <int N> FixedSineCosine<N> largeSineCosine(double x) {
    const WideFixed<N> g = largeQuarters<N>(x < 0 ? -x : x);
    const std::uint32_t q = g.limb[N - 1] + (g.limb[N - 2] >> 31);
    WideFixed<N> whole;
    whole.limb[N - 1] = q;
    FixedSineCosine<N> z = taylorSineCosine((g - whole) * halfPi<N>());
    z.errorUnits += 4;
    z = quarterTurns(z, q);
    if (x < 0)
        z.sine = -z.sine;
    return z;
}

// The same for a double: below 2^10 one unit more, in case its last bits fell below the fixed
// point's (the pi/2 multiples' error, |q| units, is then small); from 2^10 on Payne and Hanek's.
template <int N> FixedSineCosine<N> fixedSineCosine(double x) {
    if (x >= 0x1p10 || x <= -0x1p10)
        return largeSineCosine<N>(x);
    FixedSineCosine<N> z = fixedSineCosine(WideFixed<N>::fromDouble(x));
    z.errorUnits += 1;
    return z;
}

// The double nearest to v when every value within `units` of it has the same one, else false.
// Values whose interval reaches zero are left undecided.
template <int N> bool decideNearest(const WideFixed<N>& v, std::uint32_t units, double& out) {
    const WideFixed<N> margin = WideFixed<N>::units(units);
    const WideFixed<N> low = v - margin;
    const WideFixed<N> high = v + margin;
    if (low.negative() != high.negative() || low.zero() || high.zero())
        return false;
    out = low.nearestDouble();
    return out == high.nearestDouble();
}

} // namespace tessarine::maths::rounded
