// The bounds the fast step relies on (vector_maths.h, library_maths.h), checked against the
// library itself: sine and cosine at the ends of every float angle's quotients, the arc cosine
// (and the sine and cosine it leads to) on a sample of `make verify-math`'s quotients. Each check
// also shows that it can fail.
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

#include "maths_check.h"
#include "vector_widths.h"

namespace tessarine::maths_check {
namespace {

unsigned threads() {
    return std::max(std::thread::hardware_concurrency(), 1u);
}

// 1 (every float) in the test build; the sanitized build, some ten times slower, takes every
// TESSARINE_ANGLE_STRIDE-th float instead so as to stay within its time.
#ifndef TESSARINE_ANGLE_STRIDE
#define TESSARINE_ANGLE_STRIDE 1
#endif

void expectWithinTheBound(const Report& report, double fastBound) {
    EXPECT_EQ(report.outside, 0u) << "of " << report.checked;
    // The library's own bound plus the worst difference seen must stay inside the fast code's
    // stated bound against the exact value, or that bound is not shown.
    EXPECT_LE(report.worstUlps + maths::libraryErrorUlps, fastBound)
        << "worst difference " << report.worstUlps << " ulps";
}

void expectOwnShareWithinItsBound(const Report& report) {
    EXPECT_LE(report.worstOwnUlps, sineCosineOwnBoundUlps)
        << "worst beyond the arc cosine's: " << report.worstOwnUlps << " units";
}

TEST(VectorMaths, SineAndCosineAtTheEndsOfEveryFloatAnglesQuotientsStayWithinTheBound) {
    const Report report = checkArcSineCosine(TESSARINE_ANGLE_STRIDE, threads());
    // Three quotients and two values for each float angle above 2^-14, two for each quotient below.
    constexpr std::uint64_t angles = __builtin_bit_cast(std::uint32_t, largestAngle) -
                                     __builtin_bit_cast(std::uint32_t, smallAngle);
    EXPECT_GE(report.checked,
              6 * angles / TESSARINE_ANGLE_STRIDE + (2u << 24) / TESSARINE_ANGLE_STRIDE);
    expectWithinTheBound(report, sineCosineBoundUlps);
    expectOwnShareWithinItsBound(report);
    std::printf("sine and cosine: %llu values, worst %.3f units of 2^-52 from the library, %.3f "
                "beyond the arc cosine's own distance from it\n",
                static_cast<unsigned long long>(report.checked), report.worstUlps,
                report.worstOwnUlps);
}

TEST(VectorMaths, ArcCosineOfDrawnAndEdgeQuotientsStaysWithinTheBound) {
    const QuotientReports reports = checkArcCosine(20'000'000, 100'000, 1, threads());
    EXPECT_GE(reports.arcCosine.checked, 20'800'000u); // 8 sides of the edges lie within [-1, 1]
    expectWithinTheBound(reports.arcCosine, vector::arcCosineErrorUlps);
    // Falling back is meant to be rare; a bound too wide to settle floats would show here.
    EXPECT_LT(reports.arcCosine.undecided, reports.arcCosine.checked / 100'000);
    // And the sine and cosine of each angle the step takes from them.
    EXPECT_GE(reports.sineCosine.checked, 2 * reports.arcCosine.checked);
    expectWithinTheBound(reports.sineCosine, sineCosineBoundUlps);
    expectOwnShareWithinItsBound(reports.sineCosine);
}

// With no room at all around the fast results, the library's differ somewhere: the checks see it.
TEST(VectorMaths, ChecksCatchAFastResultOutsideItsInterval) {
    EXPECT_GT(checkArcSineCosine(4099, threads(), 0.0).outside, 0u);
    const QuotientReports reports = checkArcCosine(1'000'000, 1'000, 1, threads(), {}, 0.0, 0.0);
    EXPECT_GT(reports.arcCosine.outside, 0u);
    EXPECT_GT(reports.sineCosine.outside, 0u);
}

// Every width this build has gives the same bits on the width check's sample (which the cross
// tests also run under qemu), and one bit off in one lane of one width shows.
TEST(VectorWidths, EveryWidthGivesTheSameBitsAndOneFlippedBitShows) {
    std::vector<WidthWork> works = widthWorks();
    ASSERT_GE(works.size(), 4u);
    EXPECT_EQ(compareSineCosineWidths(works, 65521).differing, 0u);
    EXPECT_EQ(compareArcCosineWidths(works, 20'000, 100).differing, 0u);

    static WidthWork pairs = works[1];
    works.push_back({"off by a bit",
                     [](const double* q, const double* d, double* s, double* c, std::size_t count) {
                         pairs.sineCosines(q, d, s, c, count);
                         c[count / 2 + 1] = std::nextafter(c[count / 2 + 1], 2.0);
                     },
                     [](const double* x, double* r, std::size_t count) {
                         pairs.arcCosines(x, r, count);
                         r[count / 3] = std::nextafter(r[count / 3], 4.0);
                     }});
    EXPECT_EQ(compareSineCosineWidths(works, 65521).differing, 1u);
    EXPECT_EQ(compareArcCosineWidths(works, 20'000, 100).differing, 1u);
}

} // namespace
} // namespace tessarine::maths_check
