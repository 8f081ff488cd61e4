// Sine and cosine: the fast path (fast_sine_cosine.h, where its error analysis is), Ziv's
// rounding test, and the accurate path (accurate_sine_cosine.h) for what the test cannot decide.
#include <cstdint>
#include <limits>

#include "accurate_sine_cosine.h"
#include "builds.h"
#include "fast_sine_cosine.h"
#include "rounded_maths.h"

namespace tessarine::maths::rounded {
namespace {

using namespace fast;

// Ziv's strategy on the accurate path: more limbs until the rounding is decided. It is decided
// in the end, since sin x and cos x are never a midpoint between doubles for x != 0
// (Lindemann: they are transcendental for every nonzero algebraic x).
template <int N> bool accurateAt(double x, bool wantSine, double& out) {
    const FixedSineCosine<N> z = fixedSineCosine<N>(x);
    return decideNearest(wantSine ? z.sine : z.cosine, z.errorUnits, out);
}

double accurate(double x, bool wantSine) {
    double out = 0.0;
    if (accurateAt<4>(x, wantSine, out) || accurateAt<6>(x, wantSine, out) ||
        accurateAt<9>(x, wantSine, out) || accurateAt<17>(x, wantSine, out) ||
        accurateAt<32>(x, wantSine, out)) {
        return out;
    }
    return out; // 992 bits undecided: no such double is known, and none is expected
}

// What every argument shares: NaN for NaN and the infinities (the only doubles not finite), the
// short cut below 2^-27, else the reduction and the kernel. Below 2^-27, |sin x - x| < |x|^3 / 6
// < 2^-55 |x| and 0 < 1 - cos x < x^2 / 2 < 2^-55: both closer than half the gap to the next
// double, even below a power of two (2^-54 |x|).
enum class Start { notFinite, tiny, reduced };

template <class Exact> [[gnu::always_inline]] inline Start start(double x, Reduced& r, Kernel& k) {
    const double size = x < 0 ? -x : x;
    if (!(size <= std::numeric_limits<double>::max()))
        return Start::notFinite;
    if (size < 0x1p-27)
        return Start::tiny;
    r = reduceAny<Exact>(x);
    k = kernel<Exact>(r.hi, r.lo);
    return Start::reduced;
}

template <class Exact>
[[gnu::always_inline]] inline double sineOf(double x, const Reduced& r, const Kernel& k) {
    double out = 0.0;
    return decided(fastValue<Exact>(r, k, true), r.absoluteBound, out) ? out : accurate(x, true);
}

template <class Exact>
[[gnu::always_inline]] inline double cosineOf(double x, const Reduced& r, const Kernel& k) {
    double out = 0.0;
    return decided(fastValue<Exact>(r, k, false), r.absoluteBound, out) ? out : accurate(x, false);
}

template <class Exact>
[[gnu::always_inline]] inline void sineCosineWith(double x, double& sine, double& cosine) {
    Reduced r{};
    Kernel k{};
    switch (start<Exact>(x, r, k)) {
    case Start::notFinite:
        sine = cosine = std::numeric_limits<double>::quiet_NaN();
        return;
    case Start::tiny:
        sine = x;
        cosine = 1.0;
        return;
    case Start::reduced:
        sine = sineOf<Exact>(x, r, k);
        cosine = cosineOf<Exact>(x, r, k);
    }
}

template <class Exact> [[gnu::always_inline]] inline double sineWith(double x) {
    Reduced r{};
    Kernel k{};
    const Start s = start<Exact>(x, r, k);
    return s == Start::reduced ? sineOf<Exact>(x, r, k)
           : s == Start::tiny  ? x
                               : std::numeric_limits<double>::quiet_NaN();
}

template <class Exact> [[gnu::always_inline]] inline double cosineWith(double x) {
    Reduced r{};
    Kernel k{};
    const Start s = start<Exact>(x, r, k);
    return s == Start::reduced ? cosineOf<Exact>(x, r, k)
           : s == Start::tiny  ? 1.0
                               : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

void plain::sineCosine(double x, double& sine, double& cosine) {
    sineCosineWith<DekkerProducts>(x, sine, cosine);
}

double plain::sine(double x) {
    return sineWith<DekkerProducts>(x);
}

double plain::cosine(double x) {
    return cosineWith<DekkerProducts>(x);
}

#if TESSARINE_FUSED_PRODUCTS
void fused::sineCosine(double x, double& sine, double& cosine) {
    sineCosineWith<FusedProducts>(x, sine, cosine);
}

double fused::sine(double x) {
    return sineWith<FusedProducts>(x);
}

double fused::cosine(double x) {
    return cosineWith<FusedProducts>(x);
}
#endif

} // namespace tessarine::maths::rounded
