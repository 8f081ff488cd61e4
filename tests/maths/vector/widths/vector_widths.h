// The step's vector maths at every lane width it is built with, held to one another bit for bit:
// the whole-domain checks of tests/maths/ run eight lanes, the step runs two on ARM, POWER and z,
// four or eight on x86-64, and they stand for one another only if every width gives the same bits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessarine::maths_check {

// One build of the vector maths: lanes at a time, over whole arrays padded to eight.
struct WidthWork {
    std::string name;
    // arcSineCosines of quotients q and angle roundings d
    void (*sineCosines)(const double* q, const double* d, double* sine, double* cosine,
                        std::size_t count);
    void (*arcCosines)(const double* x, double* result, std::size_t count);
};

// 1, 2, 4 and 8 lanes in the target's own code, then on x86-64 the AVX2 and AVX-512 builds the
// step takes where this processor has them.
std::vector<WidthWork> widthWorks();

struct WidthReport {
    std::uint64_t values = 0;
    std::uint64_t differing = 0;  // values on which some width gave other bits than the first
    std::uint64_t sineDigest = 0; // FNV-1a of the first width's results, byte order fixed
    std::uint64_t cosineDigest = 0;
    std::uint64_t arcCosineDigest = 0;
};

// The sine and cosine from the quotients of every `stride`-th float angle in [0, pi rounded up] and
// of its opposite.
WidthReport compareSineCosineWidths(const std::vector<WidthWork>& works, std::uint32_t stride);

// `count` drawn quotients in [-1, 1] and `edges` doubles on each side of -1, -1/2, 0, 1/2, 1.
WidthReport compareArcCosineWidths(const std::vector<WidthWork>& works, std::uint64_t count,
                                   std::uint64_t edges);

} // namespace tessarine::maths_check
