// The windows that every implementation of the Win32 subset keeps, and the messages Windows sends
// while one is created, shown, hidden, resized, activated and destroyed. Shared because those
// sequences are Windows' rules; each layer hands over hooks for only its native part, and extends
// the window record with its native fields.
#pragma once

#include "window_classes.h"

#include <memory>
#include <string>
#include <vector>

namespace tessarine::common {

struct Window;

// What a layer does natively. Every hook gets the window after the messages before it were sent;
// a null hook does nothing.
struct WindowHooks {
    bool (*create)(Window& window); // the native window, still hidden; false when it cannot
    void (*show)(Window& window); // after WM_SHOWWINDOW; `shownOnce` is still false the first time
    void (*hide)(Window& window); // after WM_SHOWWINDOW(FALSE)
    void (*forget)(Window& window); // after WM_NCDESTROY, before the record goes
    void (*clientSize)(const Window& window, int& width, int& height); // the client area now
    void (*minimize)(Window& window); // SW_MINIMIZE / SC_MINIMIZE, once shown
    void (*restore)(Window& window);  // SW_RESTORE / SC_RESTORE
    void (*maximize)(Window& window); // SC_MAXIMIZE
};

// A window's own device context (every window here behaves as if its class had CS_OWNDC).
struct DeviceContext {
    Window* window;
};

struct Window {
    virtual ~Window() = default;
    DeviceContext deviceContext{this};
    const WindowHooks* hooks = nullptr;
    const WindowClass* windowClass = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, width = 0, height = 0; // the outer rectangle asked for
    int pixelFormat = 0;                     // 0 until SetPixelFormat
    bool visible = false;
    bool shownOnce = false;
    bool minimized = false;
    bool maximized = false;
    bool destroying = false;
    WPARAM lastActivation = MAKEWPARAM(WA_INACTIVE, 0); // the last WM_ACTIVATE sent
    LPARAM lastSize = -1; // the last WM_SIZE sent, to send each change once
    WPARAM lastSizeKind = 0;
};

struct WindowList {
    std::vector<std::unique_ptr<Window>> windows; // the records' addresses are the handles
    Window* focus = nullptr;
};
WindowList& windowList();

HWND handleOf(Window& window);
Window* findWindow(HWND handle);
Window* findWindow(HDC handle);

// Calls the window's class procedure at once, as Windows' SendMessage does; 0 when it is gone.
LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The same, for a caller that goes on with the window: the procedure may have destroyed it, so
// the window is looked up again afterwards. Null when it is gone.
Window* sendAndFind(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct CreateRequest {
    DWORD exStyle;
    LPCSTR className;
    LPCSTR windowName;
    DWORD style;
    int x, y, width, height;
    HWND parent;
    HMENU menu;
    LPVOID param;
};

// CreateWindowExA's work over a layer's record: WM_NCCREATE, WM_CREATE, and the showing when
// WS_VISIBLE. Null for an unknown class, a child, a menu, an empty size, a native failure, or a
// procedure that refuses the creation (then only WM_NCDESTROY follows).
HWND createWindow(std::unique_ptr<Window> record, const WindowHooks& hooks,
                  const CreateRequest& request);

// DestroyWindow's: hiding (without WM_SHOWWINDOW), WM_DESTROY, WM_NCDESTROY; what it had
// queued goes with it.
BOOL destroyWindow(HWND window);

// ShowWindow's: the previous visibility. Any command but SW_HIDE shows; SW_MINIMIZE and
// SW_RESTORE then ask the layer.
BOOL showWindow(HWND window, int command);

// The size kind the window is in now, for WM_SIZE.
WPARAM sizeKind(const Window& window);

// Sends WM_SIZE / WM_ACTIVATE only when what they report has changed. The size is the client
// area now (the layer's clientSize hook), unless the caller brings it along.
void reportSize(HWND window, WPARAM kind);
void reportSize(HWND window, WPARAM kind, int clientWidth, int clientHeight);
void reportActivation(HWND window, bool active);

// A window minimised (by the user or ShowWindow) hears it in Windows' order: WM_KILLFOCUS,
// WM_SIZE(SIZE_MINIMIZED, 0), then WM_ACTIVATE(WA_INACTIVE) with the minimised state; one that
// leaves it, or is restored or maximised otherwise, WM_ACTIVATE (and so, from DefWindowProcA,
// WM_SETFOCUS), then WM_SIZE. Each once: what has not changed is not reported again.
void reportMinimized(HWND window);
void reportRestored(HWND window, bool maximized);

// SetFocus's: WM_KILLFOCUS to the window that had the keyboard, WM_SETFOCUS to the one that gets
// it; the one before, or null for a window that is not one.
HWND setFocus(HWND window);

HDC deviceContextOf(HWND window);              // GetDC's
int releaseDeviceContext(HWND window, HDC dc); // ReleaseDC's

// DefWindowProcA's: WM_NCCREATE goes on, WM_CLOSE destroys, an activation takes the keyboard,
// Alt+F4 posts SC_CLOSE, SC_CLOSE is WM_CLOSE, SC_MINIMIZE, SC_RESTORE and SC_MAXIMIZE ask the
// layer; everything else answers 0.
LRESULT defWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// DispatchMessageA's: a window's message to its procedure; a thread message goes nowhere.
LRESULT dispatchMessage(const MSG* message);

} // namespace tessarine::common
