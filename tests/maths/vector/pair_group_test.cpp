// The step's lane groups (pair_groups.h) on quotients the library has no angle for: past 1 or -1
// (a rounded distance can come out a hair shorter than the rounded height) or NaN, the library's
// arc cosine is NaN, and the step must leave such a pair to the library rather than settle it on
// a NaN interval, whose two ends would narrow to the same NaN.
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

#include "pair_groups.h"

namespace tessarine::step {
namespace {

bool sameBits(float a, float b) {
    return __builtin_bit_cast(std::uint32_t, a) == __builtin_bit_cast(std::uint32_t, b);
}

// Whether the chain would settle the pair at k from velocity v, as frame_step.cpp decides it.
bool settles(const TurnTable& table, std::size_t k, float v) {
    const double w = widen(v);
    return sameBits(narrow(w - table.xHigh[k]), narrow(w - table.xLow[k])) &&
           sameBits(narrow(w - table.yHigh[k]), narrow(w - table.yLow[k]));
}

template <int N> void expectOnlyTheOrdinaryPairSettles() {
    const double quotients[] = {0.25, 1 + 0x1p-52, -1 - 0x1p-52, NAN, 3.0, -0.5, 1.0, 0.75};
    TurnTable table;
    for (std::size_t k = 0; k < paddedCount; ++k) {
        const double q = quotients[k % 8];
        table.quotient[k] = q;
        table.pull[k] = 0.02;
        table.flip[k] = k % 3 == 0 ? std::uint64_t{1} << 63 : 0;
    }
    for (std::size_t k = 0; k < paddedCount; k += N) {
        angleGroup<N>(table, k);
        pullGroup<N>(table, k);
    }
    for (std::size_t k = 0; k < paddedCount; ++k) {
        const double q = table.quotient[k];
        const bool hasAngle = std::fabs(q) <= 1.0;
        EXPECT_EQ(std::isnan(table.angle[k]), !hasAngle) << "quotient " << q;
        for (const float v : {0.0f, 0.5f, -0.015625f}) {
            if (!hasAngle) {
                EXPECT_FALSE(settles(table, k, v)) << "quotient " << q << ", velocity " << v;
            } else if (q != 1.0) {
                EXPECT_TRUE(settles(table, k, v)) << "quotient " << q << ", velocity " << v;
            }
        }
    }
}

TEST(PairGroups, AQuotientWithoutAnAngleIsLeftToTheLibraryInEveryWidth) {
    expectOnlyTheOrdinaryPairSettles<2>();
    expectOnlyTheOrdinaryPairSettles<4>();
    expectOnlyTheOrdinaryPairSettles<8>();
}

} // namespace
} // namespace tessarine::step
