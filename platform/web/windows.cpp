// Windows, natively: the page's one canvas is the one window's client area, under the messages
// common/windows.cpp sends while one is created, shown, hidden and destroyed; focus.
// Supported: one top-level window at a time, created hidden unless WS_VISIBLE and shown with any
// show command but SW_HIDE; its canvas is as large as the outer rectangle asked for (the page,
// not a frame, surrounds it). Missing: a second window, child windows, menus, minimising,
// maximising and restoring on request (the browser's window is the user's), WM_PAINT.
#include "web_platform.h"

#include <emscripten.h>

namespace tessarine::web {
namespace {

// The drawing buffer keeps the window's size; full screen, the page scales it to the screen.
// clang-format off
EM_JS(void, placeCanvas, (int width, int height), {
    const canvas = Module["canvas"];
    canvas.width = width;
    canvas.height = height;
});
// clang-format on

// clang-format off
EM_JS(void, showCanvas, (int visible), {
    const canvas = Module["canvas"];
    canvas.hidden = !visible;
    if (visible)
        canvas.focus();
});
// clang-format on

// clang-format off
EM_JS(int, pageHidden, (), { return document.hidden ? 1 : 0; });
// clang-format on

// clang-format off
EM_JS(void, focusCanvas, (), { Module["canvas"].focus(); });
// clang-format on

// A canvas holds at most 65 535 pixels a side, and the page has one.
bool createOnPage(common::Window& window) {
    if (window.width > 0xFFFF || window.height > 0xFFFF || pageWindow() != nullptr) {
        return false;
    }
    placeCanvas(window.width, window.height);
    listenToPageEvents();
    return true;
}

void showOnPage(common::Window& window) {
    showCanvas(1);
    window.minimized = pageHidden() != 0;
}

void hideOnPage(common::Window&) {
    showCanvas(0);
}

void forgetOnPage(common::Window&) {
    platform().contextCurrent = false; // a context has nothing to draw on once its canvas is gone
}

const common::WindowHooks hooks{createOnPage, showOnPage, hideOnPage, forgetOnPage,
                                nullptr,      nullptr,    nullptr,    nullptr};

} // namespace
} // namespace tessarine::web

using namespace tessarine::web;
namespace common = tessarine::common;

extern "C" {

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu, HINSTANCE,
                            LPVOID param) {
    return common::createWindow(
        std::make_unique<Window>(), hooks,
        {exStyle, className, windowName, style, x, y, width, height, parent, menu, param});
}

// The page's own window is the browser's: a page can only take the keyboard within it.
BOOL WINAPI SetForegroundWindow(HWND handle) {
    if (findWindow(handle) == nullptr) {
        return FALSE;
    }
    focusCanvas();
    return TRUE;
}

HWND WINAPI SetFocus(HWND handle) {
    if (handle != nullptr && findWindow(handle) == nullptr) {
        return nullptr;
    }
    const HWND previous = common::setFocus(handle);
    if (handle != nullptr) {
        focusCanvas();
    }
    return previous;
}

} // extern "C"
