// Windows' rules for windows, for every platform, as Windows itself sends them (the contract's
// rows, tests/win32_contract/, check them against it): creating (WM_NCCREATE, WM_CREATE; a
// refusal WM_NCDESTROY), showing (WM_SHOWWINDOW, WM_ACTIVATE, and the first time WM_SIZE and
// WM_MOVE), hiding (WM_SHOWWINDOW, WM_ACTIVATE, WM_KILLFOCUS) and destroying (the deactivation
// without WM_SHOWWINDOW, WM_DESTROY, WM_NCDESTROY), the keyboard focus (WM_SETFOCUS and
// WM_KILLFOCUS), the size and activation reports, the device context and DefWindowProcA's
// defaults. Supported: top-level windows of a registered class. Missing: child windows, menus,
// WM_PAINT, the non-client messages.
#include "common_windows.h"

#include "message_queue.h"

#include <algorithm>
#include <new>

namespace tessarine::common {
namespace {

template <typename Hook, typename... Arguments> void call(Hook hook, Arguments&... arguments) {
    if (hook != nullptr) {
        hook(arguments...);
    }
}

bool announceCreation(HWND handle, const CreateRequest& request) {
    const Window& window = *findWindow(handle);
    CREATESTRUCTA create{request.param,
                         moduleHandle(nullptr),
                         request.menu,
                         request.parent,
                         window.height,
                         window.width,
                         window.y,
                         window.x,
                         static_cast<LONG>(window.style),
                         request.windowName,
                         window.windowClass->name.c_str(),
                         window.exStyle};
    const LPARAM createParam = reinterpret_cast<LPARAM>(&create);
    return sendMessage(handle, WM_NCCREATE, 0, createParam) != FALSE &&
           findWindow(handle) != nullptr && sendMessage(handle, WM_CREATE, 0, createParam) != -1 &&
           findWindow(handle) != nullptr;
}

// A window learns its size and place when it is first shown, not when it is made.
void reportFirstPlacement(HWND handle) {
    reportSize(handle, sizeKind(*findWindow(handle)));
    if (const Window* window = findWindow(handle)) {
        sendMessage(handle, WM_MOVE, 0,
                    MAKELPARAM(static_cast<WORD>(window->x), static_cast<WORD>(window->y)));
    }
}

void show(HWND handle) {
    Window* window = findWindow(handle);
    if (window == nullptr || window->visible) {
        return;
    }
    if ((window = sendAndFind(handle, WM_SHOWWINDOW, TRUE, 0)) == nullptr) {
        return;
    }
    call(window->hooks->show, *window);
    const bool first = !window->shownOnce;
    window->visible = true;
    window->shownOnce = true;
    reportActivation(handle, true); // showing activates, as SW_SHOW does
    if ((window = findWindow(handle)) != nullptr) {
        first ? reportFirstPlacement(handle) : reportSize(handle, sizeKind(*window));
    }
}

// Destroying hides too, but without telling the window (no WM_SHOWWINDOW).
void hide(HWND handle, bool announce) {
    Window* window = findWindow(handle);
    if (window == nullptr || !window->visible) {
        return;
    }
    if (announce && (window = sendAndFind(handle, WM_SHOWWINDOW, FALSE, 0)) == nullptr) {
        return;
    }
    call(window->hooks->hide, *window);
    window->visible = false;
    reportActivation(handle, false);
}

void forget(Window* window) {
    WindowList& list = windowList();
    dropMessagesFor(handleOf(*window));
    if (list.focus == window) {
        list.focus = nullptr;
    }
    call(window->hooks->forget, *window);
    std::erase_if(list.windows, [window](const auto& entry) { return entry.get() == window; });
}

} // namespace

WindowList& windowList() {
    static WindowList list;
    return list;
}

HWND handleOf(Window& window) {
    return reinterpret_cast<HWND>(&window);
}

Window* findWindow(HWND handle) {
    for (const std::unique_ptr<Window>& window : windowList().windows) {
        if (handleOf(*window) == handle) {
            return window.get();
        }
    }
    return nullptr;
}

Window* findWindow(HDC handle) {
    for (const std::unique_ptr<Window>& window : windowList().windows) {
        if (reinterpret_cast<HDC>(&window->deviceContext) == handle) {
            return window.get();
        }
    }
    return nullptr;
}

LRESULT sendMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    const Window* window = findWindow(handle);
    if (window == nullptr || window->windowClass->procedure == nullptr) {
        return 0;
    }
    return window->windowClass->procedure(handle, message, wParam, lParam);
}

