// The mode guardian: a small process that holds the X screen's desktop configuration while the
// display is switched (the one record of it that every copy of the program shares,
// desktop_record.h), and puts it back when the program gives the mode back or ends, whatever
// ended it (a signal, a crash, kill -9, which no handler of the program sees). It learns of the
// end when the program's end of their channel closes, which the kernel does for any end; the
// program learns of the guardian's end the same way, and starts another one. It runs in a
// session of its own, so the terminal's signals do not reach it, and ignores the termination
// signals, so a supervisor ending the whole group cannot end it first. It ends as soon as the
// program has ended, or when the X server goes.
// Supported: X11 with XRandR. Elsewhere (Wayland, KMS) nothing outlives the program's
// connection, and none is needed.
// Missing: a second X screen.
#pragma once

namespace tessarine::sdl {

// Before a switch: true once a guardian holds the desktop configuration (or none is needed).
bool startModeGuardian();
// When the program gives the mode back: returns once the guardian has put the display in the
// recorded desktop mode (or has gone), and lets it end. Without `giveBack` (the switch failed)
// the guardian ends without touching the display.
void dismissModeGuardian(bool giveBack);
// While switched, on every look at the queue: a guardian that has died is replaced at once; false
// when no new one could start, and the mode is to be given back now.
bool keepModeGuardian();

} // namespace tessarine::sdl
