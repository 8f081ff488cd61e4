// The window procedure of the class "OpenGL": messages become InputState, closing posts the quit
// message, size changes reach the projection, screen saver and monitor power-down are refused.
#pragma once

#include "platform/win32.h"

namespace tessarine {

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace tessarine
