// Checks of the step's vector maths against the library it stands in for (library_maths.h):
// sine and cosine where the angle's rounding is largest, for every float angle, and drawn or
// edge quotients for the arc cosine and the sine and cosine it leads to. Shared by
// the test build and `make verify-math`.
#pragma once

#include <cstdint>
#include <functional>

#include "maths/vector/fast_path_bounds.h"

namespace tessarine::maths_check {

struct Report {
    std::uint64_t checked = 0;
    std::uint64_t outside = 0;   // the library's value outside the interval the step accepts
    std::uint64_t undecided = 0; // arc cosine: the ends narrow apart, so the step asks the library
    double worstUlps = 0.0;      // |fast - library| / |library| in units of 2^-52
    // Sine and cosine: the worst of |fast - library| less the fast arc cosine's own distance from
    // the library's, which the angle's rounding inherits (the rest is arcSineCosines' own).
    double worstOwnUlps = 0.0;

    void add(const Report& other);
};

// The step's sine and cosine of a float angle a (arcSineCosines of the quotient q and a's rounding
// d = a - r from the fast arc cosine r of q) against the library's sin a and cos a, where d is
// largest: for every `stride`-th float angle from 2^-14 to pi rounded up, the two quotients at the
// ends of the set whose fast arc cosine narrows to it and one inside; below 2^-14, where a float
// angle has at most 4 quotients and most none, every `stride`-th quotient from cos 2^-14 to 1.
// Every 61st lane group is checked flipped too. worstUlps is absolute here (both are at most 1),
// and `spreadUlps` the step's absolute half-width unless a test narrows it.
Report checkArcSineCosine(std::uint32_t stride, unsigned threads,
                          double spreadUlps = step::pullSpreadUlps);

// The largest float angle the step can form: pi rounded up, acos(-1) narrowed; and the angle below
// which checkArcSineCosine takes every quotient instead of every float angle.
inline constexpr float largestAngle = 3.14159274f;
inline constexpr float smallAngle = 0x1p-14f;

using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// The sine and cosine against the exact ones of the float angle: the fast arc cosine's error,
// absolute (8 units of an angle up to pi, which d inherits), and arcSineCosines' own. And its own
// share alone, where the arc cosine's error is taken as seen: its distance from the library's,
// which is within the library's bound of the exact angle (so 4 of its units at most).
inline constexpr double sineCosineBoundUlps =
    4 * vector::arcCosineErrorUlps + vector::arcSineCosineErrorUlps;
inline constexpr double sineCosineOwnBoundUlps =
    vector::arcSineCosineErrorUlps + maths::libraryErrorUlps * (1 + 4);

struct QuotientReports {
    Report arcCosine;
    Report sineCosine; // of the float angle the step takes from each, as checkArcSineCosine

    void add(const QuotientReports& other);
};

// `count` quotients formed by the step's own measurement from drawn float positions (seeded, so
// a run can be repeated), then `edges` values on each side of -1, -1/2, 0, 1/2 and 1: the arc
// cosine, and the sine and cosine of the float angle the step takes (the fast one narrowed, or
// the library's where the ends narrow apart).
QuotientReports checkArcCosine(std::uint64_t count, std::uint64_t edges, std::uint64_t seed,
                               unsigned threads, const Progress& progress = {},
                               double spreadUlps = step::arcCosineSpreadUlps,
                               double pullSpreadUlps = step::pullSpreadUlps);

} // namespace tessarine::maths_check
