// Our sine, cosine and arc cosine: the edges of their domains, the accurate paths on their own
// (the fast path hides them on all but a few inputs), and the pieces those paths stand on.
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <mpfr.h>
#include <random>
#include <utility>
#include <vector>

#include "maths/rounded/accurate_arc_cosine.h"
#include "maths/rounded/builds.h"
#include "maths/rounded/fast_arc_cosine.h"
#include "maths/rounded/fast_sine_cosine.h"
#include "maths/rounded/payne_hanek.h"
#include "maths/rounded/rounded_maths.h"
#include "maths/rounded/wide_fixed.h"
#include "maths/rounded/ziv_rounding.h"

namespace tessarine::maths::rounded {
namespace {

std::uint64_t bitsOf(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

// MPFR at 53 bits, round to nearest: the correctly rounded double.
double reference(int (*f)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t), double x) {
    mpfr_t v;
    mpfr_init2(v, 53);
    mpfr_set_d(v, x, MPFR_RNDN);
    f(v, v, MPFR_RNDN);
    const double r = mpfr_get_d(v, MPFR_RNDN);
    mpfr_clear(v);
    return r;
}

TEST(RoundedMaths, EdgesOfTheDomains) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double max = std::numeric_limits<double>::max();
    struct Case {
        double x;
        double sine, cosine;
    };
    const Case cases[] = {
        {0.0, 0.0, 1.0},
        {-0.0, -0.0, 1.0},
        {0x1p-1074, 0x1p-1074, 1.0},
        {-0x1p-149, -0x1p-149, 1.0},
        {0x1.fffffffffffffp-28, 0x1.fffffffffffffp-28, 1.0}, // just below the short cut
        {0x1p-27, reference(mpfr_sin, 0x1p-27), reference(mpfr_cos, 0x1p-27)},
        {0x1.fffffffffffffp+29, reference(mpfr_sin, 0x1.fffffffffffffp+29),
         reference(mpfr_cos, 0x1.fffffffffffffp+29)},
        {0x1p30, reference(mpfr_sin, 0x1p30), reference(mpfr_cos, 0x1p30)}, // NaN once
        {max, reference(mpfr_sin, max), reference(mpfr_cos, max)},
        {-max, reference(mpfr_sin, -max), reference(mpfr_cos, -max)},
        {inf, nan, nan},
        {-inf, nan, nan},
        {nan, nan, nan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        double s = 1.0;
        double co = 1.0;
        sineCosine(c.x, s, co);
        EXPECT_EQ(bitsOf(s), bitsOf(c.sine)) << s;
        EXPECT_EQ(bitsOf(co), bitsOf(c.cosine)) << co;
        EXPECT_EQ(bitsOf(sine(c.x)), bitsOf(s));
        EXPECT_EQ(bitsOf(cosine(c.x)), bitsOf(co));
    }
    EXPECT_EQ(bitsOf(arcCosine(1.0)), bitsOf(0.0));
    EXPECT_EQ(arcCosine(-1.0), 0x1.921fb54442d18p+1);
    for (const double outside : {std::nextafter(1.0, 2.0), -1.5, inf, -inf, nan}) {
        EXPECT_TRUE(std::isnan(arcCosine(outside))) << outside;
    }
}

// The arguments below are where the fast path is weakest: a tiny reduced argument (floats next to
// pi and pi/2), the ends of the table and of the arc sine's intervals, and a few from the step.
const double hardArguments[] = {
    3.14159274101257324,
    -3.14159274101257324,
    1.57079637050628662,
    0x1.921fb4p+0,
    0x1.921fb54442d18p+1,
    0x1.921fb54442d18p+0,
    0.5,
    -0.5,
    0x1.fffffffffffffp-2,
    0x1p-7,
    0x1.fffffffffffffp-8,
    1.0 - 0x1p-53,
    -1.0 + 0x1p-53,
    0.99999,
    0x1p-60,
    0.7071067811865476,
    359.0,
    355.0,
    22.0,
    0.1,
    1e-5,
    // Payne and Hanek's side: its first double, the worst case of reduction for doubles
    // (2^-60.9 from a multiple of pi/2), an exact power of ten, the ends of the doubles.
    0x1p10,
    -0x1p10,
    0x1.6ac5b262ca1ffp+849, // 6381956970095103 2^797
    1e22,
    -0x1.fffffffffffffp+1023,
    0x1p1023,
};

// Each accurate path, called directly, agrees with MPFR wherever it decides; from 160 bits on it
// decides all of the arguments above (at 96 bits sin of the double nearest pi, 2^-53 or so, is
// left to the next width, as it should be).
template <int N> void checkAccuratePaths(bool decidesAll) {
    for (const double x : hardArguments) {
        SCOPED_TRACE(x);
        const FixedSineCosine<N> z = fixedSineCosine<N>(x);
        double s = 0.0;
        double c = 0.0;
        const bool sineDecided = decideNearest(z.sine, z.errorUnits, s);
        const bool cosineDecided = decideNearest(z.cosine, z.errorUnits, c);
        EXPECT_TRUE(!decidesAll || (sineDecided && cosineDecided));
        if (sineDecided) {
            EXPECT_EQ(bitsOf(s), bitsOf(reference(mpfr_sin, x)));
        }
        if (cosineDecided) {
            EXPECT_EQ(bitsOf(c), bitsOf(reference(mpfr_cos, x)));
        }
        if (x > -1.0 && x < 1.0) {
            double a = 0.0;
            // A guess only a few bits good: Newton's steps and the bracket have to do the work.
            const double guess = std::acos(x) * (1.0 + 0x1p-30);
            const bool decided = accurateArcCosineAt<N>(x, guess, 0.0, a);
            EXPECT_TRUE(!decidesAll || decided);
            if (decided) {
                EXPECT_EQ(bitsOf(a), bitsOf(reference(mpfr_acos, x)));
            }
        }
    }
}

TEST(RoundedMaths, AccuratePathsAgreeWithMpfrAtEveryWidth) {
    checkAccuratePaths<4>(false);
    checkAccuratePaths<6>(true);
    checkAccuratePaths<9>(true);
    checkAccuratePaths<17>(true);
    checkAccuratePaths<32>(true);
}

TEST(RoundedMaths, AccurateArcCosineRefusesARootOutsideZeroToPi) {
    // cos y = 0.3 has roots outside [0, pi] too; Newton's steps from one of them stay there, and
    // the bracket must refuse rather than round a wrong angle.
    const double root = std::acos(0.3);
    for (const double guess : {-root, 2 * 3.141592653589793 - root}) {
        double a = 0.0;
        EXPECT_FALSE(accurateArcCosineAt<4>(0.3, guess, 0.0, a)) << guess;
        EXPECT_FALSE(accurateArcCosineAt<9>(0.3, guess, 0.0, a)) << guess;
    }
}

// Arguments whose arc cosine is closest to a midpoint between doubles (the distance in ulps of
// the result), found with MPFR: among 2^18 doubles next to 1, to -1 and to +-1/2 each, the 4,096
// next to each edge of the table's rows (w = (2i + 1)/256), 2^20 drawn from [-1, 1], and the
// doubles nearest pi/2 - m for m the midpoints next to pi/2 (where acos x = pi/2 - x - ...).
const double hardArcCosines[] = {
    0x1.fffffffff91cp-1,    // near 1: 2^-29.8 ulp
    0x1.fffffffff49cp-1,    // near 1: 2^-28.0 ulp
    0x1.ffffffffd71bdp-1,   // near 1: 2^-18.4 ulp
    0x1.ffffffffc59fep-1,   // near 1: 2^-18.3 ulp
    -0x1.ffffffffdcc49p-1,  // near -1: 2^-19.4 ulp
    -0x1.ffffffffc01e4p-1,  // near -1: 2^-16.9 ulp
    -0x1.ffffffffc5a55p-1,  // near -1: 2^-16.9 ulp
    0x1.ffffffffe755dp-2,   // near 1/2: 2^-24.3 ulp
    0x1.0000000013a92p-1,   // near 1/2: 2^-20.5 ulp
    0x1.000000000284p-1,    // near 1/2: 2^-18.1 ulp
    -0x1.0000000018aa3p-1,  // near -1/2: 2^-23.1 ulp
    -0x1.fffffffff157fp-2,  // near -1/2: 2^-21.9 ulp
    -0x1.fffffffff5fp-2,    // near -1/2: 2^-18.1 ulp
    0x1.f40000000067ap-1,   // a row's edge: 2^-20.0 ulp
    -0x1.d3ffffffffc7cp-1,  // a row's edge: 2^-19.0 ulp
    -0x1.10000000004bbp-3,  // a row's edge: 2^-18.1 ulp
    -0x1.33ffffffffee6p-1,  // a row's edge: 2^-17.9 ulp
    0x1.e7ffffffffa7p-2,    // a row's edge: 2^-17.7 ulp
    0x1.7fffffffffa0ep-6,   // a row's edge: 2^-17.0 ulp
    0x1.c303979992b1ap-1,   // anywhere: 2^-19.8 ulp
    0x1.5c0666b53a668p-2,   // anywhere: 2^-19.4 ulp
    0x1.b369d35305d1cp-1,   // anywhere: 2^-19.2 ulp
    0x1.9f3b2a30858d8p-3,   // anywhere: 2^-19.0 ulp
    -0x1.cb3b399d747f2p-55, // tiny: 2^-57.0 ulp
    0x1.8d313198a2e03p-53,  // tiny: 2^-54.2 ulp
    -0x1.9cb3b399d747fp-51, // tiny: 2^-53.8 ulp
    -0x1.1cb3b399d747fp-51, // tiny: 2^-53.8 ulp
    -0x1.39676733ae8fep-52, // tiny: 2^-53.8 ulp
    0x1.c69898cc51702p-52,  // tiny: 2^-53.8 ulp
    0x1.634c4c6628b81p-51,  // tiny: 2^-53.8 ulp
    0x1.e34c4c6628b81p-51,  // tiny: 2^-53.8 ulp
};

// MPFR's distance of acos x from the nearest midpoint, in ulps of the result.
double midpointDistance(double x) {
    mpfr_t y;
    mpfr_init2(y, 400);
    mpfr_set_d(y, x, MPFR_RNDN);
    mpfr_acos(y, y, MPFR_RNDN);
    mpfr_mul_2si(y, y, 53 - mpfr_get_exp(y), MPFR_RNDN);
    mpfr_frac(y, y, MPFR_RNDN);
    mpfr_sub_d(y, y, 0.5, MPFR_RNDN);
    const double d = std::fabs(mpfr_get_d(y, MPFR_RNDN));
    mpfr_clear(y);
    return d;
}

TEST(RoundedMaths, ArcCosineHardCasesAgreeWithMpfr) {
    for (const double x : hardArcCosines) {
        SCOPED_TRACE(x);
        EXPECT_LT(midpointDistance(x), 0x1p-16); // each of them hard indeed
        const double want = reference(mpfr_acos, x);
        EXPECT_EQ(bitsOf(plainBuild.arcCosine(x)), bitsOf(want));
        EXPECT_EQ(bitsOf(arcCosine(x)), bitsOf(want));
    }
}

// The fast path with its bound, and with the bound made too small: with the true bound every
// decided hard case is right; with 2^-16 of it some of them come out wrong, so that a bound too
// small for the fast path's error cannot pass these tests.
int wrongArcCosines(double bound) {
    int wrong = 0;
    for (const double x : hardArcCosines) {
        const DoubleDouble y = fastArcCosine<DekkerProducts>(x);
        double out = 0.0;
        if (roundsAlike(y.hi, y.lo, y.hi * bound, out) && out != reference(mpfr_acos, x))
            ++wrong;
    }
    return wrong;
}

TEST(RoundedMaths, ArcCosineBoundTooSmallIsCaught) {
    EXPECT_EQ(wrongArcCosines(arcCosineRelativeBound), 0);
    EXPECT_GT(wrongArcCosines(arcCosineRelativeBound * 0x1p-16), 0);
}

TEST(RoundedMaths, RandomDoublesAgreeWithMpfr) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> angle(-400.0, 400.0);
    std::uniform_real_distribution<double> quotient(-1.0, 1.0);
    for (int i = 0; i < 20000; ++i) {
        const double x = angle(random);
        const double q =
            i % 2 == 0 ? quotient(random) : 1.0 - std::ldexp(quotient(random) + 1, -i % 50);
        ASSERT_EQ(bitsOf(sine(x)), bitsOf(reference(mpfr_sin, x))) << x;
        ASSERT_EQ(bitsOf(cosine(x)), bitsOf(reference(mpfr_cos, x))) << x;
        ASSERT_EQ(bitsOf(arcCosine(q)), bitsOf(reference(mpfr_acos, q))) << q;
    }
}

// From 2^10 to 2^30: doubles of every exponent there, and
// the doubles nearest to multiples of pi/256 (where the reduced argument is smallest), each sign.
TEST(RoundedMaths, LargeArgumentsAgreeWithMpfr) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> exponent(10.0, 30.0);
    mpfr_t multiple;
    mpfr_init2(multiple, 256);
    for (int i = 0; i < 40000; ++i) {
        double x = std::exp2(exponent(random));
        if (i % 2 == 1) {
            mpfr_const_pi(multiple, MPFR_RNDN);
            mpfr_mul_d(multiple, multiple, std::nearbyint(x * 256 / 3.141592653589793) / 256,
                       MPFR_RNDN); // k / 256 is exact
            x = mpfr_get_d(multiple, MPFR_RNDN);
        }
        x = std::fmin(x, std::nextafter(0x1p30, 0.0));
        if (i % 4 >= 2) {
            x = -x;
        }
        ASSERT_EQ(bitsOf(sine(x)), bitsOf(reference(mpfr_sin, x))) << std::hexfloat << x;
        ASSERT_EQ(bitsOf(cosine(x)), bitsOf(reference(mpfr_cos, x))) << std::hexfloat << x;
    }
    mpfr_clear(multiple);
}

