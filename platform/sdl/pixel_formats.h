// The pixel formats this layer offers, numbered as Windows numbers them (from 1).
#pragma once

#include "sdl_platform.h"

namespace tessarine::sdl {

constexpr int pixelFormatCount = 48;

// The format for an index from 1 to pixelFormatCount.
PixelFormat pixelFormatAt(int index);

// The index of the offered format nearest to a request, or 0 when none can serve it.
int choosePixelFormat(const PIXELFORMATDESCRIPTOR& request);

} // namespace tessarine::sdl
