// Payne and Hanek's reduction of the large arguments, |x| >= 2^10 up to the largest double: x 2/pi
// mod 4 from a window of the bits of 2/pi that x's exponent picks, in integer arithmetic only, so
// that no bit of x is lost however large it is. Two reductions for the fast path (to pi/256, in
// double-double: below 2^30 from the first 128 bits of 2/pi alone, else from the window) and one
// for the accurate path (to pi/2, in wide fixed point).
//
// Why a window is enough: x = m 2^E with m a 53-bit whole number, and 2/pi = sum of t_i 2^-i.
// The term m t_i 2^(E - i) is a multiple of 4 when E - i >= 2, so x 2/pi mod 4 only needs the
// bits from t_(E-1) on; and the bits past a window of L of them weigh under m 2^(E - (E-1) - L + 1)
// = m 2^(2 - L) < 2^(55 - L). The table starts 64 zero bits early (bit j is t_(j-63)), so that the
// window of every |x| >= 2^10 (E >= -42) starts at bit E + 62 >= 20.
#pragma once

#include <bit>
#include <cstdint>

#include "double_double.h"
#include "half_pi_limbs.h"
#include "sine_table.h"
#include "wide_fixed.h"

namespace tessarine::maths::rounded {

struct Wide64 {
    std::uint64_t hi;
    std::uint64_t lo;
};

// a b exactly from 32-bit halves: for compilers without a 128-bit integer (the 32-bit builds).
inline Wide64 multiplyWidePortable(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a0 = a & 0xffffffffu;
    const std::uint64_t a1 = a >> 32;
    const std::uint64_t b0 = b & 0xffffffffu;
    const std::uint64_t b1 = b >> 32;
    const std::uint64_t low = a0 * b0;
    const std::uint64_t middle = a1 * b0 + (low >> 32); // < 2^64
    const std::uint64_t other = a0 * b1 + (middle & 0xffffffffu);
    return {a1 * b1 + (middle >> 32) + (other >> 32), (other << 32) | (low & 0xffffffffu)};
}

// The same product, by the compiler's 128-bit integer where it has one: the same bits either way.
inline Wide64 multiplyWide(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
    __extension__ using Unsigned128 = unsigned __int128; // a GNU extension, and meant
    const Unsigned128 p = static_cast<Unsigned128>(a) * b;
    return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
    return multiplyWidePortable(a, b);
#endif
}

// The 53-bit whole number m and exponent E with |x| = m 2^E, for a normal x.
struct Significand {
    std::uint64_t m;
    int exponent;
};

inline Significand significandOf(double x) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(x);
    return {(bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52),
            static_cast<int>((bits >> 52) & 0x7ff) - 1075};
}

// 32 bits of the table from bit `bit` on (bit 0 the top of limb 0); (v << s) >> 32 takes the top
// s bits of the next limb without a shift by 32 when s is 0.
inline std::uint32_t twoOverPiBits32(int bit) {
    const int limb = bit / 32;
    const int shift = bit % 32;
    const std::uint64_t pair =
        (std::uint64_t{twoOverPiLimbs[limb]} << 32) | twoOverPiLimbs[limb + 1];
    return static_cast<std::uint32_t>((pair << shift) >> 32);
}

// 192 bits of the table from bit `bit` on, as three words, the most significant first: seven
// limbs loaded once, each word two of them shifted up with the top of the next shifted in.
struct Window192 {
    std::uint64_t word[3];
};

inline Window192 twoOverPiBits192(int bit) {
    const auto limb = static_cast<unsigned>(bit) / 32;
    const auto shift = static_cast<unsigned>(bit) % 32;
    Window192 w;
    for (unsigned i = 0; i < 3; ++i) {
        const std::uint64_t pair =
            (std::uint64_t{twoOverPiLimbs[limb + 2 * i]} << 32) | twoOverPiLimbs[limb + 2 * i + 1];
        const std::uint64_t next = twoOverPiLimbs[limb + 2 * i + 2];
        w.word[i] = (pair << shift) | ((next << shift) >> 32);
    }
    return w;
}

// y = |x| 256/pi = 128 |x| 2/pi mod 512 from a window of 192 bits: P = m W mod 2^192 is y in units
// of 2^-183 (2^-190 for x 2/pi mod 4). The window leaves out under 2^53 units, 2^-130 of y.
// k is y rounded to the nearest whole number mod 512, f = y - k in [-1/2, 1/2], returned from
// P's top 128 bits, 2^-119 apart: f is at most 2^-119 + 2^-130 below y - k.
struct LargeQuotient {
    std::int64_t fractionHigh; // f 2^119 = fractionHigh 2^64 + fractionLow, fractionHigh signed
    std::uint64_t fractionLow;
    std::uint32_t index; // k mod 512
};

inline LargeQuotient largeQuotient(double size) {
    const Significand s = significandOf(size);
    const Window192 w = twoOverPiBits192(s.exponent + 62);
    const Wide64 low = multiplyWide(s.m, w.word[2]);
    const Wide64 middle = multiplyWide(s.m, w.word[1]);
    const std::uint64_t p1 = middle.lo + low.hi;
    const std::uint64_t carry = p1 < middle.lo ? 1 : 0;
    // The top word, with half a unit of y added so that the cut below rounds to nearest.
    const std::uint64_t p0 = s.m * w.word[0] + middle.hi + carry + (std::uint64_t{1} << 54);
    const auto top =
        static_cast<std::int64_t>(p0 & ((std::uint64_t{1} << 55) - 1)) - (std::int64_t{1} << 54);
    return {top, p1, static_cast<std::uint32_t>(p0 >> 55)};
}

