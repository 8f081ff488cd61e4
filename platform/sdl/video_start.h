// SDL's start, which whichever call needs a display makes first (video_start.cpp).
#pragma once

#include "sdl_platform.h"

namespace tessarine::sdl {

// Starts SDL's video on first use. False when no real display is there; `absentReason` says why.
bool videoReady();

} // namespace tessarine::sdl
