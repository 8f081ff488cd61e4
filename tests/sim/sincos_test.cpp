// The step takes sine and cosine of each 32-bit angle from one sincos call where glibc offers it.
// That is only sound if sincos gives exactly the bits of sin and cos called apart; this checks it
// over a sweep of the float angles the step can produce (-pi to pi).
#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

namespace {

// Called through volatile pointers so that the compiler cannot fuse them into sincos itself.
double (*volatile separateSine)(double) = [](double x) { return std::sin(x); };
double (*volatile separateCosine)(double) = [](double x) { return std::cos(x); };

TEST(SineAndCosine, SincosGivesTheBitsOfSinAndCosApart) {
#if defined(__GLIBC__)
    const float pi = 3.14159274f; // the float just above pi: acos(-1) rounded
    int compared = 0;
    // Every 2039th float from 0 up to pi (about 530,000 angles), each with both signs.
    for (std::uint32_t bits = 0; bits <= std::bit_cast<std::uint32_t>(pi); bits += 2039) {
        for (const float angle : {std::bit_cast<float>(bits), -std::bit_cast<float>(bits)}) {
            double sine = 0.0;
            double cosine = 0.0;
            ::sincos(static_cast<double>(angle), &sine, &cosine);
            ASSERT_EQ(std::bit_cast<std::uint64_t>(sine),
                      std::bit_cast<std::uint64_t>(separateSine(angle)))
                << "sin " << angle;
            ASSERT_EQ(std::bit_cast<std::uint64_t>(cosine),
                      std::bit_cast<std::uint64_t>(separateCosine(angle)))
                << "cos " << angle;
            ++compared;
        }
    }
    EXPECT_GT(compared, 1000000);
#else
    GTEST_SKIP() << "no sincos here: the step calls sin and cos apart";
#endif
}

} // namespace
