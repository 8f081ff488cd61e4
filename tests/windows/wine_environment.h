// The Wine that the Windows programs run under in these tests: one prefix for the whole run, made
// by the wine_prefix fixture, with Wine's own diagnostics off so that output is the program's.
#pragma once

namespace tessarine::windows {

// Sets WINEPREFIX, WINEDEBUG, WINEARCH and WINEDLLOVERRIDES for this process and what it starts.
void useTestWine();

} // namespace tessarine::windows
