// One step of the swarm. Every particle is pulled toward every other one (1/r, capped below
// closeRange) and sprung back to the origin, in index order and in place.
//
// Rounding is part of the behaviour: values are stored as 32-bit floats, everything between two
// stores is double precision with each operation rounded on its own, and the narrowing to float
// happens exactly where it is written below. This file must be compiled without FMA contraction.
#include <cmath>

#include "particle_field.h"

namespace tessarine {
namespace {

constexpr double widen(float value) { return static_cast<double>(value); }
constexpr float narrow(double value) { return static_cast<float>(value); }

// The pull of neighbour (qx, qy) on particle p, whose turn began at (px, py).
void pullToward(Particle& p, float px, float py, float qx, float qy) {
    const double dy = widen(py) - widen(qy);
    const float dyS = narrow(dy);
    const double dx = widen(px) - widen(qx);
    const float distance = narrow(std::sqrt(dx * dx + dy * dy));

    const double strength =
        distance < closeRange ? widen(closeStrength) : 1.0 / widen(distance);
    const double k = strength * widen(forceScale);
    const float kS = narrow(k);

    // Assigned, not added: only the last neighbour examined decides the colour.
    const float brightness = narrow(k * widen(colourGain));
    p.red = brightness;
    p.green = brightness;

    // A coincident pair has no direction (0/0); it leaves the velocity as it is.
    if (distance == 0.0f) {
        return;
    }

    // The direction goes through the 32-bit angle, not dx/distance: that decides the last bits.
    double angleD = std::acos(widen(dyS) / widen(distance));
    if (px < qx) {
        angleD = -angleD;
    }
    const float angle = narrow(angleD);

    p.vx = narrow(widen(p.vx) - std::sin(widen(angle)) * widen(kS));
    p.vy = narrow(widen(p.vy) - std::cos(widen(angle)) * widen(kS));
}

float fadeChannel(float value, float floor) {
    const float faded = narrow(widen(value) - widen(colourFade));
    return faded < floor ? floor : faded;
}

} // namespace

void ParticleField::stepFrame(PointSink& sink) {
    for (std::size_t i = 0; i < particleCount; ++i) {
        Particle& p = particles[i];
        const float px = p.x;
        const float py = p.y;

        // Earlier neighbours have already moved in this step; later ones have not.
        for (std::size_t j = 0; j < particleCount; ++j) {
            if (j != i) {
                pullToward(p, px, py, particles[j].x, particles[j].y);
            }
        }

        p.red = fadeChannel(p.red, floorColour.red);
        p.green = fadeChannel(p.green, floorColour.green);
        p.blue = fadeChannel(p.blue, floorColour.blue);

        sink.emitPoint(p.red, p.green, p.blue, 1.0f, px, py);

        // A linear spring: each step the velocity loses a thousandth of the position...
        p.vx = narrow(widen(p.vx) - (widen(px) / widen(stepDivisor)) * widen(centrePull));
        p.vy = narrow(widen(p.vy) - (widen(py) / widen(stepDivisor)) * widen(centrePull));
        // ...and the position gains a five-hundredth of the velocity.
        p.x = narrow(widen(p.vx) / widen(stepDivisor) + widen(p.x));
        p.y = narrow(widen(p.vy) / widen(stepDivisor) + widen(p.y));
    }
}

} // namespace tessarine
