// Wide fixed-point numbers for the accurate paths: N 32-bit limbs, two's complement, with the
// binary point after the top limb, so a value lies in [-2^31, 2^31) in steps of one unit,
// 2^-(32 (N - 1)). Integer arithmetic only: the same bits on every platform, and every error is
// a whole number of units that the callers count.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace tessarine::maths::rounded {

template <int N> struct WideFixed {
    static_assert(N >= 2);
    static constexpr int fractionBits = 32 * (N - 1);

    std::array<std::uint32_t, N> limb{}; // least significant first; limb[N - 1] the integer part

    static WideFixed units(std::uint32_t count) {
        WideFixed v;
        v.limb[0] = count;
        return v;
    }
    // From the most significant limb down, truncated to N limbs.
    template <std::size_t M>
    static WideFixed fromTopLimbs(const std::array<std::uint32_t, M>& top) {
        WideFixed v;
        for (int i = 0; i < N && i < static_cast<int>(M); ++i) {
            v.limb[N - 1 - i] = top[i];
        }
        return v;
    }
    static WideFixed fromDouble(double d); // truncated toward zero; |d| < 2^31

    bool negative() const { return (limb[N - 1] >> 31) != 0; }
    bool zero() const {
        for (const std::uint32_t w : limb) {
            if (w != 0)
                return false;
        }
        return true;
    }

    WideFixed operator-() const {
        WideFixed r;
        std::uint64_t carry = 1;
        for (int i = 0; i < N; ++i) {
            const std::uint64_t s = std::uint64_t{~limb[i]} + carry;
            r.limb[i] = static_cast<std::uint32_t>(s);
            carry = s >> 32;
        }
        return r;
    }
    WideFixed operator+(const WideFixed& b) const {
        WideFixed r;
        std::uint64_t carry = 0;
        for (int i = 0; i < N; ++i) {
            const std::uint64_t s = std::uint64_t{limb[i]} + b.limb[i] + carry;
            r.limb[i] = static_cast<std::uint32_t>(s);
            carry = s >> 32;
        }
        return r;
    }
    WideFixed operator-(const WideFixed& b) const { return *this + (-b); }
    WideFixed magnitude() const { return negative() ? -*this : *this; }
    bool operator<(const WideFixed& b) const { return (*this - b).negative(); }

    WideFixed timesSmall(std::uint32_t k) const;   // exact unless it overflows
    WideFixed overSmall(std::uint32_t k) const;    // magnitude truncated: error under one unit
    WideFixed operator*(const WideFixed& b) const; // magnitude truncated: under one unit
    double nearestDouble() const;                  // round to nearest even; nonzero values only
};

template <int N> WideFixed<N> WideFixed<N>::fromDouble(double d) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased != 0)
        mantissa |= std::uint64_t{1} << 52;
    // d == mantissa * 2^shift, placed at bit (fractionBits + shift) of the integer.
    const int shift = (biased == 0 ? 1 : biased) - 1075 + fractionBits;
    WideFixed v;
    for (int bit = 0; bit < 53; ++bit) {
        const int at = shift + bit;
        if (((mantissa >> bit) & 1) != 0 && at >= 0 && at < 32 * N) {
            v.limb[at / 32] |= std::uint32_t{1} << (at % 32);
        }
    }
    return (bits >> 63) != 0 ? -v : v;
}

template <int N> WideFixed<N> WideFixed<N>::timesSmall(std::uint32_t k) const {
    const bool neg = negative();
    const WideFixed m = magnitude();
    WideFixed r;
    std::uint64_t carry = 0;
    for (int i = 0; i < N; ++i) {
        const std::uint64_t p = std::uint64_t{m.limb[i]} * k + carry;
        r.limb[i] = static_cast<std::uint32_t>(p);
        carry = p >> 32;
    }
    return neg ? -r : r;
}

template <int N> WideFixed<N> WideFixed<N>::overSmall(std::uint32_t k) const {
    const bool neg = negative();
    const WideFixed m = magnitude();
    WideFixed r;
    std::uint64_t rest = 0;
    for (int i = N - 1; i >= 0; --i) {
        const std::uint64_t cur = (rest << 32) | m.limb[i];
        r.limb[i] = static_cast<std::uint32_t>(cur / k);
        rest = cur % k;
    }
    return neg ? -r : r;
}

template <int N> WideFixed<N> WideFixed<N>::operator*(const WideFixed& b) const {
    const bool neg = negative() != b.negative();
    const WideFixed x = magnitude();
    const WideFixed y = b.magnitude();
    std::array<std::uint32_t, 2 * N> p{};
    for (int i = 0; i < N; ++i) {
        std::uint64_t carry = 0;
        for (int j = 0; j < N; ++j) {
            const std::uint64_t t = std::uint64_t{x.limb[i]} * y.limb[j] + p[i + j] + carry;
            p[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        p[i + N] = static_cast<std::uint32_t>(carry);
    }
    WideFixed r;
    for (int i = 0; i < N; ++i) {
        r.limb[i] = p[i + N - 1];
    }
    return neg ? -r : r;
}

template <int N> double WideFixed<N>::nearestDouble() const {
    const WideFixed m = magnitude();
    if (m.zero())
        return 0.0;
    int top = 32 * N - 1;
    while (((m.limb[top / 32] >> (top % 32)) & 1) == 0)
        --top;
    auto bitAt = [&m](int at) { return at < 0 ? 0u : (m.limb[at / 32] >> (at % 32)) & 1u; };
    std::uint64_t mantissa = 0;
    for (int at = top; at > top - 53; --at) {
        mantissa = (mantissa << 1) | bitAt(at);
    }
    const int roundAt = top - 53;
    bool sticky = false;
    for (int at = roundAt - 1; at >= 0 && !sticky; --at)
        sticky = bitAt(at) != 0;
    if (bitAt(roundAt) != 0 && (sticky || (mantissa & 1) != 0))
        ++mantissa;
    int exponent = top - fractionBits; // value == mantissa * 2^(exponent - 52)
    if (mantissa >> 53 != 0) {
        mantissa >>= 1;
        ++exponent;
    }
    const std::uint64_t bits = (negative() ? std::uint64_t{1} << 63 : 0) |
                               (static_cast<std::uint64_t>(exponent + 1023) << 52) |
                               (mantissa & ((std::uint64_t{1} << 52) - 1));
    return std::bit_cast<double>(bits);
}

} // namespace tessarine::maths::rounded
