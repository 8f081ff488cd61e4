// The one-time start layout: radius and angle from the generator, in index order.
#include "maths/library_maths.h"
#include "particle_field.h"

namespace tessarine {

void ParticleField::scatterParticles() {
    for (Particle& p : particles) {
        // Radius 0.00 to 9.99, spread evenly, so the disc is denser toward the centre.
        const float radius = static_cast<float>(static_cast<double>(random.next() % 1000) *
                                                static_cast<double>(radiusUnit));
        // A whole number of radians (0 to 359), not degrees.
        const float angle = static_cast<float>(random.next() % 360);
        // Angle measured from +y toward +x, as the step measures directions.
        double sine = 0.0;
        double cosine = 0.0;
        maths::sineCosine(static_cast<double>(angle), sine, cosine);
        p.x = static_cast<float>(sine * static_cast<double>(radius));
        p.y = static_cast<float>(cosine * static_cast<double>(radius));
        p.vx = 0.0f;
        p.vy = 0.0f;
        p.red = floorColour.red;
        p.green = floorColour.green;
        p.blue = floorColour.blue;
    }
}

} // namespace tessarine
