// The process's start-up on Linux: it calls WinMain, as Windows' own start-up does. The
// floating-point environment is left as the process starts (round to nearest, every exception
// masked, 53-bit doubles), and WinMain's result is the exit status, unchanged; no exit handlers
// of ours are registered.
#include "win32.h"

// The program's entry (app/main_loop.h), declared here so that the platform needs no app header.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int);

int main() {
    char emptyCommandLine[] = "";
    return WinMain(nullptr, nullptr, emptyCommandLine, 0);
}
