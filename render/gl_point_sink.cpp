// Immediate mode: the colour first, so the vertex takes it.
#include "gl_point_sink.h"

#include "gl_headers.h"

namespace tessarine {

void GlPointSink::emitPoint(float red, float green, float blue, float alpha, float x, float y) {
    glColor4f(red, green, blue, alpha);
    glVertex2f(x, y);
}

} // namespace tessarine
