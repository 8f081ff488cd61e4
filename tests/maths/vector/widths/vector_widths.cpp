// Each width runs the same operations in the same order (vector_maths.h), so any difference is a
// fault of the build: a contraction, a lane the compiler mishandles, an assumption of one target.
#include "vector_widths.h"

#include <bit>
#include <cmath>

#include "maths/rounded/rounded_maths.h"
#include "maths/vector/vector_maths.h"
#include "split_mix.h"

namespace tessarine::maths_check {
namespace {

// The widest group here is eight lanes, and 1, 2 and 4 divide eight, so an array whose length is a
// multiple of eight splits into whole groups at every width.
constexpr std::size_t padding = 8;

// Loads lane by lane, so x needs no particular alignment, but N doubles must be readable from it.
// Forced inlining here and below compiles the body inside each caller, under that caller's target
// attribute.
template <int N> [[gnu::always_inline]] inline vector::Doubles<N> groupAt(const double* x) {
    vector::Doubles<N> group;
    for (int lane = 0; lane < N; ++lane) {
        group[lane] = x[lane];
    }
    return group;
}

// There is no loop for a remainder: count has to be a multiple of N, or the last group reads and
// writes past the arrays.
template <int N>
[[gnu::always_inline]] inline void sineCosinesAt(const double* q, const double* d, double* sine,
                                                 double* cosine, std::size_t count) {
    for (std::size_t i = 0; i < count; i += N) {
        vector::Doubles<N> s;
        vector::Doubles<N> c;
        const vector::Doubles<N> rounding = groupAt<N>(d + i);
        // Where d is negative, as a flipped angle's rounding: both ways, on every target.
        const auto flip = (vector::MaskOf<vector::Doubles<N>>)rounding &
                          vector::splatted<vector::MaskOf<vector::Doubles<N>>>(INT64_MIN);
        // The cast to the mask type keeps the bits, so flip holds just the sign bit of each
        // rounding: 1 << 63 for a negative value or -0.0, and 0 for the rest.
        vector::arcSineCosines(groupAt<N>(q + i), rounding, flip, s, c);
        for (int lane = 0; lane < N; ++lane) {
            sine[i + lane] = s[lane];
            cosine[i + lane] = c[lane];
        }
    }
}

template <int N>
[[gnu::always_inline]] inline void arcCosinesAt(const double* x, double* result,
                                                std::size_t count) {
    for (std::size_t i = 0; i < count; i += N) {
        const vector::Doubles<N> r = vector::arcCosines(groupAt<N>(x + i));
        for (int lane = 0; lane < N; ++lane) {
            result[i + lane] = r[lane];
        }
    }
}

// Makes two plain functions whose addresses fit WidthWork's pointers. The target argument stands
// before each of them and may be empty, which leaves the build's own instruction set.
#define TESSARINE_WIDTH_WORK(name, target, lanes)                                                  \
    target void name##SineCosines(const double* q, const double* d, double* s, double* c,          \
                                  std::size_t count) {                                             \
        sineCosinesAt<lanes>(q, d, s, c, count);                                                   \
    }                                                                                              \
    target void name##ArcCosines(const double* x, double* r, std::size_t count) {                  \
        arcCosinesAt<lanes>(x, r, count);                                                          \
    }

TESSARINE_WIDTH_WORK(lanes1, , 1)
TESSARINE_WIDTH_WORK(lanes2, , 2)
TESSARINE_WIDTH_WORK(lanes4, , 4)
TESSARINE_WIDTH_WORK(lanes8, , 8)
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
TESSARINE_WIDTH_WORK(avx2, [[gnu::target("avx2")]], 4)
TESSARINE_WIDTH_WORK(avx512, [[gnu::target("avx512f")]], 8)
#endif

constexpr std::uint64_t fnvOffsetBasis = 0xcbf29ce484222325ull;
constexpr std::uint64_t fnvPrime = 0x100000001b3ull;

// Byte by byte from the low end of the value, not of memory: the same digest on either byte order.
std::uint64_t digestOf(const std::vector<double>& values, std::size_t count) {
    // Unsigned multiplication wraps modulo 2^64, as the hash needs. 1.0 has the bits
    // 0x3FF0000000000000, so it feeds in six zero bytes, then 0xF0, then 0x3F.
    std::uint64_t hash = fnvOffsetBasis;
    for (std::size_t i = 0; i < count; ++i) {
        const auto bits = std::bit_cast<std::uint64_t>(values[i]);
        for (int shift = 0; shift < 64; shift += 8) {
            hash ^= (bits >> shift) & 0xFFu;
            hash *= fnvPrime;
        }
    }
    return hash;
}

// Compares bits rather than values: 0.0 and -0.0 count as different, while two NaNs with the same
// bits count as equal.
std::uint64_t differing(const std::vector<double>& a, const std::vector<double>& b,
                        std::size_t count) {
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < count; ++i) {
        n += std::bit_cast<std::uint64_t>(a[i]) != std::bit_cast<std::uint64_t>(b[i]);
    }
    return n;
}

// The arguments' own count; the arrays run on to a multiple of eight, the last one repeated.
std::size_t padToGroups(std::vector<double>& x) {
    const std::size_t count = x.size();
    // Thirteen values gain three copies of the last and 13 is returned. An empty array already has
    // a multiple of eight, so back() is not reached on it.
    while (x.size() % padding != 0) {
        x.push_back(x.back());
    }
    return count;
}

} // namespace

