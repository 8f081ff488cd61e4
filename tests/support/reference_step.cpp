// Kept deliberately naive: every rounding happens in the order the rules state it, with nothing
// precomputed, hoisted or shared between pairs.
#include "reference_step.h"

#include <cmath>

namespace tessarine {
namespace {

double widen(float value) {
    return static_cast<double>(value);
}
float narrow(double value) {
    return static_cast<float>(value);
}

void pullToward(Particle& p, float px, float py, float qx, float qy) {
    const double dy = widen(py) - widen(qy);
    const float dyS = narrow(dy);
    const double dx = widen(px) - widen(qx);
    const float distance = narrow(std::sqrt(dx * dx + dy * dy));
    const double strength = distance < closeRange ? widen(closeStrength) : 1.0 / widen(distance);
    const double k = strength * widen(forceScale);
    const float kS = narrow(k);
    p.red = narrow(k * widen(colourGain));
    p.green = p.red;
    if (distance == 0.0f) {
        return; // no direction: the velocity stays
    }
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

void referenceStepFrame(ParticleField& field, PointSink& sink) {
    for (std::size_t i = 0; i < particleCount; ++i) {
        Particle& p = field.particles[i];
        const float px = p.x;
        const float py = p.y;
        for (std::size_t j = 0; j < particleCount; ++j) {
            if (j != i) {
                pullToward(p, px, py, field.particles[j].x, field.particles[j].y);
            }
        }
        p.red = fadeChannel(p.red, floorColour.red);
        p.green = fadeChannel(p.green, floorColour.green);
        p.blue = fadeChannel(p.blue, floorColour.blue);
        sink.emitPoint(p.red, p.green, p.blue, 1.0f, px, py);
        p.vx = narrow(widen(p.vx) - (widen(px) / widen(stepDivisor)) * widen(centrePull));
        p.vy = narrow(widen(p.vy) - (widen(py) / widen(stepDivisor)) * widen(centrePull));
        p.x = narrow(widen(p.vx) / widen(stepDivisor) + widen(p.x));
        p.y = narrow(widen(p.vy) / widen(stepDivisor) + widen(p.y));
    }
}

} // namespace tessarine
