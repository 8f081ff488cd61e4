// Ziv's rounding test: whether every value within a known distance of hi + lo rounds to hi.
#pragma once

namespace tessarine::maths::rounded {

// True when every real y with |y - (hi + lo)| <= bound rounds to hi (round to nearest), so that
// hi is the correctly rounded value of the exact result the bound is about.
//
// Why it holds: if fl(hi + a) == hi for a = lo + bound and for a = lo - bound (each a itself
// rounded, which `bound` must cover with its margin), then by the monotonicity of rounding every
// real between hi + (lo - bound) and hi + (lo + bound) rounds to hi, whatever the spacing of the
// doubles on either side of hi (a power of two has a closer neighbour below). The exact result is
// never a midpoint itself (see each function), so a tie at an end cannot matter.
inline bool roundsTo(double hi, double lo, double bound) {
    return hi + (lo + bound) == hi && hi + (lo - bound) == hi;
}

// The same test for hi + lo that need not be normalised: when every real within `bound` of
// hi + lo rounds alike, that double is `out`.
//
// Why it holds: when the computed ends hi + fl(lo - bound) and hi + fl(lo + bound) enclose the
// exact result (`bound` covering the roundings of lo +- bound, under 2^-53 of |lo| + bound) and
// both round to the same double, so does everything between them, by the monotonicity of
// rounding, the exact result among it.
inline bool roundsAlike(double hi, double lo, double bound, double& out) {
    out = hi + (lo - bound);
    return out == hi + (lo + bound);
}

} // namespace tessarine::maths::rounded
