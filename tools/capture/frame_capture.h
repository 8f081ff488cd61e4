// The program's frames without a window: an offscreen RGB565 context of 800 x 600, set up by the
// renderer's own resizeScene and setupScene, and drawn by its drawFrame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "offscreen/offscreen_context.h"
#include "render/scene_renderer.h"

namespace tessarine::capture {

inline constexpr int captureWidth = 800;
inline constexpr int captureHeight = 600;

class FrameCapture {
public:
    // Null with whyNot set when there is no offscreen OpenGL or the scene cannot be set up.
    static std::unique_ptr<FrameCapture> create(std::string& whyNot);

    // Draws the next frame: the first call draws frame 1.
    void drawFrame();
    std::uint64_t framesDrawn() const { return framesDrawn_; }
    // The last frame drawn as the window shows it, top row first. The image is reused: it holds
    // this frame until the next call.
    const offscreen::Rgba8Image& picture();

private:
    explicit FrameCapture(std::unique_ptr<offscreen::OffscreenContext> context);

    std::unique_ptr<offscreen::OffscreenContext> context_;
    SceneRenderer renderer_;
    std::uint64_t framesDrawn_ = 0;
    offscreen::Rgba8Image picture_;
};

} // namespace tessarine::capture
