// The state setupScene leaves in a real context, and what a failed allocation leaves.
#include <cstdlib>
#include <cstring>

#include "real_context.h"

namespace tessarine {
namespace {

using SetupScene = RealContext;

TEST_F(SetupScene, EnablesOnlyAdditiveBlendingWithFivePixelPoints) {
    ASSERT_TRUE(renderer.setupScene());
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE);
    EXPECT_EQ(integer(GL_SHADE_MODEL), GL_SMOOTH);
    GLfloat pointSize = 0;
    glGetFloatv(GL_POINT_SIZE, &pointSize);
    EXPECT_EQ(pointSize, 5.0f);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    for (const GLenum off : {GL_TEXTURE_2D, GL_DEPTH_TEST, GL_POINT_SMOOTH, GL_LIGHTING,
                             GL_ALPHA_TEST, GL_CULL_FACE}) {
        EXPECT_FALSE(glIsEnabled(off)) << "capability 0x" << std::hex << off;
    }
    std::array<GLfloat, 4> clear{-1, -1, -1, -1};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear.data());
    EXPECT_EQ(clear, (std::array<GLfloat, 4>{0, 0, 0, 0}));
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
}

TEST_F(SetupScene, ScattersTheParticles) {
    ASSERT_TRUE(renderer.setupScene());
    ParticleField scattered;
    scattered.scatterParticles();
    EXPECT_EQ(std::memcmp(&renderer.field, &scattered, sizeof scattered), 0);
    EXPECT_NEAR(renderer.field.particles[0].x, 0.07576051, 1e-8);
}

std::size_t requestedBytes = 0;
void* refuse(std::size_t bytes) {
    requestedBytes = bytes;
    return nullptr;
}

TEST_F(SetupScene, FailedAllocationLeavesContextAndFieldUntouched) {
    renderer.allocateImage = refuse;
    EXPECT_FALSE(renderer.setupScene());
    EXPECT_EQ(requestedBytes, 262144u);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLfloat pointSize = 0;
    glGetFloatv(GL_POINT_SIZE, &pointSize);
    EXPECT_EQ(pointSize, 1.0f);
    GLint width = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 0);
    for (const Particle& p : renderer.field.particles) {
        EXPECT_EQ(p.x, 0.0f);
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_EQ(p.red, 0.0f);
    }
    EXPECT_EQ(renderer.field.random.state, 1u);
}

} // namespace
} // namespace tessarine
