// Long runs of the simulation that watch every value it holds: the largest magnitudes reached and
// the first value, if any, that stopped being finite. Shared by the tracer's soak verbs and tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "sim/particle_field.h"
#include "tools/common/progress.h"

namespace tessarine::tools {

// Where a value first went infinite or not-a-number.
struct NonFinite {
    std::uint64_t step;   // steps done when it was seen; 0 means the start layout itself
    std::size_t particle; // index into the field
    const char* field;    // "x", "y", "vx", "vy", "red", "green" or "blue"
};

// The largest magnitudes of position and velocity over every step watched so far.
struct SoakReport {
    std::uint64_t steps = 0;
    float largestX = 0.0f;
    float largestY = 0.0f;
    float largestVx = 0.0f;
    float largestVy = 0.0f;
    std::optional<NonFinite> nonFinite; // empty while everything stayed finite
};

// The first field of the first particle, in index order, that is not finite.
std::optional<NonFinite> findNonFinite(const ParticleField& field, std::uint64_t step);

// Folds the field's current values into the report; records the first non-finite one.
void watchField(SoakReport& report, const ParticleField& field);

// The start that is hardest on the pair rule: the scatter's layout with about a third of the
// particles moved onto one another in coincident pairs and triples, pairs 1e-7 apart, pairs one
// float step apart, a signed zero and the smallest subnormals. Always the same.
ParticleField crowdedField();

// Steps the field `steps` times, watching it after each step, and stops at the first value that
// is not finite. The start layout is watched too, as step 0.
SoakReport soak(ParticleField& field, std::uint64_t steps, Progress* progress = nullptr);

} // namespace tessarine::tools
