// What the windows and the queue need of the display modes: the black holder that keeps a
// switched mode until a covering window takes it over, and the guard on a switched mode.
#pragma once

namespace tessarine::sdl {

// Once a covering window holds the mode itself, the holder goes.
void releaseModeHolder();
// On every look at the queue while switched: a mode guardian that has died is replaced, or, when
// none can start, the desktop mode comes back at once rather than stay unguarded.
void guardSwitchedMode();

} // namespace tessarine::sdl
