// How far from a fast result the library's own may lie: the half-widths of the intervals within
// which the step accepts a result of vector_maths.h, as multiples of the result's magnitude.
// Internal to sim/; the maths checks in the tests hold the library to the same intervals.
#pragma once

#include "maths/library_maths.h"
#include "vector_maths.h"

namespace tessarine::step {

// The library's value L and the fast one r are each within their bound of the exact value E
// (relative to |E|, which is |r| within a factor 1 + 2^-48), so |L - r| <= (fast + library)
// 2^-52 |r| (1 + 2^-48). The extra unit covers that factor and the rounding of r -/+ the
// half-width (half a unit of r).
inline constexpr double arcCosineSpreadUlps =
    vector::arcCosineErrorUlps + maths::libraryErrorUlps + 1;
inline constexpr double sineCosineSpreadUlps =
    vector::sineCosineErrorUlps + maths::libraryErrorUlps + 1;

inline constexpr double arcCosineSpread = arcCosineSpreadUlps * 0x1p-52;
inline constexpr double sineCosineSpread = sineCosineSpreadUlps * 0x1p-52;

} // namespace tessarine::step
