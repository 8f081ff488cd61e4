// How far from a fast result the library's own may lie: the half-widths of the intervals within
// which the step accepts a result of vector_maths.h. Internal to sim/; the maths checks in the
// tests hold the library to the same intervals.
#pragma once

#include "maths/library_maths.h"
#include "vector_maths.h"

namespace tessarine::step {

// The angle, as a multiple of the fast arc cosine's magnitude. The library's value L and the fast
// one r are each within their bound of the exact value E (relative to |E|, which is |r| within a
// factor 1 + 2^-48), so |L - r| <= (fast + library) 2^-52 |r| (1 + 2^-48). The extra unit covers
// that factor and the rounding of r -/+ the half-width (half a unit of r).
inline constexpr double arcCosineSpreadUlps =
    vector::arcCosineErrorUlps + maths::libraryErrorUlps + 1;
inline constexpr double arcCosineSpread = arcCosineSpreadUlps * 0x1p-52;

// The sine and cosine of the float angle a, absolute (in units of 2^-52). They come from
// arcSineCosines(q, d) with d = a - r, exact, and r the fast arc cosine of q, not the exact one E:
// the angle they are the sine and cosine of is off from a by E - r, at most 8 units of E <= pi,
// and sine and cosine move by no more than their argument does, so by under 4 arcCosineErrorUlps.
// arcSineCosines adds its own 2 units. The library is within its bound of |sin a| <= 1 (likewise
// the cosine). The last unit covers the rounding of s -/+ the half-width (half a unit of a value
// below 1 + 2^-21). The arc cosine's share is absolute, and where the sine or cosine is small it is
// most of the whole (near the angle pi it is 8 units of pi against a sine under 2^-23), so the
// bound is absolute throughout: a relative part would be a few units beside its 32.
inline constexpr double pullSpreadUlps =
    4 * vector::arcCosineErrorUlps + vector::arcSineCosineErrorUlps + maths::libraryErrorUlps + 1;
inline constexpr double pullSpread = pullSpreadUlps * 0x1p-52;

} // namespace tessarine::step
