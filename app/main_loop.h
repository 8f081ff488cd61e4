// The program's entry point and its message and frame loop.
#pragma once

#include "win32.h"

// The entry point under its Windows name and signature; every argument is ignored. Returns the
// exit status: 0 after a closed window or a failed start, else the last message's wParam.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand);

namespace tessarine {

// Empties the queue, then draws (unless minimised) and presents one frame, over and over, never
// waiting. Ends on WM_QUIT, Escape or a failed frame; returns the wParam of the last message taken.
int runMainLoop();

} // namespace tessarine
