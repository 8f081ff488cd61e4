// The three records the display window hands the system: the window class, the full-screen mode
// and the pixel format. Fixed for the run; there are no settings.
#pragma once

#include "platform/win32.h"

namespace tessarine {

inline constexpr int displayWidth = 800;
inline constexpr int displayHeight = 600;
inline constexpr int displayBitsPerPixel = 16;
inline constexpr char windowClassName[] = "OpenGL";
inline constexpr char windowTitle[] = "Tessarine";

WNDCLASSA windowClassRequest(HINSTANCE instance, HICON icon, HCURSOR cursor);
DEVMODEA displayModeRequest();

// One record for the whole run, passed unchanged to ChoosePixelFormat and SetPixelFormat.
extern const PIXELFORMATDESCRIPTOR pixelFormatRequest;

} // namespace tessarine
