// The one record of the SDL implementation of the Win32 subset, its window record over the
// common one, and the helpers that sdl_platform.cpp defines for every file: handle look-ups and
// text. What one concern offers the others is in that concern's header (sdl_windows.h,
// video_start.h, ...); Windows' own rules (classes, windows' messages, the queue) are in common/.
// Everything runs on the program's one thread; nothing here is locked.
#pragma once

#include "common/common_windows.h"
#include "common/message_queue.h"
#include "win32.h"

#include <SDL.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

namespace tessarine::sdl {

using common::reportActivation;
using common::reportSize;
using common::sendAndFind;
using common::sendMessage;
using common::WindowClass;

// The common record with what SDL needs of it.
struct Window : common::Window {
    std::string title; // UTF-8
    SDL_Window* native = nullptr;
    bool framePending = false;  // shown under a window manager that has not framed it yet
    bool coversDisplay = false; // a WS_POPUP window over a switched display mode
};

struct GlContext {
    SDL_GLContext context = nullptr;
    int pixelFormat = 0;
};

enum class VideoStatus { untried, ready, absent };

struct DisplayModeState {
    bool switched = false;        // a CDS_FULLSCREEN change is in force
    SDL_DisplayMode mode{};       // the mode switched to
    SDL_Window* holder = nullptr; // keeps the mode until a covering window is shown
    int guardianChannel = -1;     // to the mode guardian while one holds the desktop mode
};

struct SdlPlatform {
    VideoStatus video = VideoStatus::untried;
    std::string absentReason; // why no display could be used, for the user

    std::vector<std::unique_ptr<GlContext>> contexts;
    GlContext* currentContext = nullptr;
    Window* currentWindow = nullptr;

    // Read by the SIGINT / SIGTERM handler (quit_signals.h), which writes quitSignalled.
    volatile std::sig_atomic_t windowsOpen = 0;
    volatile std::sig_atomic_t boxesOpen = 0;
    volatile std::sig_atomic_t quitSignalled = 0;

    int cursorCount = 0; // Windows' display counter: the cursor shows while it is >= 0
    DisplayModeState display;

    std::string boxReasonGiven; // why boxes cannot be shown, once printed (message_boxes.cpp)
};

SdlPlatform& platform();

HWND handleOf(Window& window);
Window* findWindow(HWND handle);
Window* findWindow(HDC handle);
Window* findNativeWindow(Uint32 windowId);
Window* focusWindow(); // the window with the keyboard focus, if one of ours has it

// A reason the layer gives the user, with SDL's own words on its last failure when it has any.
std::string withSdlError(const std::string& reason);

// The "A" functions take text in Windows' ANSI code page; SDL takes UTF-8.
std::string ansiToUtf8(LPCSTR text);

} // namespace tessarine::sdl
