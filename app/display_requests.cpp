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
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = displayWidth;
    mode.dmPelsHeight = displayHeight;
    mode.dmBitsPerPel = displayBitsPerPixel;
    return mode;
}

const PIXELFORMATDESCRIPTOR pixelFormatRequest = {
    sizeof(PIXELFORMATDESCRIPTOR),
    1, // version
    PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER,
    PFD_TYPE_RGBA,
    displayBitsPerPixel, // colour bits
    0,
    0,
    0,
    0,
    0,
    0, // red, green, blue bits and shifts: the platform's choice
    0,
    0, // no alpha
    0,
    0,
    0,
    0,
    0,  // no accumulation buffer
    16, // depth bits
    0,  // no stencil
    0,  // no auxiliary buffers
    PFD_MAIN_PLANE,
    0, // reserved
    0,
    0,
    0, // layer, visible and damage masks
};

} // namespace tessarine
