// Windows: creation, showing, focus and destruction, each native window an SDL window; classes
// are registered in the common registry (common/window_classes.h).
// Supported: top-level windows, hidden until shown; WS_POPUP borderless, WS_THICKFRAME resizable;
// the outer rectangle as asked once the window manager has framed the window (the client area
// is then smaller by the real decoration; until the first showing nobody knows the decoration,
// so the client size is the outer size); the messages Windows sends while creating (WM_NCCREATE,
// WM_CREATE, WM_SIZE, WM_MOVE), showing (WM_SHOWWINDOW, WM_ACTIVATE, WM_SIZE) and destroying
// (WM_DESTROY, WM_NCDESTROY). Missing: child windows, menus, WM_PAINT and the non-client messages.
#include "native_windows.h"

#include "display_modes.h"
#include "x11_display.h"

#include <algorithm>
#include <new>

namespace tessarine::sdl {
namespace {

constexpr Uint32 framingWaitMs = 250; // how long a window manager may take to frame or activate

bool isDecorated(const Window& window) {
    return (window.style & WS_POPUP) == 0;
}

bool announceCreation(HWND handle, LPVOID param) {
    const Window& window = *findWindow(handle);
    CREATESTRUCTA create{param,
                         GetModuleHandleA(nullptr),
                         nullptr,
                         nullptr,
                         window.height,
                         window.width,
                         window.y,
                         window.x,
                         static_cast<LONG>(window.style),
                         window.title.c_str(),
                         window.windowClass->name.c_str(),
                         window.exStyle};
    const LPARAM createParam = reinterpret_cast<LPARAM>(&create);
    if (sendMessage(handle, WM_NCCREATE, 0, createParam) == FALSE) {
        return false;
    }
    if (findWindow(handle) == nullptr || sendMessage(handle, WM_CREATE, 0, createParam) == -1) {
        return false;
    }
    reportSize(handle, SIZE_RESTORED);
    const Window* created = findWindow(handle);
    if (created == nullptr) {
        return false;
    }
    const LPARAM position =
        MAKELPARAM(static_cast<WORD>(created->x), static_cast<WORD>(created->y));
    return sendAndFind(handle, WM_MOVE, 0, position) != nullptr;
}

// Once the window manager has framed the window, its client area shrinks so that the frame
// keeps the outer rectangle that was asked for. False while no frame is known.
bool fitOuterRectangle(Window& window) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window.native, &top, &left, &bottom, &right) != 0 ||
        top + left + bottom + right <= 0) {
        return false;
    }
    SDL_SetWindowSize(window.native, std::max(1, window.width - left - right),
                      std::max(1, window.height - top - bottom));
    SDL_SetWindowPosition(window.native, window.x + left, window.y + top);
    window.framePending = false;
    return true;
}

// The frame usually comes within milliseconds; a late one is fitted when its events arrive.
void waitForFrame(Window& window) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window.native, &top, &left, &bottom, &right) != 0) {
        return; // the video driver cannot tell (Wayland): nothing to wait for
    }
    window.framePending = true;
    const Uint32 deadline = SDL_GetTicks() + framingWaitMs;
    while (!fitOuterRectangle(window) && !SDL_TICKS_PASSED(SDL_GetTicks(), deadline)) {
        SDL_PumpEvents(); // events stay queued for PeekMessageA
        SDL_Delay(2);
    }
}

// Windows activates at once; a window manager does it when it gets round to the request. Waiting
// for it keeps a late activation from taking the focus back from a window the user chose since.
void waitForFocus(const Window& window) {
    const Uint32 deadline = SDL_GetTicks() + framingWaitMs;
    while ((SDL_GetWindowFlags(window.native) & SDL_WINDOW_INPUT_FOCUS) == 0 &&
           !SDL_TICKS_PASSED(SDL_GetTicks(), deadline)) {
        SDL_PumpEvents(); // events stay queued for PeekMessageA
        SDL_Delay(2);
    }
}

void showNative(HWND handle) {
    Window* window = findWindow(handle);
    if (window == nullptr || window->visible) {
        return;
    }
    if ((window = sendAndFind(handle, WM_SHOWWINDOW, TRUE, 0)) == nullptr) {
        return;
    }
    SDL_ShowWindow(window->native);
    window->visible = true;
    if (!window->shownOnce) {
        window->shownOnce = true;
        if (window->coversDisplay) {
            releaseModeHolder(); // the window is fullscreen at the mode now and keeps it
        } else if (isDecorated(*window) && hasWindowManager(window->native)) {
            waitForFrame(*window);
        }
    }
    platform().focus = window;
    reportActivation(handle, true); // showing activates, as SW_SHOW does
    reportSize(handle, window->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED);
}

void hideNative(HWND handle) {
    Window* window = findWindow(handle);
    if (window == nullptr || !window->visible) {
        return;
    }
    if ((window = sendAndFind(handle, WM_SHOWWINDOW, FALSE, 0)) != nullptr) {
        SDL_HideWindow(window->native);
        window->visible = false;
        reportActivation(handle, false);
    }
}

