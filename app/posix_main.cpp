// The process entry where the system does not call WinMain itself. The floating-point environment
// is left as the process starts (round to nearest, every exception masked, 53-bit doubles), and
// WinMain's result is the exit status, unchanged; no exit handlers of ours are registered.
#include "main_loop.h"

int main() {
    char emptyCommandLine[] = "";
    return WinMain(nullptr, nullptr, emptyCommandLine, 0);
}
