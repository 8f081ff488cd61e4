// The double's windows: the shipped rules (common/common_windows.h) over native hooks that only
// keep books, so creation, showing, focus and destruction send what the shipped layers send;
// minimising and restoring happen at once, with the messages Windows sends on the way; each
// window's own device context (CS_OWNDC), named hdcN in the log.
// Supported: top-level windows of a registered class, WS_POPUP without a frame, a framed window's
// client area 16 by 39 pixels smaller. Missing: child windows, menus, moving and resizing after
// creation, WM_PAINT.
#include "double_state.h"

namespace tessarine::testdouble {
namespace {

// A caption and thick frame take 16 by 39 pixels.
void clientSize(const common::Window& window, int& width, int& height) {
    const bool framed = (window.style & WS_POPUP) == 0;
    width = std::max(0, window.width - (framed ? 16 : 0));
    height = std::max(0, window.height - (framed ? 39 : 0));
}

bool nameWindow(common::Window& window) {
    state().windows.push_back(common::handleOf(window));
    return true;
}

void minimise(common::Window& window) {
    common::reportMinimized(common::handleOf(window));
}

void restore(common::Window& window) {
    common::reportRestored(common::handleOf(window), false);
}

void maximise(common::Window& window) {
    common::reportRestored(common::handleOf(window), true);
}

const common::WindowHooks hooks{nameWindow, nullptr,  nullptr, nullptr,
                                clientSize, minimise, restore, maximise};

} // namespace

HWND programWindow() {
    const auto& windows = state().windows;
    for (std::size_t i = windows.size(); i-- > 0;)
        if (findWindow(windows[i]) != nullptr)
            return windows[i];
    return nullptr;
}

bool windowExists(HWND window) {
    return findWindow(window) != nullptr;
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
    return tessarine::common::createWindow(
        std::make_unique<WindowEntry>(), hooks,
        {exStyle, className, windowName, style, x, y, width, height, parent, menu, param});
}

BOOL WINAPI DestroyWindow(HWND window) {
    if (enterCall("DestroyWindow", nameOf(window), FALSE))
        return FALSE;
    return tessarine::common::destroyWindow(window);
}

BOOL WINAPI ShowWindow(HWND window, int command) {
    if (enterCall("ShowWindow", joined({nameOf(window), std::to_string(command)}), FALSE))
        return FALSE;
    return tessarine::common::showWindow(window, command);
}

BOOL WINAPI SetForegroundWindow(HWND window) {
    if (enterCall("SetForegroundWindow", nameOf(window), FALSE))
        return FALSE;
    return findWindow(window) != nullptr;
}

HWND WINAPI SetFocus(HWND window) {
    if (enterCall("SetFocus", nameOf(window), 0))
        return nullptr;
    return tessarine::common::setFocus(window);
}

HDC WINAPI GetDC(HWND window) {
    if (enterCall("GetDC", nameOf(window), 0))
        return nullptr;
    WindowEntry* entry = findWindow(window);
    if (entry == nullptr)
        return nullptr;
    if (entry->deviceContext == nullptr) {
        state().devices.push_back({window, 0});
        entry->deviceContext = deviceHandle(state().devices.size() - 1);
    }
    return entry->deviceContext;
}

int WINAPI ReleaseDC(HWND window, HDC dc) {
    if (enterCall("ReleaseDC", joined({nameOf(window), nameOf(dc)}), 0))
        return 0;
    const WindowEntry* entry = findWindow(window);
    return entry != nullptr && dc != nullptr && entry->deviceContext == dc ? 1 : 0;
}

} // extern "C"
