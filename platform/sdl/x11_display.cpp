// The X11 side of pixel formats and framing. SDL asks GLX for "at least" the sizes, and GLX then
// prefers the largest (a 16-bit depth request gets 32); Windows picks the nearest format, and so
// does this: it scores every GLX visual of the screen and hands SDL the winner's id.
#include "x11_display.h"

#include <SDL_syswm.h>

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <array>
#include <climits>

namespace tessarine::sdl {
namespace {

Display* x11DisplayOf(SDL_Window* native) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (native == nullptr || SDL_GetWindowWMInfo(native, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    return info.info.x11.display;
}

int glxValue(Display* display, XVisualInfo& visual, int attribute) {
    int value = 0;
    return glXGetConfig(display, &visual, attribute, &value) == 0 ? value : -1;
}

// Lower is nearer. Fewer bits than asked weigh much more than more bits than asked.
int distance(int have, int want) {
    return have >= want ? have - want : (want - have) * 16;
}

int score(Display* display, XVisualInfo& visual, const PixelFormat& format) {
    if (glxValue(display, visual, GLX_USE_GL) != 1 || glxValue(display, visual, GLX_RGBA) != 1 ||
        glxValue(display, visual, GLX_LEVEL) != 0 ||
        glxValue(display, visual, GLX_DOUBLEBUFFER) != (format.doubleBuffer ? 1 : 0)) {
        return INT_MAX;
    }
    const std::array<std::array<int, 2>, 6> sizes{{
        {glxValue(display, visual, GLX_RED_SIZE), format.red},
        {glxValue(display, visual, GLX_GREEN_SIZE), format.green},
        {glxValue(display, visual, GLX_BLUE_SIZE), format.blue},
        {glxValue(display, visual, GLX_ALPHA_SIZE), format.alpha},
        {glxValue(display, visual, GLX_DEPTH_SIZE), format.depth},
        {glxValue(display, visual, GLX_STENCIL_SIZE), format.stencil},
    }};
    int total = glxValue(display, visual, GLX_ACCUM_RED_SIZE); // unasked extras cost a little
    for (const auto& [have, want] : sizes) {
        total += distance(have, want);
    }
    return total;
}

} // namespace

unsigned long nearestGlxVisual(SDL_Window* native, const PixelFormat& format) {
    Display* display = x11DisplayOf(native);
    if (display == nullptr) {
        return 0;
    }
    XVisualInfo wanted{};
    wanted.screen = DefaultScreen(display);
    int count = 0;
    XVisualInfo* visuals = XGetVisualInfo(display, VisualScreenMask, &wanted, &count);
    unsigned long best = 0;
    int bestScore = INT_MAX;
    for (int i = 0; i < count; ++i) {
        const int visualScore = score(display, visuals[i], format);
        if (visualScore < bestScore) {
            bestScore = visualScore;
            best = visuals[i].visualid;
        }
    }
    if (visuals != nullptr) {
        XFree(visuals);
    }
    return best;
}

bool hasWindowManager(SDL_Window* native) {
    Display* display = x11DisplayOf(native);
    if (display == nullptr) {
        return true;
    }
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return false;
    }
    Atom type = None;
    int unitBits = 0;
    unsigned long items = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          XA_WINDOW, &type, &unitBits, &items, &remaining, &data);
    if (data != nullptr) {
        XFree(data);
    }
    return status == Success && type == XA_WINDOW && items == 1;
}

} // namespace tessarine::sdl