// The build with fused multiply-adds gives the plain build's bits (for sine and cosine each exact
// product is the same pair; the arc cosine's are both correctly rounded, checked against MPFR too),
// and it is the one called where the processor has them.
TEST(RoundedMaths, FusedAndPlainBuildsGiveTheSameBits) {
#if TESSARINE_FUSED_PRODUCTS
    if (!__builtin_cpu_supports("fma"))
        GTEST_SKIP() << "this processor has no fused multiply-add";
    EXPECT_STREQ(chosenBuild().name, "fma");
    const Build& plain = plainBuild;
    const Build& fused = fusedBuild;
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> angle(-8.0, 8.0);
    std::vector<double> arguments(std::begin(hardArguments), std::end(hardArguments));
    for (int i = 0; i < 100000; ++i) {
        arguments.push_back(angle(random));
        arguments.push_back(std::bit_cast<double>(random())); // every exponent
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const double x = arguments[i];
        double s[2] = {0.0, 0.0};
        double c[2] = {0.0, 0.0};
        plain.sineCosine(x, s[0], c[0]);
        fused.sineCosine(x, s[1], c[1]);
        ASSERT_EQ(bitsOf(s[0]), bitsOf(s[1])) << x;
        ASSERT_EQ(bitsOf(c[0]), bitsOf(c[1])) << x;
        ASSERT_EQ(bitsOf(plain.sine(x)), bitsOf(fused.sine(x))) << x;
        ASSERT_EQ(bitsOf(plain.cosine(x)), bitsOf(fused.cosine(x))) << x;
        // Quotients in [-1, 1] of every size, and as many just below 1.
        const double base = std::ldexp(angle(random), -3 - static_cast<int>(i % 40));
        const double q = i % 2 == 0 ? base : 1.0 - std::fabs(base);
        ASSERT_EQ(bitsOf(plain.arcCosine(q)), bitsOf(fused.arcCosine(q))) << q;
        ASSERT_EQ(bitsOf(fused.arcCosine(q)), bitsOf(reference(mpfr_acos, q))) << q;
    }
#else
    EXPECT_STREQ(chosenBuild().name, "plain");
#endif
}

