// One step of the swarm. Every particle is pulled toward every other one (1/r, capped below
// closeRange) and sprung back to the origin, in index order and in place.
//
// Rounding is part of the behaviour: values are stored as 32-bit floats, everything between two
// stores is double precision with each operation rounded on its own, and the narrowing to float
// happens exactly where it is written below. This file must be compiled without FMA contraction.
//
// For speed a particle's turn runs in two passes. The first measures every neighbour (distance,
// the arc cosine's argument, the pull kS), which needs no velocity; the second takes the library
// calls and the velocity chain, which stays in neighbour order with every rounding as written.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "particle_field.h"

namespace tessarine {
namespace {

constexpr double widen(float value) { return static_cast<double>(value); }
constexpr float narrow(double value) { return static_cast<float>(value); }

constexpr std::uint64_t signBit = std::uint64_t{1} << 63;

// What each neighbour j contributes to the particle whose turn it is.
struct NeighbourTerms {
    std::array<double, particleCount> quotient; // dyS / distance, the arc cosine's argument
    std::array<double, particleCount> pull;     // kS widened: 0 for a coincident neighbour
    std::array<std::uint64_t, particleCount> flip; // signBit where px < qx: the angle is negated
    std::array<float, particleCount> brightness;   // k * colourGain, as assigned to red and green
};

void measureNeighbour(float px, float py, const Particle& q, NeighbourTerms& terms, std::size_t j) {
    const double dy = widen(py) - widen(q.y);
    const float dyS = narrow(dy);
    const double dx = widen(px) - widen(q.x);
    const float distance = narrow(std::sqrt(dx * dx + dy * dy));

    const double strength =
        distance < closeRange ? widen(closeStrength) : 1.0 / widen(distance);
    const double k = strength * widen(forceScale);
    terms.brightness[j] = narrow(k * widen(colourGain));

    // A coincident pair has no direction (0/0); it leaves the velocity as it is. Pull 0 along
    // the angle +0 does exactly that: sin and cos are +0 and 1, and v - (+0) is v for every v.
    const bool coincident = distance == 0.0f;
    terms.quotient[j] = coincident ? 1.0 : widen(dyS) / widen(distance);
    terms.pull[j] = coincident ? 0.0 : widen(narrow(k));
    terms.flip[j] = (px < q.x && !coincident) ? signBit : 0;
}

void sineAndCosine(double angle, double& sine, double& cosine) {
#if defined(__GLIBC__)
    ::sincos(angle, &sine, &cosine); // the same bits as sin and cos apart, for half the work
#else
    sine = std::sin(angle);
    cosine = std::cos(angle);
#endif
}

// The velocity chain over neighbours [begin, end), in order, each result stored as a float.
void pullRange(Particle& p, const NeighbourTerms& terms, std::size_t begin, std::size_t end) {
    float vx = p.vx;
    float vy = p.vy;
    for (std::size_t j = begin; j < end; ++j) {
        // The direction goes through the 32-bit angle, not dx/distance: that decides the last bits.
        const double size = std::acos(terms.quotient[j]);
        const float angle = narrow(std::bit_cast<double>(std::bit_cast<std::uint64_t>(size) ^ terms.flip[j]));
        double sine = 0.0;
        double cosine = 0.0;
        sineAndCosine(widen(angle), sine, cosine);
        vx = narrow(widen(vx) - sine * terms.pull[j]);
        vy = narrow(widen(vy) - cosine * terms.pull[j]);
    }
    p.vx = vx;
    p.vy = vy;
}

float fadeChannel(float value, float floor) {
    const float faded = narrow(widen(value) - widen(colourFade));
    return faded < floor ? floor : faded;
}

} // namespace

void ParticleField::stepFrame(PointSink& sink) {
    NeighbourTerms terms;
    for (std::size_t i = 0; i < particleCount; ++i) {
        Particle& p = particles[i];
        const float px = p.x;
        const float py = p.y;

        // Earlier neighbours have already moved in this step; later ones have not.
        for (std::size_t j = 0; j < particleCount; ++j) {
            measureNeighbour(px, py, particles[j], terms, j);
        }
        pullRange(p, terms, 0, i);
        pullRange(p, terms, i + 1, particleCount);

        // Each neighbour overwrites red and green, so the last one examined decides them.
        const std::size_t last = i + 1 < particleCount ? particleCount - 1 : particleCount - 2;
        p.red = fadeChannel(terms.brightness[last], floorColour.red);
        p.green = fadeChannel(terms.brightness[last], floorColour.green);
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
