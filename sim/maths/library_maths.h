// The step's only door to scalar mathematics: every scalar arc cosine, sine and cosine the step
// and the scatter take, on the plain path and on the fast path's fallback, goes through here.
// By default they are our own correctly rounded ones (rounded/), the same bits on every
// platform; built with TESSARINE_MATH=system they are the C library's, as they were before.
#pragma once

#if TESSARINE_SYSTEM_MATH
#include <cmath>
#else
#include "maths/rounded/rounded_maths.h"
#endif

namespace tessarine::maths {

#if TESSARINE_SYSTEM_MATH
inline double arcCosine(double x) {
    return std::acos(x);
}

inline void sineCosine(double angle, double& sine, double& cosine) {
#if defined(__GLIBC__)
    ::sincos(angle, &sine, &cosine); // the same bits as sin and cos apart, for half the work
#else
    // GCC fuses these into the C library's sincos where it has one (MinGW's is the x87 fsincos).
    sine = std::sin(angle);
    cosine = std::cos(angle);
#endif
}
#else
inline double arcCosine(double x) {
    return rounded::arcCosine(x);
}

inline void sineCosine(double angle, double& sine, double& cosine) {
    rounded::sineCosine(angle, sine, cosine);
}
#endif

// How far these functions may be from the exact value, in units of 2^-52 times its magnitude
// (one ulp of x is at most 2^-52 |x|, so "n ulps" implies this). The fast path adds its own
// bound to this one to decide when it may keep its result.
#if !TESSARINE_SYSTEM_MATH
// Correctly rounded: within half an ulp.
inline constexpr double libraryErrorUlps = 0.5;
#elif defined(__GLIBC__)
// glibc's manual lists acos, sin and cos within 1 ulp on x86-64, i686 and AArch64.
inline constexpr double libraryErrorUlps = 1.0;
#else
// Documented nowhere for MinGW-w64 or musl, so taken wide: x87's sine reduces by a 66-bit pi,
// which near pi is off by about 2^11 ulps. A wide bound only sends a few more pairs in a million
// to the library (the fast result is narrowed to 24 bits, so 2^16 ulps is 2^-13 of a float step).
inline constexpr double libraryErrorUlps = 65536.0;
#endif

} // namespace tessarine::maths