// The same for 2^10 <= |x| < 2^30 (E from -42 to -23) from the first 128 bits of 2/pi alone,
// T = floor(2/pi 2^128), a constant, so no window is cut out: P = m T is y in units of
// 2^(E - 121), under 2^181, and the bits of 2/pi past T weigh m 2^(E + 7 - 128) < 2^(E - 68) <=
// 2^-91 in y. The 128 bits of P from bit 2 - E (25 to 44) on are y 2^119 mod 2^128, as above:
// f is at most 2^-119 + 2^-91 below y - k.
inline constexpr std::uint64_t twoOverPiWord(int i) {
    return (std::uint64_t{twoOverPiLimbs[2 + 2 * i]} << 32) | twoOverPiLimbs[3 + 2 * i];
}

inline LargeQuotient middleQuotient(double size) {
    const Significand s = significandOf(size);
    const Wide64 high = multiplyWide(s.m, twoOverPiWord(0));
    const Wide64 low = multiplyWide(s.m, twoOverPiWord(1));
    const std::uint64_t p1 = high.lo + low.hi;
    const std::uint64_t p2 = high.hi + (p1 < high.lo ? 1 : 0);
    const auto shift = static_cast<unsigned>(2 - s.exponent); // 25 to 44
    // The top word, with half a unit of y added so that the cut below rounds to nearest.
    const std::uint64_t p0 = ((p2 << (64 - shift)) | (p1 >> shift)) + (std::uint64_t{1} << 54);
    const auto top =
        static_cast<std::int64_t>(p0 & ((std::uint64_t{1} << 55) - 1)) - (std::int64_t{1} << 54);
    return {top, (p1 << (64 - shift)) | (low.lo >> shift), static_cast<std::uint32_t>(p0 >> 55)};
}

// f, or -f when `negate`, as a double-double: |f| 2^119 = N <= 2^118, its bits from 2^66 on (a
// whole number up to 2^52) as the high part and the next 52 as the low part, each built from its
// bits (the double 2^52 plus v as an integer is 2^52 + v, exactly, for a whole number v <= 2^52,
// and so is taking 2^52 away) and scaled, with the sign, by a power of two; fastTwoSum (the high
// part is the larger, or 0) makes the pair normalised, exactly. What is cut is N's last 14 bits,
// under 2^-105 in f. No branch: the sign is as likely either way, and the magnitude needs no
// leading zero count.
inline DoubleDouble fractionOf(const LargeQuotient& q, bool negate) {
    const auto minus = static_cast<std::uint64_t>(q.fractionHigh >> 63); // all ones if f < 0
    const std::uint64_t b = (q.fractionLow ^ minus) - minus; // the two's complement of (a, b)
    const std::uint64_t a =
        (static_cast<std::uint64_t>(q.fractionHigh) ^ minus) + (minus & (b == 0));
    const std::uint64_t sign =
        (minus ^ (negate ? ~std::uint64_t{0} : 0)) & (std::uint64_t{1} << 63);
    constexpr std::uint64_t magic = 0x4330000000000000ull; // 2^52
    const double high = std::bit_cast<double>(magic + (a >> 2)) - 0x1p52;
    const double low = std::bit_cast<double>(magic + (((a & 3) << 50) | (b >> 14))) - 0x1p52;
    const double highScale = std::bit_cast<double>(sign | std::bit_cast<std::uint64_t>(0x1p-53));
    const double lowScale = std::bit_cast<double>(sign | std::bit_cast<std::uint64_t>(0x1p-105));
    return fastTwoSum(high * highScale, low * lowScale);
}

// x 2/pi mod 4 in WideFixed<N> (the whole part, 0 to 3, in the top limb), at most 1 + 2^-9 units
// below the exact value mod 4: the window is 32 (N + 1) bits, so P = m W leaves out under 2^-9
// units of 2^-32(N-1); dropping P's last 62 bits (it has 32 N + 30 fraction bits) under one more.
template <int N> WideFixed<N> largeQuarters(double size) {
    const Significand s = significandOf(size);
    const int start = s.exponent + 62;
    std::array<std::uint32_t, N + 1> window; // least significant first
    for (int i = 0; i <= N; ++i) {
        window[N - i] = twoOverPiBits32(start + 32 * i);
    }
    std::array<std::uint32_t, N + 1> p{}; // m W mod 2^(32 (N + 1)), m's two halves in turn
    auto addTimes = [&](std::uint64_t k, int offset) {
        std::uint64_t carry = 0;
        for (int i = offset; i <= N; ++i) {
            const std::uint64_t t = std::uint64_t{window[i - offset]} * k + p[i] + carry;
            p[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
    };
    addTimes(s.m & 0xffffffffu, 0);
    addTimes(s.m >> 32, 1);
    WideFixed<N> g;
    for (int i = 0; i < N; ++i) {
        g.limb[i] = (p[i + 1] >> 30) | (i + 2 <= N ? p[i + 2] << 2 : 0u);
    }
    return g;
}

} // namespace tessarine::maths::rounded
