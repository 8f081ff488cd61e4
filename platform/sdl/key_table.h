// SDL key codes to Windows virtual-key codes, kept as data.
#pragma once

#include "win32.h"

#include <SDL_keycode.h>

namespace tessarine::sdl {

// A run of SDL key codes that maps onto a run of virtual keys; single keys are runs of one.
struct KeyRun {
    SDL_Keycode first;
    SDL_Keycode last;
    WORD firstVirtualKey;
};

// The virtual key for an SDL key code, or 0 for a key without one. Letters and digits follow
// the keyboard layout, as Windows' virtual keys do.
WORD virtualKeyFor(SDL_Keycode key);

} // namespace tessarine::sdl
