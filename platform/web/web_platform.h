// The one record of the browser implementation of the Win32 subset, and the helpers its files
// share. The page has one canvas, and so the layer has at most one window: the canvas is its
// client area. Everything runs on the page's one thread; the calls that wait (a message box, a
// full-screen request, the next display frame) give the browser its turn through Asyncify.
#pragma once

#include "common/message_queue.h"
#include "common/window_classes.h"
#include "win32.h"

#include <memory>

namespace tessarine::web {

using common::WindowClass;

struct Window;

// The window's own device context (every window here behaves as if its class had CS_OWNDC).
struct DeviceContext {
    Window* window;
};

struct Window {
    DeviceContext deviceContext{this};
    const WindowClass* windowClass = nullptr;
    DWORD style = 0;
    int x = 0, y = 0, width = 0, height = 0; // the canvas is the whole outer rectangle
    int pixelFormat = 0;                     // 0 until SetPixelFormat
    bool visible = false;
    bool minimized = false; // the page is hidden (another tab, a minimised browser)
    bool destroying = false;
    WPARAM lastActivation = MAKEWPARAM(WA_INACTIVE, 0); // the last WM_ACTIVATE sent
    LPARAM lastSize = -1;                               // the last WM_SIZE sent
};

// What a pixel-format index stands for: the buffers that WebGL can be asked for.
struct PixelFormat {
    bool alpha = false;
    bool depth = false;
    bool stencil = false;
};

struct GlContext {
    int pixelFormat = 0;
    bool madeCurrent = false; // once, at least: its default texture stands bound
};

struct WebPlatform {
    common::ClassRegistry classes;

    std::unique_ptr<Window> window; // the canvas, while a window owns it
    std::unique_ptr<GlContext> context;
    bool contextCurrent = false;

    common::MessageQueue messages;

    int cursorCount = 0;          // Windows' display counter: the cursor shows while it is >= 0
    bool displaySwitched = false; // a CDS_FULLSCREEN change is in force: the page is full screen
};

WebPlatform& platform();

HWND handleOf(Window& window);
Window* findWindow(HWND handle);
Window* findWindow(HDC handle);

// Starts taking the page's events (keys, focus, visibility, full screen) for the queue; once.
// Before a window is shown or full screen is asked for, so that nothing of theirs goes unseen.
void listenToPageEvents();

// Calls the window's class procedure at once, as Windows' SendMessage does.
LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Send WM_SIZE / WM_ACTIVATE only when what they report has changed.
void reportSize(HWND window, WPARAM kind);
void reportActivation(HWND window, bool active, bool minimized);

PixelFormat pixelFormatAt(int index); // index 1 to pixelFormatCount

// In a context made current for the first time, binds what stands for its default 2D texture.
void bindDefaultTexture();
constexpr int pixelFormatCount = 8;

} // namespace tessarine::web
