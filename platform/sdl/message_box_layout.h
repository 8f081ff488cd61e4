// How a MessageBoxA type becomes an SDL message box: its buttons and its icon, kept as data.
#pragma once

#include "win32.h"

#include <SDL_messagebox.h>

#include <span>

namespace tessarine::sdl {

struct MessageBoxLayout {
    std::span<const SDL_MessageBoxButtonData> buttons; // left to right; empty: type not offered
    Uint32 iconFlags;                                  // SDL_MESSAGEBOX_ERROR, _WARNING, ...
};

MessageBoxLayout messageBoxLayout(UINT type);

} // namespace tessarine::sdl