// The order matters: the comparisons take the first entry as the reference for the others and
// digest its results alone.
std::vector<WidthWork> widthWorks() {
    std::vector<WidthWork> works{{"1", lanes1SineCosines, lanes1ArcCosines},
                                 {"2", lanes2SineCosines, lanes2ArcCosines},
                                 {"4", lanes4SineCosines, lanes4ArcCosines},
                                 {"8", lanes8SineCosines, lanes8ArcCosines}};
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
    // Asked at run time, because a function built for AVX2 would stop with an illegal instruction
    // on a processor without it.
    if (__builtin_cpu_supports("avx2")) {
        works.push_back({"avx2:4", avx2SineCosines, avx2ArcCosines});
    }
    if (__builtin_cpu_supports("avx512f")) {
        works.push_back({"avx512f:8", avx512SineCosines, avx512ArcCosines});
    }
#endif
    return works;
}

WidthReport compareSineCosineWidths(const std::vector<WidthWork>& works, std::uint32_t stride) {
    // The quotients of every `stride`-th float angle in [0, pi rounded up] and their opposites,
    // each with the rounding of its fast arc cosine to float, as the step forms them.
    const std::uint32_t last = std::bit_cast<std::uint32_t>(3.14159274f);
    std::vector<double> q;
    // Non-negative floats ascend with their bit patterns, so this walks the angles upwards. The
    // 64-bit counter cannot wrap when a large stride steps past last. The stride must be at least
    // 1; 1021 gives 1,056,347 angles, hence 2,112,694 quotients.
    for (std::uint64_t bits = 0; bits <= last; bits += stride) {
        const double angle = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        double sine = 0.0;
        double cosine = 0.0;
        maths::rounded::sineCosine(angle, sine, cosine); // the same bits on every target
        q.push_back(cosine);
        q.push_back(-cosine);
    }
    const std::size_t count = padToGroups(q);
    std::vector<double> d(q.size());
    // Every width gets the roundings of the first width's arc cosines, so a difference in another
    // width's arc cosine cannot show up here as one in sine or cosine.
    works[0].arcCosines(q.data(), d.data(), q.size());
    for (double& rounding : d) {
        // The float widens back to double for the subtraction. An arc cosine of 3.141592653589793
        // rounds up to about 3.14159274, leaving about +8.74e-8.
        rounding = static_cast<float>(rounding) - rounding;
    }
    std::vector<double> firstSine(q.size()), firstCosine(q.size());
    std::vector<double> sine(q.size()), cosine(q.size());
    WidthReport report;
    report.values = count;
    for (std::size_t w = 0; w < works.size(); ++w) {
        works[w].sineCosines(q.data(), d.data(), w == 0 ? firstSine.data() : sine.data(),
                             w == 0 ? firstCosine.data() : cosine.data(), q.size());
        if (w > 0) {
            // Sine and cosine count separately and for each later width, so one quotient can add
            // several. The padding's repeats are left out.
            report.differing +=
                differing(firstSine, sine, count) + differing(firstCosine, cosine, count);
        }
    }
    report.sineDigest = digestOf(firstSine, count);
    report.cosineDigest = digestOf(firstCosine, count);
    return report;
}

WidthReport compareArcCosineWidths(const std::vector<WidthWork>& works, std::uint64_t count,
                                   std::uint64_t edges) {
    std::vector<double> x;
    // The fixed seed gives every target the same sample, without which the digests could not be
    // compared.
    test_support::SplitMix draws{1};
    for (std::uint64_t n = 0; n < count; ++n) {
        // Uniform in [-1, 1) half of the time, and of either sign at scales down to 2^-63.
        const std::uint64_t bits = draws.next();
        // The top 53 bits scaled by 2^-53 convert exactly, giving u in [0, 1).
        const double u = static_cast<double>(bits >> 11) * 0x1p-53;
        const double small = std::ldexp(u, -static_cast<int>(bits >> 1 & 63));
        // Bit 0 picks the kind of draw, bits 1 to 6 the scale and bit 7 the sign, all below the
        // bits that form u. A low byte of 0x86 has bit 0 clear, scale 3 and bit 7 set, so it gives
        // -u/8.
        x.push_back(bits & 1 ? 2.0 * u - 1.0 : bits & 128 ? -small : small);
    }
    for (const double centre : {-1.0, -0.5, 0.0, 0.5, 1.0}) {
        for (const double way : {-1.0, 1.0}) {
            double q = centre;
            // The centre is taken once in each direction. Stepping outwards from 1 or -1 ends
            // after the centre itself, so 1,000 edges add 8 * 1,000 + 2 = 8,002 values.
            for (std::uint64_t n = 0; n < edges && std::fabs(q) <= 1.0; ++n) {
                x.push_back(q);
                q = std::nextafter(q, way * INFINITY);
            }
        }
    }
    const std::size_t used = padToGroups(x);
    std::vector<double> first(x.size()), result(x.size());
    WidthReport report;
    report.values = used;
    for (std::size_t w = 0; w < works.size(); ++w) {
        // The whole padded array is computed, though only the first `used` results are compared
        // and digested.
        works[w].arcCosines(x.data(), w == 0 ? first.data() : result.data(), x.size());
        if (w > 0) {
            report.differing += differing(first, result, used);
        }
    }
    report.arcCosineDigest = digestOf(first, used);
    return report;
}

} // namespace tessarine::maths_check
