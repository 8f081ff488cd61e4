// The input model: the window procedure's table, written out once more as plainly as possible.
#include "input_model.h"

namespace tessarine::fuzzing {

bool InputModel::handledByProcedure(const Message& message) {
    switch (message.code) {
    case WM_ACTIVATE:
    case WM_CLOSE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SIZE:
        return true;
    case WM_SYSCOMMAND:
        return message.wParam == SC_SCREENSAVE || message.wParam == SC_MONITORPOWER;
    default:
        return false;
    }
}

void InputModel::deliver(const Message& message) {
    const bool down = message.code == WM_KEYDOWN;
    if ((down || message.code == WM_KEYUP) && message.wParam < keyDown.size()) {
        keyDown[message.wParam] = down;
    }
    if (message.code == WM_ACTIVATE) {
        windowActive = ((message.wParam >> 16) & 0xFFFF) == 0; // the minimised state
    }
}

} // namespace tessarine::fuzzing
