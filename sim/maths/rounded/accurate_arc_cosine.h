// The accurate path of the arc cosine: y with cos y = x, found by Newton's method on the fixed-
// point cosine and then proven by a bracket. With g(d) = cos(y + d) - x, Taylor's theorem gives
// g(d) = g(0) - sin(y) d - cos(c) d^2 / 2 for some c, so with |g(0)| <= A and sin y >= S > 0,
//   g(h) <= A - S h + h^2 / 2 < 0   and   g(-h) >= -A + S h - h^2 / 2 > 0
// whenever S h - h^2 / 2 > A, which h = 4 A / S satisfies once A < S^2 / 8. Then acos x, the one
// root of g in (0, pi) where cos falls strictly, lies strictly between y - h and y + h; when both
// ends round to the same double, that double is the correctly rounded result. Newton's method
// only has to find a good y; the bracket is the proof, from the one evaluation at y.
#pragma once

#include <bit>
#include <cstdint>

#include "accurate_sine_cosine.h"
#include "wide_fixed.h"

namespace tessarine::maths::rounded {

// One unit of WideFixed<N> as a double (normal while N <= 32).
template <int N> constexpr double unitOf() {
    static_assert(N <= 32);
    return std::bit_cast<double>(std::uint64_t(1023 - WideFixed<N>::fractionBits) << 52);
}

// The last point of Newton's steps and what the proof needs of it, in double: the residual
// cos y - x and sin y as rounded, and their error bound in fixed point.
template <int N> struct NewtonPoint {
    WideFixed<N> y;
    double residual;
    double sine;
    double error;
};

// Newton's steps from a guess, each correction taken in double: each step gains about 50 bits,
// until the correction falls to the fixed point's own resolution.
template <int N> NewtonPoint<N> newtonArcCosine(const WideFixed<N>& x, WideFixed<N> y) {
    const int steps = WideFixed<N>::fractionBits / 48 + 2;
    for (int i = 0;; ++i) {
        const FixedSineCosine<N> z = fixedSineCosine(y);
        const NewtonPoint<N> point{y, (z.cosine - x).nearestDouble(), z.sine.nearestDouble(),
                                   (z.errorUnits + 1.0) * unitOf<N>()}; // + x's truncation
        const double step = point.residual / point.sine;
        if (i + 1 == steps || !(step > 65536 * unitOf<N>() || step < -65536 * unitOf<N>())) {
            return point;
        }
        y = y + WideFixed<N>::fromDouble(step);
    }
}

// For -1 < x < 1 and a guess far closer to acos x than to 0 and pi.
template <int N> bool accurateArcCosineAt(double x, double guessHi, double guessLo, double& out) {
    const WideFixed<N> fx = WideFixed<N>::fromDouble(x);
    const NewtonPoint<N> p =
        newtonArcCosine(fx, WideFixed<N>::fromDouble(guessHi) + WideFixed<N>::fromDouble(guessLo));
    // A and S with room for the roundings to double (each under 2^-53 of its value).
    constexpr double up = 1.0 + 0x1p-50;
    const double a = ((p.residual < 0 ? -p.residual : p.residual) + p.error) * up;
    const double s = p.sine * (1.0 - 0x1p-50) - p.error;
    if (!(s > 0.0 && a < 0.125 * s * s))
        return false;
    const WideFixed<N> h = WideFixed<N>::fromDouble(4.0 * a / s) + WideFixed<N>::units(1);
    const WideFixed<N> lo = p.y - h;
    const WideFixed<N> hi = p.y + h;
    const WideFixed<N> pi = halfPi<N>().timesSmall(2); // two units short at most
    if (lo.negative() || lo.zero() || !(hi + WideFixed<N>::units(2) < pi))
        return false;
    out = lo.nearestDouble();
    return out == hi.nearestDouble();
}

} // namespace tessarine::maths::rounded
