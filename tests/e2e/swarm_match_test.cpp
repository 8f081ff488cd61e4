// The frame finder against the renderer's own pictures, drawn offscreen: it must name the frame
// that was drawn, also when a window smaller than the viewport cuts off the picture's top rows,
// and not mistake one frame for another.
#include "offscreen_context.h"
#include "scene_renderer.h"
#include "swarm_match.h"

#include <gtest/gtest.h>

namespace tessarine::e2e {
namespace {

Image fromOffscreen(const offscreen::Rgba8Image& source, int firstRow) {
    Image image;
    image.width = source.width;
    image.height = source.height - firstRow;
    for (int y = firstRow; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            const std::uint8_t* pixel = source.pixel(x, y);
            image.pixels.push_back({pixel[0], pixel[1], pixel[2]});
        }
    }
    return image;
}

TEST(SwarmMatch, NamesTheFrameTheRendererDrew) {
    std::string whyNot;
    auto context = offscreen::OffscreenContext::create(offscreen::OffscreenFormat::rgb565Depth16,
                                                       800, 600, whyNot);
    ASSERT_TRUE(context && context->makeCurrent()) << whyNot;
    SceneRenderer renderer;
    renderer.resizeScene(800, 600);
    ASSERT_TRUE(renderer.setupScene());
    std::vector<Image> pictures;
    for (long frame = 1; frame <= 300; ++frame) {
        renderer.drawFrame();
        if (frame == 150 || frame == 300) {
            pictures.push_back(fromOffscreen(context->readColour(), 0));
        }
    }
    // A windowed client area of 800x577 shows the bottom rows of the 800x600 viewport.
    pictures.push_back(fromOffscreen(context->readColour(), 23));
    offscreen::OffscreenContext::release();

    const std::vector<FrameMatch> found =
        matchFrames(pictures, {{800, 577}, {800, 600}}, std::chrono::milliseconds(60000));
    const std::vector<long> expected{150, 300, 300};
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].frame, expected[i]) << "picture " << i;
        EXPECT_GE(found[i].score, confidentScore) << "picture " << i;
        EXPECT_EQ(found[i].viewport, (Viewport{800, 600})) << "picture " << i;
    }
}

} // namespace
} // namespace tessarine::e2e