// The doubles of each range whose sine or cosine MPFR puts closest to a midpoint between
// doubles, 2^-24 units in the last place or less (`tessarine-verify-rounded-maths closest
// 40000000`: the 4 closest of 40 million per function and range): [-pi, pi], (pi, 2^10),
// [2^10, 2^30) and [2^30, the largest double], sine then cosine.
struct Midpoint {
    bool sine;
    double x;
};
const Midpoint closestToMidpoints[] = {
    {true, -0x1.44e821a812c18p+1},   {true, 0x1.9fc109c9830acp+0},
    {true, 0x1.7618bddee935cp+1},    {true, 0x1.1bff2ec391a8ep+1},
    {false, 0x1.d38600a46606p+0},    {false, 0x1.f36d1299343f4p+0},
    {false, 0x1.e57ed3da380bp-1},    {false, -0x1.0e2b011fce95bp+1},
    {true, 0x1.8cf9c75cebd3bp+9},    {true, 0x1.01e9f4bb92266p+5},
    {true, 0x1.dbe5aace807bp+6},     {true, 0x1.3efb3ef2140d6p+8},
    {false, 0x1.7419a72fdfb02p+8},   {false, 0x1.202d3b25d6b3fp+9},
    {false, 0x1.601524625bc0fp+4},   {false, 0x1.123021420e297p+9},
    {true, 0x1.8e6b0ac05f185p+16},   {true, 0x1.aa699a6eca9a4p+25},
    {true, 0x1.694b6c50abb85p+14},   {true, 0x1.5ddae1e40b227p+18},
    {false, 0x1.736129a8497a8p+18},  {false, 0x1.bd5f7dec16962p+21},
    {false, 0x1.dae125f689526p+18},  {false, 0x1.8f2a106f1c8f2p+13},
    {true, 0x1.a8a31ba5e1f8ep+680},  {true, 0x1.332e893a68b28p+1018},
    {true, 0x1.50840cb8f1888p+282},  {true, 0x1.2ca188179e732p+937},
    {false, 0x1.4ebb582330d57p+910}, {false, 0x1.8050b59693ddcp+85},
    {false, 0x1.6a9cb1c9ddafap+819}, {false, 0x1.d565855a0ef78p+264},
};

