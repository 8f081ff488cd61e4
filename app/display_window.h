// The program's one window and its OpenGL rendering context: opened once after the start-up
// question, closed once after the main loop (or by a failed open, which gives back what it took).
#pragma once

#include "platform/win32.h"

namespace tessarine {

struct DisplayWindow {
    HWND windowHandle = nullptr;
    HDC deviceContext = nullptr; // the window's own; every frame is presented on it
    HGLRC renderingContext = nullptr;
    bool fullScreenMode = true; // wanted before the open; in use after its display-mode step
};

extern DisplayWindow displayWindow;

// Registers the class, switches to 800x600x16 when full screen is wanted (offering windowed mode
// when that is refused), creates the window and a current double-buffered GL context, shows it and
// sets up the scene. On false the user has been told why and everything but the class is given
// back.
bool openDisplayWindow();

// Gives back the context, the device context and the window, then the display mode and cursor.
// Skips empty handles; a failed release is reported in its own box and the rest still runs.
void closeDisplayWindow();

} // namespace tessarine