Window* sendAndFind(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    sendMessage(handle, message, wParam, lParam);
    return findWindow(handle);
}

HWND createWindow(std::unique_ptr<Window> record, const WindowHooks& hooks,
                  const CreateRequest& request) {
    const WindowClass* windowClass = findClass(request.className);
    if (windowClass == nullptr || request.parent != nullptr || request.menu != nullptr ||
        (request.style & WS_CHILD) != 0 || request.width <= 0 || request.height <= 0) {
        return nullptr;
    }
    try { // out of memory, the call fails as Windows' does; the list then has room for the window
        windowList().windows.reserve(windowList().windows.size() + 1);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    record->hooks = &hooks;
    record->windowClass = windowClass;
    record->style = request.style;
    record->exStyle = request.exStyle;
    record->x = request.x, record->y = request.y;
    record->width = request.width, record->height = request.height;
    if (hooks.create != nullptr && !hooks.create(*record)) {
        return nullptr;
    }
    const HWND handle = handleOf(*record);
    windowList().windows.push_back(std::move(record));
    if (!announceCreation(handle, request)) { // refused: only WM_NCDESTROY follows
        if (findWindow(handle) != nullptr) {
            sendMessage(handle, WM_NCDESTROY, 0, 0);
            forget(findWindow(handle));
        }
        return nullptr;
    }
    if ((request.style & WS_VISIBLE) != 0) {
        show(handle);
    }
    return handle;
}

BOOL destroyWindow(HWND handle) {
    Window* window = findWindow(handle);
    if (window == nullptr || window->destroying) {
        return FALSE;
    }
    window->destroying = true;
    hide(handle, false);
    sendMessage(handle, WM_DESTROY, 0, 0);
    sendMessage(handle, WM_NCDESTROY, 0, 0);
    forget(findWindow(handle));
    return TRUE;
}

BOOL showWindow(HWND handle, int command) {
    Window* window = findWindow(handle);
    if (window == nullptr) {
        return FALSE;
    }
    const BOOL wasVisible = window->visible ? TRUE : FALSE;
    if (command == SW_HIDE) {
        hide(handle, true);
        return wasVisible;
    }
    show(handle);
    if ((window = findWindow(handle)) != nullptr) {
        if (command == SW_MINIMIZE) { // the state change may come back through the event queue
            call(window->hooks->minimize, *window);
        } else if (command == SW_RESTORE) {
            call(window->hooks->restore, *window);
        }
    }
    return wasVisible;
}

WPARAM sizeKind(const Window& window) {
    return window.minimized ? SIZE_MINIMIZED : window.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

void reportSize(HWND handle, WPARAM kind) {
    const Window* window = findWindow(handle);
    if (window == nullptr) {
        return;
    }
    int width = window->width;
    int height = window->height;
    if (kind != SIZE_MINIMIZED && window->hooks->clientSize != nullptr) {
        window->hooks->clientSize(*window, width, height);
    }
    reportSize(handle, kind, width, height);
}

void reportSize(HWND handle, WPARAM kind, int clientWidth, int clientHeight) {
    Window* window = findWindow(handle);
    if (window == nullptr) {
        return;
    }
    const LPARAM size =
        kind == SIZE_MINIMIZED // a minimised window has no client area
            ? 0
            : MAKELPARAM(static_cast<WORD>(clientWidth), static_cast<WORD>(clientHeight));
    if (size == window->lastSize && kind == window->lastSizeKind) {
        return;
    }
    window->lastSize = size;
    window->lastSizeKind = kind;
    sendMessage(handle, WM_SIZE, kind, size);
}

void reportActivation(HWND handle, bool active) {
    Window* window = findWindow(handle);
    if (window == nullptr) {
        return;
    }
    const WPARAM state = MAKEWPARAM(active ? WA_ACTIVE : WA_INACTIVE, window->minimized ? 1 : 0);
    if (state == window->lastActivation) {
        return;
    }
    window->lastActivation = state;
    sendMessage(handle, WM_ACTIVATE, state, 0);
    if (!active && windowList().focus == findWindow(handle)) { // the keyboard goes with it
        setFocus(nullptr);
    }
}

void reportMinimized(HWND handle) {
    Window* window = findWindow(handle);
    if (window == nullptr || window->minimized) {
        return;
    }
    if (windowList().focus == window) {
        setFocus(nullptr);
    }
    if ((window = findWindow(handle)) != nullptr) {
        window->minimized = true;
        reportSize(handle, SIZE_MINIMIZED);
        reportActivation(handle, false);
    }
}

void reportRestored(HWND handle, bool maximized) {
    Window* window = findWindow(handle);
    if (window == nullptr) {
        return;
    }
    window->maximized = maximized;
    if (window->minimized) {
        window->minimized = false;
        reportActivation(handle, true); // a window comes back from the taskbar active
    }
    if ((window = findWindow(handle)) != nullptr) {
        reportSize(handle, sizeKind(*window));
    }
}

HWND setFocus(HWND handle) {
    WindowList& list = windowList();
    const HWND previous = list.focus != nullptr ? handleOf(*list.focus) : nullptr;
    Window* window = findWindow(handle);
    if (handle != nullptr && window == nullptr) {
        return nullptr;
    }
    if (window != list.focus) {
        list.focus = window;
        if (previous != nullptr) {
            sendMessage(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
        }
        if (handle != nullptr && list.focus == window) {
            sendMessage(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
        }
    }
    return previous;
}

HDC deviceContextOf(HWND handle) {
    Window* window = findWindow(handle);
    return window != nullptr ? reinterpret_cast<HDC>(&window->deviceContext) : nullptr;
}

int releaseDeviceContext(HWND handle, HDC dc) {
    const Window* window = findWindow(dc);
    return window != nullptr && findWindow(handle) == window ? 1 : 0;
}

LRESULT defWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = findWindow(handle);
    if (message == WM_NCCREATE) {
        return TRUE;
    }
    if (window == nullptr) {
        return 0;
    }
    if (message == WM_CLOSE) {
        destroyWindow(handle);
    } else if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) {
        setFocus(handle); // the active window gets the keyboard
    } else if (message == WM_SYSKEYDOWN && wParam == VK_F1 + 3 && (lParam & altContextBit) != 0) {
        postMessage(MSG{handle, WM_SYSCOMMAND, SC_CLOSE, 0, 0, {}}); // Alt+F4, as Windows posts it
    } else if (message == WM_SYSCOMMAND) {
        switch (wParam & 0xFFF0) { // the low four bits are Windows' own
        case SC_CLOSE:
            sendMessage(handle, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            showWindow(handle, SW_MINIMIZE);
            break;
        case SC_RESTORE:
            showWindow(handle, SW_RESTORE);
            break;
        case SC_MAXIMIZE:
            call(window->hooks->maximize, *window);
            break;
        default: // SC_SCREENSAVE, SC_MONITORPOWER: the layers keep the screen saver off
            break;
        }
    }
    return 0;
}

LRESULT dispatchMessage(const MSG* message) {
    if (message == nullptr || message->hwnd == nullptr) {
        return 0;
    }
    return sendMessage(message->hwnd, message->message, message->wParam, message->lParam);
}

} // namespace tessarine::common