TEST(RoundedMaths, ValuesClosestToMidpointsAgreeWithMpfr) {
    std::vector<const Build*> builds{&plainBuild};
#if TESSARINE_FUSED_PRODUCTS
    if (__builtin_cpu_supports("fma"))
        builds.push_back(&fusedBuild);
#endif
    for (const Midpoint& m : closestToMidpoints) {
        for (const double x : {m.x, -m.x}) {
            SCOPED_TRACE(x);
            const double want = reference(m.sine ? mpfr_sin : mpfr_cos, x);
            for (const Build* build : builds) {
                double s = 0.0;
                double c = 0.0;
                build->sineCosine(x, s, c);
                EXPECT_EQ(bitsOf(m.sine ? s : c), bitsOf(want)) << build->name;
                EXPECT_EQ(bitsOf(m.sine ? build->sine(x) : build->cosine(x)), bitsOf(want))
                    << build->name;
            }
        }
    }
}

// With its bound the fast path leaves every one of those to the accurate path; with a bound far
// too small it rounds them itself, and some wrongly: the table catches a bound that does not
// cover the fast path's error, so the check above cannot pass for want of hard cases.
TEST(RoundedMaths, FastPathBoundTooSmallIsCaught) {
    int wrong = 0;
    for (const Midpoint& m : closestToMidpoints) {
        SCOPED_TRACE(m.x);
        const fast::Reduced r = fast::reduceAny<DekkerProducts>(m.x);
        const fast::Kernel k = fast::kernel<DekkerProducts>(r.hi, r.lo);
        const DoubleDouble y = fast::fastValue<DekkerProducts>(r, k, m.sine);
        double out = 0.0;
        EXPECT_FALSE(fast::decided(y, r.absoluteBound, out));
        if (fast::decided(y, r.absoluteBound, out, 0x1p-90)) {
            wrong += bitsOf(out) != bitsOf(reference(m.sine ? mpfr_sin : mpfr_cos, m.x)) ? 1 : 0;
        }
    }
    EXPECT_GE(wrong, 1);
}

