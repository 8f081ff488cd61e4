// The outside on Windows itself: the system's own keyboard input and PostMessageA.
#include "outside.h"

namespace tessarine::contract {

const char* implementation() {
    return "windows";
}

void pressKey(WORD virtualKey, bool down) {
    // The system's key event carries a scan code beside the virtual key, so it is looked up in the
    // current keyboard layout.
    const BYTE scanCode = static_cast<BYTE>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
    keybd_event(static_cast<BYTE>(virtualKey), scanCode, down ? 0 : KEYEVENTF_KEYUP, 0);
}

void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PostMessageA(window, message, wParam, lParam);
}

void pause(int milliseconds) {
    Sleep(static_cast<DWORD>(milliseconds));
}

namespace {

struct BoxAnswer {
    const char* caption;
    int button;
    bool found;
};
BoxAnswer boxAnswer{};
HANDLE answering = nullptr;

// A user's click on the button: the dialog's own command for it.
DWORD WINAPI answerWhenShown(LPVOID) {
    // Looks every 20 ms, 500 times, so it gives up after about ten seconds with `found` still
    // false.
    for (int i = 0; i < 500; ++i) {
        if (const HWND box = FindWindowA("#32770", boxAnswer.caption)) {
            boxAnswer.found = true;
            PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(boxAnswer.button), 0);
            return 0;
        }
        Sleep(20);
    }
    return 0;
}

} // namespace

void answerNextBox(const char* caption, int button) {
    // Filled in before the thread starts, as the thread reads it without a lock.
    boxAnswer = BoxAnswer{caption, button, false};
    answering = CreateThread(nullptr, 0, answerWhenShown, nullptr, 0, nullptr);
}

bool answered() {
    if (answering == nullptr) {
        return false;
    }
    // Once the thread has ended, `found` can be read without a race. Clearing the handle makes
    // another call without a new box answer false.
    WaitForSingleObject(answering, INFINITE);
    CloseHandle(answering);
    answering = nullptr;
    return boxAnswer.found;
}

} // namespace tessarine::contract
