// WGL rendering contexts and SwapBuffers, over SDL's OpenGL contexts (each window's own device
// context, GetDC's, is common/windows.cpp's). Supported: contexts on a window with a pixel
// format, current on the one thread, on any window of the same format. Unlike SDL, wglCreateContext
// leaves the current context as it was. Missing: the screen's device context (GetDC(NULL)), shared
// display lists, wglGetProcAddress.
#include "pixel_formats.h"
#include "sdl_platform.h"

#include <algorithm>

namespace tessarine::sdl {
namespace {

GlContext* findContext(HGLRC handle) {
    for (const std::unique_ptr<GlContext>& context : platform().contexts) {
        if (reinterpret_cast<HGLRC>(context.get()) == handle) {
            return context.get();
        }
    }
    return nullptr;
}

void restoreBinding() {
    const SdlPlatform& state = platform();
    if (state.currentContext != nullptr && state.currentWindow != nullptr) {
        SDL_GL_MakeCurrent(state.currentWindow->native, state.currentContext->context);
    } else {
        SDL_GL_MakeCurrent(nullptr, nullptr);
    }
}

BOOL releaseCurrent() {
    SdlPlatform& state = platform();
    state.currentContext = nullptr;
    state.currentWindow = nullptr;
    return state.video != VideoStatus::ready || SDL_GL_MakeCurrent(nullptr, nullptr) == 0;
}

} // namespace
} // namespace tessarine::sdl

using namespace tessarine::sdl;

extern "C" {

HGLRC WINAPI wglCreateContext(HDC dc) {
    const Window* window = findWindow(dc);
    if (window == nullptr || window->pixelFormat == 0) {
        return nullptr;
    }
    SDL_GLContext made = SDL_GL_CreateContext(window->native); // SDL makes it current
    if (made == nullptr) {
        return nullptr;
    }
    restoreBinding();
    auto context = std::make_unique<GlContext>(GlContext{made, window->pixelFormat});
    platform().contexts.push_back(std::move(context));
    return reinterpret_cast<HGLRC>(platform().contexts.back().get());
}

BOOL WINAPI wglMakeCurrent(HDC dc, HGLRC handle) {
    if (handle == nullptr) {
        return releaseCurrent();
    }
    Window* window = findWindow(dc);
    GlContext* context = findContext(handle);
    if (window == nullptr || context == nullptr || window->pixelFormat != context->pixelFormat) {
        return FALSE;
    }
    if (SDL_GL_MakeCurrent(window->native, context->context) != 0) {
        return FALSE;
    }
    platform().currentContext = context;
    platform().currentWindow = window;
    return TRUE;
}

BOOL WINAPI wglDeleteContext(HGLRC handle) {
    SdlPlatform& state = platform();
    GlContext* context = findContext(handle);
    if (context == nullptr) {
        return FALSE;
    }
    if (state.currentContext == context) { // deleting the current context releases it first
        releaseCurrent();
    }
    SDL_GL_DeleteContext(context->context);
    std::erase_if(state.contexts, [context](const auto& entry) { return entry.get() == context; });
    return TRUE;
}

BOOL WINAPI SwapBuffers(HDC dc) {
    const SdlPlatform& state = platform();
    Window* window = findWindow(dc);
    if (window == nullptr || window->pixelFormat == 0) {
        return FALSE;
    }
    if (!pixelFormatAt(window->pixelFormat).doubleBuffer) {
        return TRUE; // nothing to present: drawing went to the front buffer
    }
    if (state.currentWindow != window) { // SDL swaps only the window its context is current on
        return FALSE;
    }
    SDL_GL_SwapWindow(window->native);
    return TRUE;
}

} // extern "C"
