// One particle's turn laid out for the passes of frame_step.cpp: the neighbours' measurements,
// angles and pulls in columns, and every position in columns. Internal to sim/.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "particle.h"

namespace tessarine::step {

// The widest lane group the step uses (one pair a group in the plain step); the columns are padded
// to a whole number of them, and so of every narrower group.
#if TESSARINE_PLAIN_STEP
inline constexpr std::size_t widestGroup = 1;
#else
inline constexpr std::size_t widestGroup = 8;
#endif
inline constexpr std::size_t pairCount = particleCount - 1;
inline constexpr std::size_t paddedCount =
    (pairCount + widestGroup - 1) / widestGroup * widestGroup;

// One turn's neighbours, in the order they pull (every index but the particle's own), in columns.
// The padding lanes past the last neighbour measure the origin (the columns' zeros past the last
// particle); they are computed with the rest and never applied.
struct TurnTable {
    alignas(64) std::array<double, paddedCount> quotient{};
    alignas(64) std::array<double, paddedCount> pull{};
    alignas(64) std::array<std::uint64_t, paddedCount> flip{};
    alignas(64) std::array<float, paddedCount> angle{};
    // Each pull component as an interval [low, high] that holds the product the library's sine
    // or cosine would give. Where the two ends narrow alike the velocity is settled
    // (frame_step.cpp).
    alignas(64) std::array<double, paddedCount> xLow{};
    alignas(64) std::array<double, paddedCount> xHigh{};
    alignas(64) std::array<double, paddedCount> yLow{};
    alignas(64) std::array<double, paddedCount> yHigh{};
};

// Every particle's position as the step has it so far, in columns, with room for a lane group to
// read one past the end.
using PositionColumn = std::array<float, paddedCount + widestGroup + 1>;
struct Positions {
    alignas(64) PositionColumn x{};
    alignas(64) PositionColumn y{};

    void take(const Particle& p, std::size_t i) {
        x[i] = p.x;
        y[i] = p.y;
    }
};

} // namespace tessarine::step
