// One step of the swarm. Every particle is pulled toward every other one (1/r, capped below
// closeRange) and sprung back to the origin, in index order and in place.
//
// Rounding is part of the behaviour (see step_rules.h); this file must be compiled without FMA
// contraction. A particle's turn runs in two passes: the first measures every neighbour, which
// needs no velocity, so that the second holds nothing but the library calls and the velocity
// chain, in neighbour order. The measurements then stay off the library calls' critical path.
#include <array>

#include "particle_field.h"
#include "step_rules.h"

namespace tessarine {
namespace {

// Every neighbour's measurement for one turn, in columns so the first pass runs unhindered.
struct NeighbourTable {
    std::array<double, particleCount> quotient;
    std::array<double, particleCount> pull;
    std::array<std::uint64_t, particleCount> flip;

    void measure(const ParticleField& field, float px, float py) {
        for (std::size_t j = 0; j < particleCount; ++j) {
            const auto n =
                step::measureNeighbour(px, py, field.particles[j].x, field.particles[j].y);
            quotient[j] = n.quotient;
            pull[j] = n.pull;
            flip[j] = n.flip;
        }
    }

    void pullRange(Particle& p, std::size_t begin, std::size_t end) const {
        float vx = p.vx;
        float vy = p.vy;
        for (std::size_t j = begin; j < end; ++j) {
            step::applyPull(vx, vy, step::pullOf(quotient[j], flip[j], pull[j]));
        }
        p.vx = vx;
        p.vy = vy;
    }
};

} // namespace

void ParticleField::stepFrame(PointSink& sink) {
    NeighbourTable table;
    for (std::size_t i = 0; i < particleCount; ++i) {
        Particle& p = particles[i];
        const float px = p.x;
        const float py = p.y;

        // Earlier neighbours have already moved in this step; later ones have not.
        table.measure(*this, px, py);
        table.pullRange(p, 0, i);
        table.pullRange(p, i + 1, particleCount);

        // Each neighbour overwrites red and green, so only the last one examined counts.
        const Particle& last = particles[step::lastNeighbourOf(i)];
        const float brightness = step::measureNeighbour(px, py, last.x, last.y).brightness;
        step::finishTurn(p, px, py, brightness, sink);
    }
}

} // namespace tessarine
