// What the contract's rows do from outside the program, each implementation in its own way: the
// real keybd_event and PostMessageA on Windows, XTest (through xdotool) on X11, DOM events in the
// browser, the script for the test double.
#pragma once

#include "win32.h"

namespace tessarine::contract {

const char* implementation(); // "windows", "sdl", "web" or "double"

// A key pressed or released on the keyboard, for the window with the focus.
void pressKey(WORD virtualKey, bool down);

// Posts to a window's queue (or the thread's, for a null window), as another part would.
void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Lets time pass for outside events to arrive (input through the X server, a browser's turn).
void pause(int milliseconds);

// Answers the next message box of that caption with `button` (IDOK, IDYES or IDNO), as a user
// would, while MessageBoxA waits; `answered` tells, after it, whether that went as planned.
void answerNextBox(const char* caption, int button);
bool answered();

} // namespace tessarine::contract
