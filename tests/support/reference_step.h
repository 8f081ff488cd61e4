// The frame step written as plainly as the rules read, one pair at a time: the yardstick the
// production step must match bit for bit, however it is arranged for speed.
#pragma once

#include "particle_field.h"

namespace tessarine {

void referenceStepFrame(ParticleField& field, PointSink& sink);

} // namespace tessarine
