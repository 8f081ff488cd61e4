// Pixel formats: what a WebGL context on the page's canvas can be asked for.
// Supported: RGBA formats that draw to the window with OpenGL, double-buffered, with or without
// alpha, depth and stencil buffers (WebGL decides their sizes); one format per window, set once.
// Missing: colour-index, bitmap, GDI and stereo formats, DescribePixelFormat.
#include "web_platform.h"

namespace tessarine::web {
namespace {

constexpr DWORD requiredFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
constexpr DWORD unsupportedFlags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_GDI | PFD_STEREO;

// Each format index is 1 plus a bit each for alpha (1), depth (2) and stencil (4).
int formatIndexFor(const PIXELFORMATDESCRIPTOR& request) {
    return 1 + (request.cAlphaBits > 0 ? 1 : 0) + (request.cDepthBits > 0 ? 2 : 0) +
           (request.cStencilBits > 0 ? 4 : 0);
}

} // namespace

PixelFormat pixelFormatAt(int index) {
    const int bits = index - 1;
    return PixelFormat{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

} // namespace tessarine::web

using namespace tessarine::web;

extern "C" {

int WINAPI ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* request) {
    if (findWindow(dc) == nullptr || request == nullptr ||
        request->nSize != sizeof(PIXELFORMATDESCRIPTOR) || request->nVersion != 1 ||
        (request->dwFlags & requiredFlags) != requiredFlags ||
        (request->dwFlags & unsupportedFlags) != 0 || request->iPixelType != PFD_TYPE_RGBA) {
        return 0;
    }
    return formatIndexFor(*request);
}

BOOL WINAPI SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*) {
    Window* window = findWindow(dc);
    if (window == nullptr || format < 1 || format > pixelFormatCount ||
        (window->pixelFormat != 0 && window->pixelFormat != format)) {
        return FALSE; // as on Windows, a window's format is set once
    }
    window->pixelFormat = format;
    return TRUE;
}

} // extern "C"
