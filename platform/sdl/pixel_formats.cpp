// Pixel formats: ChoosePixelFormat and SetPixelFormat.
// Offered: RGBA, drawn to a window, with OpenGL, as R5G6B5, R8G8B8 or R8G8B8A8, a depth buffer of
// 0, 16, 24 or 32 bits, 0 or 8 stencil bits, double- or single-buffered. On X11 a window's visual
// is fixed when its native window is made, so SetPixelFormat remakes the (still hidden) native
// window with the display's nearest visual (an R5G6B5 request on a 24-bit display gets R8G8B8).
// Missing: colour-index formats, bitmaps, accumulation buffers, DescribePixelFormat.
#include "pixel_formats.h"
#include "sdl_platform.h"
#include "sdl_windows.h"
#include "x11_display.h"

#include <array>
#include <string>

namespace tessarine::sdl {
namespace {

struct Colour {
    int red, green, blue, alpha;
};
constexpr std::array colours{Colour{5, 6, 5, 0}, Colour{8, 8, 8, 0}, Colour{8, 8, 8, 8}};
constexpr std::array depths{0, 16, 24, 32};
constexpr std::array stencils{0, 8};
constexpr int buffering = 2; // double, then single
static_assert(pixelFormatCount == colours.size() * depths.size() * stencils.size() * buffering);

int colourFor(const PIXELFORMATDESCRIPTOR& request) {
    if (request.cAlphaBits > 0) {
        return 2;
    }
    return request.cColorBits != 0 && request.cColorBits <= 16 ? 0 : 1;
}

int depthFor(const PIXELFORMATDESCRIPTOR& request) {
    for (std::size_t i = 0; i < depths.size(); ++i) {
        if (depths[i] >= request.cDepthBits) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(depths.size()) - 1;
}

void askSdlFor(const PixelFormat& format) {
    SDL_GL_ResetAttributes(); // a legacy context: Mesa's compatibility profile
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, format.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, format.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, format.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, format.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format.stencil);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, format.doubleBuffer ? 1 : 0);
}

// On X11 with the nearest visual named; elsewhere SDL picks (EGL takes the nearest config).
SDL_Window* createWithNearestVisual(const Window& window, const PixelFormat& format) {
    const unsigned long visual = nearestGlxVisual(window.native, format);
    if (visual == 0) {
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, std::to_string(visual).c_str());
    askSdlFor(format);
    SDL_Window* native = createNativeWindow(window, SDL_WINDOW_OPENGL);
    SDL_ResetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID);
    return native;
}

// The nearest visual; else SDL's choice for the format, any colour sizes, any depth buffer.
SDL_Window* createGlWindow(const Window& window, PixelFormat format) {
    if (SDL_Window* native = createWithNearestVisual(window, format)) {
        return native;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt == 1) {
            format.red = format.green = format.blue = 1;
        } else if (attempt == 2 && format.depth > 0) {
            format.depth = 1;
        }
        askSdlFor(format);
        if (SDL_Window* native = createNativeWindow(window, SDL_WINDOW_OPENGL)) {
            return native;
        }
    }
    return nullptr;
}

// The new native window takes the old one's place, where it stood if it was ever shown.
bool remakeNativeWindow(Window& window, const PixelFormat& format) {
    SDL_Window* made = createGlWindow(window, format);
    if (made == nullptr) {
        return false;
    }
    if (window.shownOnce) {
        int x = 0, y = 0, width = 0, height = 0;
        SDL_GetWindowPosition(window.native, &x, &y);
        SDL_GetWindowSize(window.native, &width, &height);
        SDL_SetWindowSize(made, width, height);
        SDL_SetWindowPosition(made, x, y);
    }
    SDL_DestroyWindow(window.native);
    window.native = made;
    if (window.visible) {
        SDL_ShowWindow(made);
    }
    return true;
}

} // namespace

PixelFormat pixelFormatAt(int index) {
    const int n = index - 1;
    const Colour& colour = colours[n / (depths.size() * stencils.size() * buffering)];
    PixelFormat format;
    format.red = colour.red, format.green = colour.green, format.blue = colour.blue;
    format.alpha = colour.alpha;
    format.depth = depths[(n / (stencils.size() * buffering)) % depths.size()];
    format.stencil = stencils[(n / buffering) % stencils.size()];
    format.doubleBuffer = n % buffering == 0;
    return format;
}

int choosePixelFormat(const PIXELFORMATDESCRIPTOR& request) {
    if (request.iPixelType != PFD_TYPE_RGBA || (request.dwFlags & PFD_DRAW_TO_BITMAP) != 0) {
        return 0;
    }
    const int stencil = request.cStencilBits > 0 ? 1 : 0;
    const int single = (request.dwFlags & PFD_DOUBLEBUFFER) != 0 ? 0 : 1;
    const int perColour = static_cast<int>(depths.size() * stencils.size()) * buffering;
    return 1 + colourFor(request) * perColour +
           depthFor(request) * int(stencils.size()) * buffering + stencil * buffering + single;
}

} // namespace tessarine::sdl

using namespace tessarine::sdl;

extern "C" {

int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request) {
    if (findWindow(dc) == nullptr || request == nullptr) {
        return 0;
    }
    return choosePixelFormat(*request);
}

// A window's format is set once; setting the same one again is harmless, another one fails.
BOOL WINAPI SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    Window* window = findWindow(dc);
    if (window == nullptr || format < 1 || format > pixelFormatCount) {
        return FALSE;
    }
    if (window->pixelFormat != 0) {
        return window->pixelFormat == format ? TRUE : FALSE;
    }
    if (!remakeNativeWindow(*window, pixelFormatAt(format))) {
        return FALSE;
    }
    window->pixelFormat = format;
    return TRUE;
}

} // extern "C"
