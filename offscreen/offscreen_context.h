// A real OpenGL context with no display and no X server, for tests and tools: EGL on Mesa's
// surfaceless platform, a pbuffer surface, a compatibility context rendered by llvmpipe.
//
//   auto context = OffscreenContext::create(OffscreenFormat::rgb565Depth16, 800, 600, whyNot);
//   if (!context) { /* whyNot says what was missing */ }
//   context->makeCurrent();            // current on the calling thread
//   ...draw...
//   Rgba8Image image = context->readColour();   // before any swap; top row first
//   context->release();                // nothing current; the destructor does it too
//
// Software rendering is forced (LIBGL_ALWAYS_SOFTWARE, unless the caller has set it) so that
// pictures are the same to the bit on every machine. Contexts share one EGL display, which is
// initialised on first use and stays for the life of the process.
#pragma once

#include <memory>
#include <string>

#include "offscreen/rgba8_image.h"

namespace tessarine::offscreen {

enum class OffscreenFormat {
    rgb565Depth16, // the program's own pixel format: 16-bit colour, 16-bit depth
    rgba8888,      // 8 bits for each of red, green, blue and alpha, 16-bit depth: exact colour sums
};

class OffscreenContext {
public:
    // Null when EGL, the surfaceless platform or a config of exactly that format is missing;
    // whyNot then holds one line saying which.
    static std::unique_ptr<OffscreenContext> create(OffscreenFormat format, int width, int height,
                                                    std::string& whyNot);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    bool makeCurrent();
    // Leaves no context current on this thread (whichever one was).
    static void release();

    // The colour buffer as the window would show it: top row first. The context must be current.
    Rgba8Image readColour() const;
    // The same into an image kept from call to call: once it has the size, nothing is allocated.
    void readColour(Rgba8Image& into) const;

    int width() const { return width_; }
    int height() const { return height_; }

private:
    OffscreenContext(void* surface, void* context, int width, int height);

    void* surface_; // EGLSurface
    void* context_; // EGLContext
    int width_;
    int height_;
};

} // namespace tessarine::offscreen
