// The rules of one frame step, apart from how frame_step.cpp arranges them for speed: the pair
// rule and the end of a particle's turn. Internal to sim/; each rounding here is part of the
// behaviour.
#pragma once

#include <cmath>
#include <cstdint>

#include "maths/library_maths.h"
#include "particle.h"
#include "point_sink.h"

namespace tessarine::step {

constexpr double widen(float value) {
    return static_cast<double>(value);
}
constexpr float narrow(double value) {
    return static_cast<float>(value);
}

// What a neighbour at (qx, qy) means to a particle whose turn began at (px, py), short of the
// library calls that need the angle.
struct Neighbour {
    double quotient;    // dyS / distance, the arc cosine's argument
    double pull;        // kS widened: 0 for a coincident neighbour
    std::uint64_t flip; // the sign bit where px < qx: the angle is negated
    float brightness;   // k * colourGain, as assigned to red and green
};

inline Neighbour measureNeighbour(float px, float py, float qx, float qy) {
    const double dy = widen(py) - widen(qy);
    const float dyS = narrow(dy);
    const double dx = widen(px) - widen(qx);
    const float distance = narrow(std::sqrt(dx * dx + dy * dy));

    const double strength = distance < closeRange ? widen(closeStrength) : 1.0 / widen(distance);
    const double k = strength * widen(forceScale);

    // A coincident pair has no direction (0/0); it leaves the velocity as it is. Pull 0 along
    // the angle +0 does exactly that: sin and cos are +0 and 1, and v - (+0) is v for every v.
    const bool coincident = distance == 0.0f;
    return Neighbour{
        .quotient = coincident ? 1.0 : widen(dyS) / widen(distance),
        .pull = coincident ? 0.0 : widen(narrow(k)),
        .flip = px < qx ? std::uint64_t{1} << 63 : 0, // never for a coincident pair: px == qx
        .brightness = narrow(k * widen(colourGain)),
    };
}

// The 32-bit angle from the arc cosine's result (the library's, or one proven to narrow alike).
inline float angleOf(double arcCosine, std::uint64_t flip) {
    // Negated through the sign bit, not a branch: which side the neighbour is on is a coin toss
    // that a branch predictor loses half the time.
    return narrow(__builtin_bit_cast(double, __builtin_bit_cast(std::uint64_t, arcCosine) ^ flip));
}

// The velocity change before it meets the velocity: sine and cosine of the 32-bit angle, each
// times the pull, in double precision.
struct Pull {
    double x;
    double y;
};

inline Pull pullAlong(float angle, double pull) {
    double sine = 0.0;
    double cosine = 0.0;
    maths::sineCosine(widen(angle), sine, cosine);
    return Pull{sine * pull, cosine * pull};
}

// The whole pair after measureNeighbour, one library call after the other.
inline Pull pullOf(double quotient, std::uint64_t flip, double pull) {
    // The direction goes through the 32-bit angle, not dx/distance: that decides the last bits.
    return pullAlong(angleOf(maths::arcCosine(quotient), flip), pull);
}

// One link of the order-dependent chain: the velocity is rounded to 32 bits after every neighbour.
inline void applyPull(float& vx, float& vy, Pull pull) {
    vx = narrow(widen(vx) - pull.x);
    vy = narrow(widen(vy) - pull.y);
}

// Red and green come from the last neighbour examined: 99, or 98 for particle 99 itself.
constexpr std::size_t lastNeighbourOf(std::size_t i) {
    return i + 1 < particleCount ? particleCount - 1 : particleCount - 2;
}

inline float fadeChannel(float value, float floor) {
    const float faded = narrow(widen(value) - widen(colourFade));
    return faded < floor ? floor : faded;
}

// The end of a turn, once the pair loop is done: colour, hand-out, spring, move.
inline void finishTurn(Particle& p, float px, float py, float brightness, PointSink& sink) {
    p.red = fadeChannel(brightness, floorColour.red);
    p.green = fadeChannel(brightness, floorColour.green);
    p.blue = fadeChannel(p.blue, floorColour.blue);

    sink.emitPoint(p.red, p.green, p.blue, 1.0f, px, py);

    // A linear spring: each step the velocity loses a thousandth of the position...
    p.vx = narrow(widen(p.vx) - (widen(px) / widen(stepDivisor)) * widen(centrePull));
    p.vy = narrow(widen(p.vy) - (widen(py) / widen(stepDivisor)) * widen(centrePull));
    // ...and the position gains a five-hundredth of the velocity.
    p.x = narrow(widen(p.vx) / widen(stepDivisor) + widen(p.x));
    p.y = narrow(widen(p.vy) / widen(stepDivisor) + widen(p.y));
}

} // namespace tessarine::step
