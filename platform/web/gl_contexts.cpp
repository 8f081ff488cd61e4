// Rendering contexts and the buffer swap, over WebGL through the EGL that Emscripten ships: its
// context is the one its OpenGL 1.x emulation sets itself up on (the formats a context is made
// for are pixel_formats.cpp's). Supported: one rendering context at a time, on the page's
// canvas. SwapBuffers presents by handing the page back to the browser until its next display
// frame, so the pace of a loop that swaps is the display's refresh. Missing: sharing contexts.
#include "web_platform.h"

#include <EGL/egl.h>
#include <emscripten.h>

#include <array>

namespace tessarine::web {
namespace {

struct Egl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface surface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
};
Egl egl;

bool chooseConfig(const PixelFormat& format, EGLConfig& config) {
    const std::array<EGLint, 11> attributes{
        EGL_ALPHA_SIZE,      format.alpha ? 8 : 0,   EGL_DEPTH_SIZE, format.depth ? 16 : 0,
        EGL_STENCIL_SIZE,    format.stencil ? 8 : 0, EGL_SAMPLES,    0,
        EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,     EGL_NONE};
    EGLint count = 0;
    return eglChooseConfig(egl.display, attributes.data(), &config, 1, &count) == EGL_TRUE &&
           count == 1;
}

bool createEglContext(const PixelFormat& format) {
    egl.display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLConfig config{};
    if (egl.display == EGL_NO_DISPLAY || eglInitialize(egl.display, nullptr, nullptr) != EGL_TRUE ||
        !chooseConfig(format, config)) {
        return false;
    }
    egl.surface = eglCreateWindowSurface(egl.display, config, 0, nullptr);
    const std::array<EGLint, 3> version{EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    egl.context = eglCreateContext(egl.display, config, EGL_NO_CONTEXT, version.data());
    return egl.surface != EGL_NO_SURFACE && egl.context != EGL_NO_CONTEXT;
}

// With no context ever made there is nothing to unbind, and Windows calls that a success too.
bool unbind() {
    platform().contextCurrent = false;
    return egl.display == EGL_NO_DISPLAY ||
           eglMakeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) == EGL_TRUE;
}

GlContext* findContext(HGLRC handle) {
    GlContext* context = platform().context.get();
    return handle != nullptr && reinterpret_cast<HGLRC>(context) == handle ? context : nullptr;
}

// Resolves at the browser's next display frame; a hidden page gets none, so it waits for a turn.
// clang-format off
EM_ASYNC_JS(void, awaitDisplayFrame, (), {
    await new Promise((resolve) => {
        if (document.hidden)
            setTimeout(resolve, 0);
        else
            requestAnimationFrame(() => resolve());
    });
});
// clang-format on

} // namespace

} // namespace tessarine::web

using namespace tessarine::web;

extern "C" {

HGLRC WINAPI wglCreateContext(HDC dc) {
    WebPlatform& state = platform();
    const Window* window = findWindow(dc);
    if (window == nullptr || window->pixelFormat == 0 || state.context != nullptr) {
        return nullptr;
    }
    if (!createEglContext(pixelFormatAt(window->pixelFormat))) {
        egl = Egl{}; // Emscripten's EGL holds nothing for a context it could not make
        return nullptr;
    }
    state.context = std::make_unique<GlContext>(GlContext{window->pixelFormat});
    return reinterpret_cast<HGLRC>(state.context.get());
}

BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC handle) {
    if (handle == nullptr) {
        return unbind() ? TRUE : FALSE;
    }
    GlContext* context = findContext(handle);
    const Window* window = findWindow(dc);
    if (context == nullptr || window == nullptr || window->pixelFormat != context->pixelFormat ||
        eglMakeCurrent(egl.display, egl.surface, egl.surface, egl.context) != EGL_TRUE) {
        return FALSE;
    }
    platform().contextCurrent = true;
    if (!context->madeCurrent) {
        bindDefaultTexture();
        context->madeCurrent = true;
    }
    return TRUE;
}

BOOL WINAPI wglDeleteContext(HGLRC handle) {
    WebPlatform& state = platform();
    if (findContext(handle) == nullptr) {
        return FALSE;
    }
    if (state.contextCurrent) {
        unbind();
    }
    const bool destroyed = eglDestroyContext(egl.display, egl.context) == EGL_TRUE;
    eglDestroySurface(egl.display, egl.surface);
    egl = Egl{};
    state.context.reset();
    return destroyed ? TRUE : FALSE;
}

// The browser shows what was drawn once the page gives it its turn; the wait comes in every call,
// even a failing one, so that a loop that swaps never holds the page.
BOOL WINAPI SwapBuffers(HDC dc) {
    const bool presentable = findWindow(dc) != nullptr && platform().contextCurrent;
    if (presentable) {
        eglSwapBuffers(egl.display, egl.surface);
    }
    awaitDisplayFrame();
    return presentable ? TRUE : FALSE;
}

} // extern "C"
