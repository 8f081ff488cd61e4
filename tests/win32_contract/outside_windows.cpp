// The outside on Windows itself: the system's own keyboard input and PostMessageA.
#include "outside.h"

namespace tessarine::contract {

const char* implementation() {
    return "windows";
}

void pressKey(WORD virtualKey, bool down) {
    const BYTE scanCode = static_cast<BYTE>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
    keybd_event(static_cast<BYTE>(virtualKey), scanCode, down ? 0 : KEYEVENTF_KEYUP, 0);
}

void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PostMessageA(window, message, wParam, lParam);
}

void pause(int milliseconds) {
    Sleep(static_cast<DWORD>(milliseconds));
}

} // namespace tessarine::contract
