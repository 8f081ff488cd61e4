// The double's windows: creation, showing, focus and destruction, with the messages Windows sends
// on the way (see win32_double.h), and minimising and restoring.
// Supported: top-level windows of a registered class, WS_POPUP without a frame, a framed window's
// client area 16 by 39 pixels smaller; WM_CREATE answering -1 fails the creation.
// Missing: child windows, menus, moving and resizing after creation, WM_PAINT.
#include "double_state.h"

#include "common/window_classes.h"

namespace tessarine::testdouble {
namespace {

// The client area inside the outer size: a caption and thick frame take 16 by 39 pixels.
LPARAM clientSize(DWORD style, int width, int height) {
    if ((style & WS_POPUP) == 0) {
        width -= 16;
        height -= 39;
    }
    return MAKELPARAM(static_cast<WORD>(width < 0 ? 0 : width),
                      static_cast<WORD>(height < 0 ? 0 : height));
}

void sendDestroyMessages(HWND window) {
    deliver(window, WM_DESTROY, 0, 0);
    deliver(window, WM_NCDESTROY, 0, 0);
    if (WindowEntry* entry = findWindow(window))
        entry->alive = false;
    if (state().focus == window)
        state().focus = nullptr;
}

void giveFocus(HWND window) {
    if (state().focus == window)
        return;
    state().focus = window;
    deliver(window, WM_SETFOCUS, 0, 0);
}

} // namespace

void minimiseWindow(HWND window) {
    WindowEntry* entry = findWindow(window);
    if (entry == nullptr || entry->minimised)
        return;
    entry->minimised = true;
    deliver(window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0);
    if (state().focus == window) {
        state().focus = nullptr;
        deliver(window, WM_KILLFOCUS, 0, 0);
    }
    deliver(window, WM_SIZE, SIZE_MINIMIZED, 0);
}

HWND programWindow() {
    const auto& windows = state().windows;
    for (std::size_t i = windows.size(); i-- > 0;)
        if (windows[i].alive)
            return windowHandle(i);
    return nullptr;
}

bool windowExists(HWND window) {
    return findWindow(window) != nullptr;
}

void restoreWindow(HWND window) {
    WindowEntry* entry = findWindow(window);
    if (entry == nullptr || !entry->minimised)
        return;
    entry->minimised = false;
    const LPARAM client = entry->clientSize;
    deliver(window, WM_SIZE, SIZE_RESTORED, client);
    deliver(window, WM_ACTIVATE, WA_ACTIVE, 0);
    giveFocus(window);
}

} // namespace tessarine::testdouble

using namespace tessarine::testdouble;

extern "C" {

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
    const std::string arguments =
        joined({hex(exStyle), quoted(className), quoted(windowName), hex(style), std::to_string(x),
                std::to_string(y), std::to_string(width), std::to_string(height), nameOf(parent),
                nameOf(menu), nameOf(instance), nameOf(param)});
    if (enterCall("CreateWindowExA", arguments, 0))
        return nullptr;
    const tessarine::common::WindowClass* found = tessarine::common::findClass(className);
    if (found == nullptr)
        return nullptr;

    const LPARAM client = clientSize(style, width, height);
    state().windows.push_back(
        {found->procedure, style, true, (style & WS_VISIBLE) != 0, nullptr, client, false});
    HWND window = windowHandle(state().windows.size() - 1);
    if (deliver(window, WM_CREATE, 0, 0) == -1) {
        sendDestroyMessages(window);
        return nullptr;
    }
    deliver(window, WM_SIZE, SIZE_RESTORED, client);
    deliver(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
    return window;
}

BOOL WINAPI DestroyWindow(HWND window) {
    if (enterCall("DestroyWindow", nameOf(window), FALSE))
        return FALSE;
    if (findWindow(window) == nullptr)
        return FALSE;
    sendDestroyMessages(window);
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND window, int command) {
    if (enterCall("ShowWindow", joined({nameOf(window), std::to_string(command)}), FALSE))
        return FALSE;
    WindowEntry* entry = findWindow(window);
    if (entry == nullptr)
        return FALSE;
    const bool wasVisible = entry->visible;
    entry->visible = command != SW_HIDE;
    if (command == SW_MINIMIZE)
        minimiseWindow(window);
    if (command == SW_RESTORE)
        restoreWindow(window);
    if (command == SW_SHOW && !wasVisible) {
        deliver(window, WM_SHOWWINDOW, TRUE, 0);
        deliver(window, WM_ACTIVATE, WA_ACTIVE, 0);
        giveFocus(window);
    }
    return wasVisible;
}

BOOL WINAPI SetForegroundWindow(HWND window) {
    if (enterCall("SetForegroundWindow", nameOf(window), FALSE))
        return FALSE;
    return findWindow(window) != nullptr;
}

HWND WINAPI SetFocus(HWND window) {
    if (enterCall("SetFocus", nameOf(window), 0))
        return nullptr;
    if (findWindow(window) == nullptr)
        return nullptr;
    HWND previous = state().focus;
    giveFocus(window);
    return previous;
}

} // extern "C"
