// Windows, natively: each window an SDL window, under the messages common/windows.cpp sends
// while one is created, shown, hidden and destroyed; focus and the foreground.
// Supported: top-level windows, hidden until shown; WS_POPUP borderless, WS_THICKFRAME resizable;
// the outer rectangle as asked once the window manager has framed the window (the client area
// is then smaller by the real decoration; until the first showing nobody knows the decoration,
// so the client size is the outer size). Missing: child windows, menus, WM_PAINT and the
// non-client messages.
#include "sdl_windows.h"

#include "display_modes.h"
#include "video_start.h"
#include "x11_display.h"

#include <algorithm>
#include <new>

namespace tessarine::sdl {
namespace {

constexpr Uint32 framingWaitMs = 250; // how long a window manager may take to frame or activate

bool isDecorated(const Window& window) {
    return (window.style & WS_POPUP) == 0;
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

void showNative(common::Window& record) {
    auto& window = static_cast<Window&>(record);
    SDL_ShowWindow(window.native);
    if (!window.shownOnce) {
        if (window.coversDisplay) {
            releaseModeHolder(); // the window is fullscreen at the mode now and keeps it
        } else if (isDecorated(window) && hasWindowManager(window.native)) {
            waitForFrame(window);
        }
    }
}

void hideNative(common::Window& window) {
    SDL_HideWindow(static_cast<Window&>(window).native);
}

bool createNative(common::Window& record) {
    auto& window = static_cast<Window&>(record);
    if (!videoReady()) {
        return false;
    }
    const DisplayModeState& display = platform().display;
    window.coversDisplay = (window.style & WS_POPUP) != 0 && display.switched && window.x == 0 &&
                           window.y == 0 && window.width == display.mode.w &&
                           window.height == display.mode.h;
    window.native = createNativeWindow(window, 0);
    if (window.native == nullptr) {
        return false;
    }
    platform().windowsOpen =
        static_cast<std::sig_atomic_t>(common::windowList().windows.size() + 1);
    return true;
}

void forgetNative(common::Window& record) {
    auto& window = static_cast<Window&>(record);
    SdlPlatform& state = platform();
    if (state.currentWindow == &window) { // SDL leaves no context current with its window gone
        state.currentWindow = nullptr;
        state.currentContext = nullptr;
    }
    SDL_DestroyWindow(window.native);
    state.windowsOpen = static_cast<std::sig_atomic_t>(common::windowList().windows.size() - 1);
}

void nativeClientSize(const common::Window& window, int& width, int& height) {
    SDL_GetWindowSize(static_cast<const Window&>(window).native, &width, &height);
}

// The state changes come back through the event queue (messages.cpp).
void minimizeNative(common::Window& window) {
    SDL_MinimizeWindow(static_cast<Window&>(window).native);
}

void restoreNative(common::Window& window) {
    SDL_RestoreWindow(static_cast<Window&>(window).native);
}

void maximizeNative(common::Window& window) {
    SDL_MaximizeWindow(static_cast<Window&>(window).native);
}

const common::WindowHooks hooks{createNative,     showNative,     hideNative,    forgetNative,
                                nativeClientSize, minimizeNative, restoreNative, maximizeNative};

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

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu, HINSTANCE,
                            LPVOID param) {
    std::unique_ptr<Window> window;
    try { // out of memory, the call fails as Windows' does
        window = std::make_unique<Window>();
        window->title = ansiToUtf8(windowName);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return common::createWindow(
        std::move(window), hooks,
        {exStyle, className, windowName, style, x, y, width, height, parent, menu, param});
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
    Window* window = findWindow(handle);
    if (handle != nullptr && window == nullptr) {
        return nullptr;
    }
    const HWND previous = common::setFocus(handle);
    SDL_Window* focused = SDL_GetKeyboardFocus();
    if (window != nullptr && window->visible && focused != nullptr && focused != window->native &&
        findNativeWindow(SDL_GetWindowID(focused)) != nullptr) {
        SDL_SetWindowInputFocus(window->native);
    }
    return previous;
}

} // extern "C"
