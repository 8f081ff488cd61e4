// The Wine that the Windows programs run under in these tests: one prefix for the whole run, made
// by the wine_prefix fixture, with Wine's own diagnostics off so that output is the program's.
#pragma once

namespace tessarine::windows {

// Sets WINEPREFIX, WINEDEBUG, WINEARCH and WINEDLLOVERRIDES for this process and what it starts.
void useTestWine();

// Ends everything that runs in the prefix and starts a new server that stays a minute after its
// last program (wine-session restart): the next program starts afresh, on the display it is
// given, and programs after it start quickly.
void restartWineServer();

} // namespace tessarine::windows
