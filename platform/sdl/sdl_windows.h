// windows.cpp's header: what the other files need of the native windows, making one (again, when a
// pixel format fixes its visual) and fitting a frame that the window manager drew late.
#pragma once

#include "sdl_platform.h"

namespace tessarine::sdl {

// A hidden SDL window for `window`, with its style's flags and any `extraFlags`; null on a failure.
SDL_Window* createNativeWindow(const Window& window, Uint32 extraFlags);

// A frame that came after ShowWindow stopped waiting for it: fits the outer rectangle now.
void fitLateFrame(HWND window);

} // namespace tessarine::sdl