TEST(PayneHanek, PortableProductIsTheWideOne) {
    std::mt19937_64 random(11);
    const std::uint64_t all = ~std::uint64_t{0};
    std::vector<std::pair<std::uint64_t, std::uint64_t>> cases = {
        {all, all}, {all, 1}, {0, all}, {1ull << 63, 2}, {0xffffffffull, 0x100000001ull}};
    for (int i = 0; i < 1000; ++i)
        cases.emplace_back(random(), random());
    for (const auto& [a, b] : cases) {
        const Wide64 p = multiplyWidePortable(a, b);
        const Wide64 q = multiplyWide(a, b);
        ASSERT_EQ(p.hi, q.hi) << a << " " << b;
        ASSERT_EQ(p.lo, q.lo) << a << " " << b;
        ASSERT_EQ(p.lo, a * b);
    }
    EXPECT_EQ(multiplyWidePortable(all, all).hi, all - 1); // (2^64 - 1)^2 = 2^128 - 2^65 + 1
    EXPECT_EQ(multiplyWidePortable(all, all).lo, 1u);
}

// Below 2^30 the 128 bits of 2/pi give the whole window's k, and its fraction to within the
// 2^-91 the fast path allows for (2^28 units of 2^-119), below it, never above.
TEST(PayneHanek, MiddleQuotientIsTheWindowsToWithin2ToTheMinus91) {
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> exponent(10.0, 30.0);
    for (int i = 0; i < 200000; ++i) {
        const double x = std::fmin(std::exp2(exponent(random)), std::nextafter(0x1p30, 0.0));
        const LargeQuotient wide = largeQuotient(x);
        const LargeQuotient middle = middleQuotient(x);
        ASSERT_EQ(wide.index, middle.index) << std::hexfloat << x;
        // The difference of the two fractions, in units of 2^-119, from their 128-bit halves.
        const std::uint64_t low = wide.fractionLow - middle.fractionLow;
        const std::int64_t high = wide.fractionHigh - middle.fractionHigh -
                                  (wide.fractionLow < middle.fractionLow ? 1 : 0);
        ASSERT_EQ(high, 0) << std::hexfloat << x;
        ASSERT_LT(low, std::uint64_t{1} << 28) << std::hexfloat << x;
    }
}

