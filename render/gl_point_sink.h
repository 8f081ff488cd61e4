// The renderer's PointSink: each point the step hands out becomes one colour and one vertex of
// the open GL_POINTS batch. It has no state and issues nothing else.
#pragma once

#include "sim/point_sink.h"

namespace tessarine {

class GlPointSink final : public PointSink {
public:
    // Call only between glBegin(GL_POINTS) and glEnd().
    void emitPoint(float red, float green, float blue, float alpha, float x, float y) override;
};

} // namespace tessarine
