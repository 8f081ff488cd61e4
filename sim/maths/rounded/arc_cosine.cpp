// Arc cosine: the fast path of fast_arc_cosine.h (its error analysis is there), Ziv's rounding
// test, and the wide fixed-point path for what the test leaves undecided.
#include <limits>

#include "accurate_arc_cosine.h"
#include "builds.h"
#include "double_double.h"
#include "fast_arc_cosine.h"
#include "rounded_maths.h"
#include "ziv_rounding.h"

namespace tessarine::maths::rounded {
namespace {

// Ziv's strategy: more limbs until decided. It is decided in the end, since acos x is never a
// midpoint between doubles for -1 < x < 1 (Lindemann: it is transcendental for algebraic x != 1).
[[gnu::noinline]] double accurateArcCosine(double x, DoubleDouble guess) {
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

[[gnu::noinline]] double arcCosineAtTheEnds(double x) {
    if (x == 1.0)
        return 0.0;
    if (x == -1.0)
        return piDoubleDouble[0]; // pi is no midpoint: its nearest double
    return std::numeric_limits<double>::quiet_NaN();
}

template <class Exact> [[gnu::always_inline]] inline double arcCosineWith(double x) {
    if (!(__builtin_fabs(x) < 1.0)) [[unlikely]]
        return arcCosineAtTheEnds(x);
    const DoubleDouble y = fastArcCosine<Exact>(x);
    double out;
    if (roundsAlike(y.hi, y.lo, y.hi * arcCosineRelativeBound, out)) [[likely]]
        return out;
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
