// The window class, display mode and pixel format that the display window asks for.
#include "display_requests.h"

#include <cstring>

#include "window_procedure.h"

namespace tessarine {

WNDCLASSA windowClassRequest(HINSTANCE instance, HICON icon, HCURSOR cursor) {
    WNDCLASSA windowClass{};
    // Redraw on any resize; CS_OWNDC keeps one device context for the GL context's whole life.
    windowClass.style = CS_VREDRAW | CS_HREDRAW | CS_OWNDC;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.cbClsExtra = 0;
    windowClass.cbWndExtra = 0;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon;
    windowClass.hCursor = cursor;
    windowClass.hbrBackground = nullptr; // GL paints every pixel; no background erase
    windowClass.lpszMenuName = nullptr;
    windowClass.lpszClassName = windowClassName;
    return windowClass;
}

DEVMODEA displayModeRequest() {
    DEVMODEA mode;
    std::memset(&mode, 0, sizeof mode); // every byte, padding included: only three fields are asked
    // The record's 148-byte form, without the panning fields that newer headers append; every
    // Windows accepts it, and it is the same whichever headers build the program.
    mode.dmSize = 148;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = displayWidth;
    mode.dmPelsHeight = displayHeight;
    mode.dmBitsPerPel = displayBitsPerPixel;
    return mode;
}

// Colour channel sizes and shifts, alpha, accumulation, stencil, auxiliary buffers and the masks
// are all 0: left to the platform, or not wanted.
const PIXELFORMATDESCRIPTOR pixelFormatRequest = [] {
    PIXELFORMATDESCRIPTOR request{};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = displayBitsPerPixel;
    request.cDepthBits = 16;
    request.iLayerType = PFD_MAIN_PLANE;
    return request;
}();

} // namespace tessarine
