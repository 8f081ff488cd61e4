// The one ensemble of the run: 100 particles held by value and the generator that scatters them.
// Nothing is allocated after creation.
#pragma once

#include <array>

#include "particle.h"
#include "point_sink.h"
#include "random_source.h"

namespace tessarine {

struct ParticleField {
    std::array<Particle, particleCount> particles{}; // every field 0.0 until the scatter
    RandomSource random;

    // Places every particle on a disc of radius under 10, at rest, in the floor colour.
    void scatterParticles();

    // Advances every particle by one step, in index order and in place, handing each to the sink
    // once its colour is settled and before it moves.
    void stepFrame(PointSink& sink);
};

} // namespace tessarine
