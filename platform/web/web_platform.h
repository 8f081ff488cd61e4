// The one record of the browser implementation of the Win32 subset, and the helpers its files
// share. The page has one canvas, and so the layer has at most one window: the canvas is its
// client area. Windows' own rules (classes, windows' messages, the queue) are in common/.
// Everything runs on the page's one thread; the calls that wait (a message box, a full-screen
// request, the next display frame) give the browser its turn through Asyncify.
#pragma once

#include "common/common_windows.h"
#include "common/message_queue.h"
#include "win32.h"

#include <memory>

namespace tessarine::web {

using common::reportActivation;
using common::reportSize;
using common::sendMessage;

// The common record is all a canvas needs: the page, not a frame, surrounds it.
struct Window : common::Window {};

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
    std::unique_ptr<GlContext> context;
    bool contextCurrent = false;

    int cursorCount = 0;          // Windows' display counter: the cursor shows while it is >= 0
    bool displaySwitched = false; // a CDS_FULLSCREEN change is in force: the page is full screen
};

WebPlatform& platform();

HWND handleOf(Window& window);
Window* findWindow(HWND handle);
Window* findWindow(HDC handle);
Window* pageWindow(); // the one window, while there is one

// Starts taking the page's events (keys, focus, visibility, full screen) for the queue; once.
// Before a window is shown or full screen is asked for, so that nothing of theirs goes unseen.
void listenToPageEvents();

PixelFormat pixelFormatAt(int index); // index 1 to pixelFormatCount

// In a context made current for the first time, binds what stands for its default 2D texture.
void bindDefaultTexture();
constexpr int pixelFormatCount = 8;

} // namespace tessarine::web
