// Viewport and projection after resizeScene, against the perspective computed on the CPU.
#include <cmath>
#include <numbers>

#include "real_context.h"

namespace tessarine {
namespace {

// The perspective matrix of a vertical field of view, column-major as GL keeps it. An aspect of 0
// has no such matrix; GLU then leaves the current one as it was, here the identity.
std::array<double, 16> perspective(double fovyDegrees, double aspect, double zNear, double zFar) {
    std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (aspect == 0.0) {
        return m;
    }
    const double f = 1.0 / std::tan(fovyDegrees / 2.0 * std::numbers::pi / 180.0);
    m = {};
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (zFar + zNear) / (zNear - zFar);
    m[11] = -1.0;
    m[14] = 2.0 * zFar * zNear / (zNear - zFar);
    return m;
}

using ResizeScene = RealContext;

TEST_F(ResizeScene, SetsViewportAndPerspectiveAndLeavesModelView) {
    struct Case {
        std::int32_t width, height;
        std::array<GLint, 4> viewport;
        double aspect;
    };
    const Case cases[] = {
        {800, 600, {0, 0, 800, 600}, 800.0 / 600.0},
        {640, 0, {0, 0, 640, 1}, 640.0},
        {0, 0, {0, 0, 0, 1}, 0.0},
        {320, 200, {0, 0, 320, 200}, 1.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "resizeScene(" << c.width << ", " << c.height << ")");
        renderer.resizeScene(c.width, c.height);
        std::array<GLint, 4> viewport{};
        glGetIntegerv(GL_VIEWPORT, viewport.data());
        EXPECT_EQ(viewport, c.viewport);
        const auto projection = matrix(GL_PROJECTION_MATRIX);
        const auto expected = perspective(45.0, c.aspect, double(0.1f), 100.0);
        for (int i = 0; i < 16; ++i) {
            EXPECT_FLOAT_EQ(projection[i], float(expected[i])) << "element " << i;
        }
        EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
        const std::array<GLfloat, 16> identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), identity);
    }
}

TEST_F(ResizeScene, WithNoCurrentContextChangesNothing) {
    const auto projection = matrix(GL_PROJECTION_MATRIX);
    offscreen::OffscreenContext::release();
    renderer.resizeScene(320, 200);
    renderer.resizeScene(0, 0);
    ASSERT_TRUE(context->makeCurrent());
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, 800, 600}));
    EXPECT_EQ(matrix(GL_PROJECTION_MATRIX), projection);
}

} // namespace
} // namespace tessarine
