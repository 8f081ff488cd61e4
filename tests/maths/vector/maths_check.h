// Checks of the step's vector maths against the library it stands in for (library_maths.h):
// every float angle for sine and cosine, and drawn or edge quotients for the arc cosine. Shared by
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

    void add(const Report& other);
};

// Float angles with bit patterns first, first + stride, ... up to last (both non-negative), and
// every negative one at a coarse stride (the code is odd and even by construction).
// `spreadUlps` is the step's own unless a test narrows it to show that the check can fail.
Report checkSineCosine(std::uint32_t first, std::uint32_t last, std::uint32_t stride,
                       unsigned threads, double spreadUlps = step::sineCosineSpreadUlps);

// The largest float angle the step can form: pi rounded up, acos(-1) narrowed.
inline constexpr float largestAngle = 3.14159274f;

using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// `count` quotients formed by the step's own measurement from drawn float positions (seeded, so
// a run can be repeated), then `edges` values on each side of -1, -1/2, 0, 1/2 and 1.
Report checkArcCosine(std::uint64_t count, std::uint64_t edges, std::uint64_t seed,
                      unsigned threads, const Progress& progress = {},
                      double spreadUlps = step::arcCosineSpreadUlps);

} // namespace tessarine::maths_check