// The fraction as a double-double, against its exact value (MPFR): within 2^-105, normalised, of
// either sign and negated on request, at the ends (exactly -1/2, the largest below 1/2, 0) too.
TEST(PayneHanek, FractionIsWithin2ToTheMinus105) {
    std::mt19937_64 random(9);
    std::vector<LargeQuotient> cases = {{-(std::int64_t{1} << 54), 0, 0},
                                        {(std::int64_t{1} << 54) - 1, ~std::uint64_t{0}, 0},
                                        {0, 0, 0},
                                        {0, std::uint64_t{1} << 20, 0},
                                        {-1, ~std::uint64_t{0} << 30, 0}};
    for (int i = 0; i < 100000; ++i) {
        const int shift = static_cast<int>(random() % 54); // every size of fraction
        const auto top = static_cast<std::int64_t>(random()) >> (9 + shift);
        cases.push_back({top, random() >> (shift / 2), 0});
    }
    mpfr_t exact;
    mpfr_t got;
    mpfr_init2(exact, 256);
    mpfr_init2(got, 256);
    for (const LargeQuotient& q : cases) {
        for (const bool negate : {false, true}) {
            mpfr_set_si(exact, static_cast<long>(q.fractionHigh), MPFR_RNDN); // long: 64 bits here
            mpfr_mul_2ui(exact, exact, 64, MPFR_RNDN);
            mpfr_add_ui(exact, exact, static_cast<unsigned long>(q.fractionLow), MPFR_RNDN);
            mpfr_div_2ui(exact, exact, 119, MPFR_RNDN);
            if (negate)
                mpfr_neg(exact, exact, MPFR_RNDN);
            const DoubleDouble f = fractionOf(q, negate);
            ASSERT_EQ(f.hi + f.lo, f.hi) << q.fractionHigh << " " << q.fractionLow;
            mpfr_set_d(got, f.hi, MPFR_RNDN);
            mpfr_add_d(got, got, f.lo, MPFR_RNDN);
            mpfr_sub(got, got, exact, MPFR_RNDN);
            ASSERT_LT(std::fabs(mpfr_get_d(got, MPFR_RNDN)), 0x1p-105)
                << q.fractionHigh << " " << q.fractionLow << " " << negate;
        }
    }
    mpfr_clear(exact);
    mpfr_clear(got);
}