void forgetWindow(Window* window) {
    SdlPlatform& state = platform();
    const HWND handle = handleOf(*window);
    common::dropMessagesFor(state.messages, handle);
    if (state.focus == window) {
        state.focus = nullptr;
    }
    if (state.currentWindow == window) { // SDL leaves no context current with its window gone
        state.currentWindow = nullptr;
        state.currentContext = nullptr;
    }
    SDL_DestroyWindow(window->native);
    std::erase_if(state.windows, [window](const auto& entry) { return entry.get() == window; });
    state.windowsOpen = static_cast<std::sig_atomic_t>(state.windows.size());
}

} // namespace

void fitLateFrame(HWND handle) {
    Window* window = findWindow(handle);
    if (window != nullptr && window->framePending && !window->minimized &&
        fitOuterRectangle(*window)) {
        reportSize(handle, window->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED);
    }
}

SDL_Window* createNativeWindow(const Window& window, Uint32 extraFlags) {
    Uint32 flags = SDL_WINDOW_HIDDEN | extraFlags;
    if ((window.style & WS_POPUP) != 0) {
        flags |= SDL_WINDOW_BORDERLESS;
    }
    if ((window.style & WS_THICKFRAME) != 0) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (window.coversDisplay) {
        flags |= SDL_WINDOW_FULLSCREEN;
    }
    SDL_Window* native = SDL_CreateWindow(window.title.c_str(), window.x, window.y, window.width,
                                          window.height, flags);
    if (native != nullptr && window.coversDisplay) {
        SDL_SetWindowDisplayMode(native, &platform().display.mode);
    }
    if (native != nullptr) { // SDL applies the cursor's visibility to windows it knows
        SDL_ShowCursor(platform().cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }
    return native;
}

} // namespace tessarine::sdl

using namespace tessarine::sdl;
namespace common = tessarine::common;

extern "C" {

ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass) {
    try { // the layer's record is made on first use, and may find no memory
        return common::registerClass(platform().classes, windowClass);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu, HINSTANCE,
                            LPVOID param) {
    const WindowClass* windowClass = common::findClass(platform().classes, className);
    if (windowClass == nullptr || parent != nullptr || menu != nullptr || (style & WS_CHILD) != 0 ||
        width <= 0 || height <= 0 || !videoReady()) {
        return nullptr;
    }
    SdlPlatform& state = platform();
    std::unique_ptr<Window> window;
    try { // out of memory, the call fails as Windows' does; the list then has room for the window
        window = std::make_unique<Window>();
        window->title = ansiToUtf8(windowName);
        state.windows.reserve(state.windows.size() + 1);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    window->windowClass = windowClass;
    window->style = style;
    window->exStyle = exStyle;
    window->x = x, window->y = y, window->width = width, window->height = height;
    window->coversDisplay = (style & WS_POPUP) != 0 && state.display.switched && x == 0 && y == 0 &&
                            width == state.display.mode.w && height == state.display.mode.h;
    window->native = createNativeWindow(*window, 0);
    if (window->native == nullptr) {
        return nullptr;
    }
    const HWND handle = handleOf(*window);
    state.windows.push_back(std::move(window));
    state.windowsOpen = static_cast<std::sig_atomic_t>(state.windows.size());
    if (!announceCreation(handle, param)) {
        DestroyWindow(handle);
        return nullptr;
    }
    if ((style & WS_VISIBLE) != 0) {
        showNative(handle);
    }
    return handle;
}

BOOL WINAPI DestroyWindow(HWND handle) {
    Window* window = findWindow(handle);
    if (window == nullptr || window->destroying) {
        return FALSE;
    }
    window->destroying = true;
    hideNative(handle);
    sendMessage(handle, WM_DESTROY, 0, 0);
    sendMessage(handle, WM_NCDESTROY, 0, 0);
    forgetWindow(findWindow(handle));
    return TRUE;
}

BOOL WINAPI ShowWindow(HWND handle, int command) {
    Window* window = findWindow(handle);
    if (window == nullptr) {
        return FALSE;
    }
    const BOOL wasVisible = window->visible ? TRUE : FALSE;
    if (command == SW_HIDE) {
        hideNative(handle);
        return wasVisible;
    }
    showNative(handle);
    if ((window = findWindow(handle)) != nullptr) {
        if (command == SW_MINIMIZE) { // the state change comes back through the event queue
            SDL_MinimizeWindow(window->native);
        } else if (command == SW_RESTORE) {
            SDL_RestoreWindow(window->native);
        }
    }
    return wasVisible;
}

BOOL WINAPI SetForegroundWindow(HWND handle) {
    Window* window = findWindow(handle);
    if (window == nullptr) {
        return FALSE;
    }
    SDL_RaiseWindow(window->native); // asks the window manager to activate it
    if (window->visible && hasWindowManager(window->native)) {
        waitForFocus(*window);
    }
    return TRUE;
}

// Keyboard focus moves among the program's own windows only: like Windows, SetFocus never takes
// it from another program's window (that is SetForegroundWindow's business, and the user's).
HWND WINAPI SetFocus(HWND handle) {
    SdlPlatform& state = platform();
    const HWND previous = state.focus != nullptr ? handleOf(*state.focus) : nullptr;
    Window* window = findWindow(handle);
    if (handle != nullptr && window == nullptr) {
        return nullptr;
    }
    state.focus = window;
    SDL_Window* focused = SDL_GetKeyboardFocus();
    if (window != nullptr && window->visible && focused != nullptr && focused != window->native &&
        findNativeWindow(SDL_GetWindowID(focused)) != nullptr) {
        SDL_SetWindowInputFocus(window->native);
    }
    return previous;
}

} // extern "C"
