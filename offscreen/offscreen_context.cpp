// EGL on Mesa's surfaceless platform: one display for the process, a pbuffer per context.
#include "offscreen_context.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <vector>

namespace tessarine::offscreen {
namespace {

struct FormatSizes {
    EGLint red, green, blue, alpha, depth;
};

FormatSizes sizesOf(OffscreenFormat format) {
    return format == OffscreenFormat::rgb565Depth16 ? FormatSizes{5, 6, 5, 0, 16}
                                                    : FormatSizes{8, 8, 8, 8, 16};
}

bool hasExtension(const char* list, const char* name) {
    const std::size_t length = std::strlen(name);
    for (const char* at = list; at && (at = std::strstr(at, name)); at += length) {
        const bool starts = at == list || at[-1] == ' ';
        if (starts && (at[length] == ' ' || at[length] == '\0')) {
            return true;
        }
    }
    return false;
}

// The surfaceless display, initialised once; EGL_NO_DISPLAY (with whyNot set) when it cannot be.
EGLDisplay surfacelessDisplay(std::string& whyNot) {
    static EGLDisplay display = EGL_NO_DISPLAY;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0); // exact pictures need llvmpipe everywhere
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless") ||
            !getPlatformDisplay) {
            failure = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
        } else {
            display =
                getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
                display = EGL_NO_DISPLAY;
                failure =
                    "cannot initialise the surfaceless EGL display (is libgl1-mesa-dri installed?)";
            }
        }
    }
    whyNot = failure;
    return display;
}

EGLint attributeOf(EGLDisplay display, EGLConfig config, EGLint name) {
    EGLint value = -1;
    eglGetConfigAttrib(display, config, name, &value);
    return value;
}

// eglChooseConfig sorts deeper colour first, so the match by exact sizes is made here.
bool findConfig(EGLDisplay display, OffscreenFormat format, EGLConfig& found) {
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                             EGL_NONE};
    EGLint count = 0;
    EGLConfig configs[256];
    if (!eglChooseConfig(display, wanted, configs, 256, &count)) {
        return false;
    }
    const FormatSizes sizes = sizesOf(format);
    for (EGLint i = 0; i < count; ++i) {
        const EGLConfig config = configs[i];
        if (attributeOf(display, config, EGL_RED_SIZE) == sizes.red &&
            attributeOf(display, config, EGL_GREEN_SIZE) == sizes.green &&
            attributeOf(display, config, EGL_BLUE_SIZE) == sizes.blue &&
            attributeOf(display, config, EGL_ALPHA_SIZE) == sizes.alpha &&
            attributeOf(display, config, EGL_DEPTH_SIZE) == sizes.depth) {
            found = config;
            return true;
        }
    }
    return false;
}

const char* formatName(OffscreenFormat format) {
    return format == OffscreenFormat::rgb565Depth16 ? "RGB565 with 16-bit depth" : "RGBA8888";
}

} // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::create(OffscreenFormat format, int width,
                                                           int height, std::string& whyNot) {
    const EGLDisplay display = surfacelessDisplay(whyNot);
    if (display == EGL_NO_DISPLAY) {
        return nullptr;
    }
    EGLConfig config = nullptr;
    if (!eglBindAPI(EGL_OPENGL_API) || !findConfig(display, format, config)) {
        whyNot = std::string("no offscreen OpenGL config for ") + formatName(format);
        return nullptr;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    const EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE) {
        whyNot = "cannot create an offscreen surface of that size";
        return nullptr;
    }
    // No version asked for: EGL then gives a compatibility context, which keeps OpenGL 1.1.
    const EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT) {
        eglDestroySurface(display, surface);
        whyNot = "cannot create an offscreen OpenGL context";
        return nullptr;
    }
    whyNot.clear();
    return std::unique_ptr<OffscreenContext>(new OffscreenContext(surface, context, width, height));
}

OffscreenContext::OffscreenContext(void* surface, void* context, int width, int height)
    : surface_(surface), context_(context), width_(width), height_(height) {}

OffscreenContext::~OffscreenContext() {
    std::string ignored;
    const EGLDisplay display = surfacelessDisplay(ignored);
    if (eglGetCurrentContext() == context_) {
        release();
    }
    eglDestroyContext(display, context_);
    eglDestroySurface(display, surface_);
}

bool OffscreenContext::makeCurrent() {
    std::string ignored;
    eglBindAPI(EGL_OPENGL_API);
    return eglMakeCurrent(surfacelessDisplay(ignored), surface_, surface_, context_) == EGL_TRUE;
}

void OffscreenContext::release() {
    std::string ignored;
    const EGLDisplay display = surfacelessDisplay(ignored);
    if (display != EGL_NO_DISPLAY) {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
}

Rgba8Image OffscreenContext::readColour() const {
    Rgba8Image image;
    readColour(image);
    return image;
}

// Mesa can pack the rows top first itself; elsewhere they are read bottom first and turned over.
void OffscreenContext::readColour(Rgba8Image& into) const {
    const std::size_t rowBytes = 4 * std::size_t(width_);
    into.width = width_;
    into.height = height_;
    into.bytes.resize(rowBytes * height_); // a no-op when the image is reused at the same size
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const bool invert = hasExtension(extensions, "GL_MESA_pack_invert");
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (invert) {
        glPixelStorei(GL_PACK_INVERT_MESA, GL_TRUE);
    }
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, into.bytes.data());
    if (invert) {
        glPixelStorei(GL_PACK_INVERT_MESA, GL_FALSE);
        return;
    }
    std::vector<std::uint8_t> row(rowBytes);
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* upper = &into.bytes[top * rowBytes];
        std::uint8_t* lower = &into.bytes[bottom * rowBytes];
        std::memcpy(row.data(), upper, rowBytes);
        std::memcpy(upper, lower, rowBytes);
        std::memcpy(lower, row.data(), rowBytes);
    }
}

} // namespace tessarine::offscreen