TEST(WideFixed, NearestDoubleRoundsHalfToEven) {
    using Fixed = WideFixed<5>;
    const Fixed one = Fixed::fromDouble(1.0);
    const Fixed halfUlp = Fixed::fromDouble(0x1p-53);
    const Fixed tiny = Fixed::units(1);
    struct Case {
        Fixed value;
        double nearest;
    };
    const Case cases[] = {
        {one + halfUlp, 1.0},                                        // tie: to even (down)
        {one + halfUlp + tiny, 1.0 + 0x1p-52},                       // just past the tie
        {Fixed::fromDouble(1.0 + 0x1p-52) + halfUlp, 1.0 + 0x1p-51}, // tie: to even (up)
        {one - Fixed::fromDouble(0x1p-54), 1.0},                     // tie below a power of two
        {-(one + halfUlp + tiny), -(1.0 + 0x1p-52)},
        {Fixed::fromDouble(0x1.fffffffffffffp+0) + halfUlp, 2.0}, // carries into the exponent
        {tiny, 0x1p-128},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.nearestDouble(), c.nearest);
    }
}

TEST(WideFixed, ProductsAndQuotientsTruncateByUnderAUnit) {
    using Fixed = WideFixed<3>;
    const Fixed third = Fixed::fromDouble(1.0).overSmall(3);
    const Fixed nearlyOne = third.timesSmall(3);
    EXPECT_EQ((Fixed::fromDouble(1.0) - nearlyOne).limb, Fixed::units(1).limb);
    const Fixed x = Fixed::fromDouble(-1.75);
    EXPECT_EQ((x * x).nearestDouble(), 3.0625);
    EXPECT_EQ((x * Fixed::fromDouble(0.5)).nearestDouble(), -0.875);
    EXPECT_EQ(Fixed::fromDouble(0x1p-70).nearestDouble(), 0.0); // below the last unit: dropped
}

TEST(RoundingTest, DecidesOnlyWhenTheWholeIntervalRoundsAlike) {
    struct Case {
        double hi, lo, bound;
        bool decided;
    };
    const Case cases[] = {
        {1.0, 0.0, 0x1p-60, true},
        {1.0, 0x1p-53 - 0x1p-71, 0x1p-70, false}, // the midpoint above 1 within the bound
        {1.0, -0x1p-55, 0x1p-70, true},           // below 1 the gap is halved: 2^-54 away
        {1.0, -0x1p-54 + 0x1p-68, 0x1p-70, true},
        {1.0, -0x1p-54 + 0x1p-71, 0x1p-70, false}, // within the bound of the midpoint below
        {3.0, 0x1p-53, 0x1p-60, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roundsTo(c.hi, c.lo, c.bound), c.decided) << c.hi << " " << c.lo;
        double out = 0.0;
        EXPECT_EQ(roundsAlike(c.hi, c.lo, c.bound, out), c.decided) << c.hi << " " << c.lo;
        if (c.decided) {
            EXPECT_EQ(out, c.hi);
        }
    }
}

// The arc cosine's test takes hi + lo unnormalised: lo may be several units of hi's last place,
// and the answer is then not hi.
TEST(RoundingTest, UnnormalisedSumsRoundWhereTheyLie) {
    struct Case {
        double hi, lo, bound;
        bool decided;
        double out;
    };
    const Case cases[] = {
        {1.0, 3 * 0x1p-52, 0x1p-70, true, 1.0 + 3 * 0x1p-52},
        {1.0, 3.5 * 0x1p-52 + 0x1p-72, 0x1p-70, false, 0.0}, // a midpoint within the bound
        {1.0, 3.5 * 0x1p-52 + 0x1p-68, 0x1p-70, true, 1.0 + 4 * 0x1p-52},
        {2.0, -5 * 0x1p-52, 0x1p-70, true, 2.0 - 5 * 0x1p-52}, // below 2 the unit is 2^-52
    };
    for (const Case& c : cases) {
        double out = 0.0;
        EXPECT_EQ(roundsAlike(c.hi, c.lo, c.bound, out), c.decided) << c.lo;
        if (c.decided) {
            EXPECT_EQ(out, c.out) << c.lo;
        }
    }
}

} // namespace
} // namespace tessarine::maths::rounded
