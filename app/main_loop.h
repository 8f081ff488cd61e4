// The program's entry point and its message and frame loop.
#pragma once

#include "platform/win32.h"

// The entry point under its Windows name and signature; every argument is ignored. Returns the
// exit status: 0 after a closed window or a failed start, else the last message's wParam.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine,
                   int showCommand);

namespace tessarine {

// Empties the queue, then draws (unless minimised) and presents one frame, over and over, never
// waiting. Ends on WM_QUIT, Escape or a failed frame; returns the wParam of the last message taken.
int runMainLoop();

// The same loop with the frame drawn by `drawFrame`: the program's own frame cannot fail, so this
// is how a failing one is shown to end the run.
using FrameDrawer = bool (*)();
int runMainLoop(FrameDrawer drawFrame);

} // namespace tessarine
