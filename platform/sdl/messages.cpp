// Messages, natively: SDL's events become window messages, without ever blocking.
// As on Windows, state notifications are sent (the window procedure runs inside PeekMessageA:
// WM_ACTIVATE, WM_SIZE, WM_CLOSE) while keys are input and come back from PeekMessageA
// (WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP), after a pending WM_QUIT. The queue's order,
// TranslateMessage, DispatchMessageA and DefWindowProcA are common's (common/message_queue.h,
// common/common_windows.h); what DefWindowProcA asks of a window is windows.cpp's.
// Supported: the close button and SIGINT / SIGTERM (while a window is open and no box is,
// quit_signals.h) as WM_CLOSE; minimise, restore, maximise, resizing and focus; Alt and F10 keys
// as system keys. Missing: WM_CHAR (TranslateMessage translates nothing), mouse messages,
// WM_PAINT, timers.
#include "display_modes.h"
#include "key_table.h"
#include "sdl_platform.h"
#include "sdl_windows.h"

#include <vector>

namespace tessarine::sdl {
namespace {

constexpr int eventsPerCall = 64;

MSG messageAt(Uint32 timestamp, HWND window, UINT code, WPARAM wParam, LPARAM lParam) {
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return MSG{window, code, wParam, lParam, timestamp, POINT{x, y}};
}

void translateKey(const SDL_KeyboardEvent& key) {
    Window* window = key.windowID != 0 ? findNativeWindow(key.windowID) : focusWindow();
    const WORD virtualKey = virtualKeyFor(key.keysym.sym);
    if (window == nullptr || virtualKey == 0) {
        return;
    }
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0 && (key.keysym.mod & KMOD_CTRL) == 0;
    const common::KeyMessage message =
        common::keyMessage(virtualKey, key.type == SDL_KEYDOWN, key.repeat != 0, alt);
    common::postInput(
        messageAt(key.timestamp, handleOf(*window), message.code, virtualKey, message.lParam));
}

void translateWindowEvent(const SDL_WindowEvent& event) {
    Window* window = findNativeWindow(event.windowID);
    if (window == nullptr) {
        return;
    }
    const HWND handle = handleOf(*window);
    const SDL_Point size{event.data1, event.data2};
    fitLateFrame(handle);
    if ((window = findWindow(handle)) == nullptr) { // its WM_SIZE may have destroyed it
        return;
    }
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        sendMessage(handle, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        common::reportMinimized(handle);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        common::reportRestored(handle, event.event == SDL_WINDOWEVENT_MAXIMIZED);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (!window->minimized) {
            reportSize(handle, window->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, size.x, size.y);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        reportActivation(handle, true);
        if (common::windowList().focus == nullptr && findWindow(handle) != nullptr) {
            common::windowList().focus = findWindow(handle); // the X server's keys come to it
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        reportActivation(handle, false);
        break;
    default:
        break;
    }
}

// A quit request (SIGINT, SIGTERM, the session ending): every window is asked to close.
void translateQuit() {
    std::vector<HWND> windows;
    for (const std::unique_ptr<common::Window>& window : common::windowList().windows) {
        windows.push_back(common::handleOf(*window));
    }
    if (windows.empty()) {
        common::postQuit(0);
    }
    for (const HWND window : windows) {
        sendMessage(window, WM_CLOSE, 0, 0);
    }
}

void takeQuitSignal() {
    SdlPlatform& state = platform();
    if (state.quitSignalled != 0) {
        state.quitSignalled = 0;
        translateQuit();
    }
}

void translateEvent(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
        translateKey(event.key);
    } else if (event.type == SDL_WINDOWEVENT) {
        translateWindowEvent(event.window);
    } else if (event.type == SDL_QUIT) {
        translateQuit();
    }
}

// Only what has arrived when the call starts, and no more than a batch of it: what comes while
// it is translated (a window procedure's answer to an event may bring the next one) waits for the
// next call. A storm of events then still leaves the loop its frames, and a quit signal is taken
// between any two events rather than after the storm.
void translatePendingEvents() {
    takeQuitSignal();
    SDL_PumpEvents();
    SDL_Event events[eventsPerCall];
    const int count =
        SDL_PeepEvents(events, eventsPerCall, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (int i = 0; i < count; ++i) {
        translateEvent(events[i]);
        takeQuitSignal();
    }
}

// PeekMessageA's pump: the mode switch's guard first, then the events, once SDL runs at all.
void pumpEvents() {
    if (platform().video == VideoStatus::ready) {
        guardSwitchedMode();
        translatePendingEvents();
    }
}

DWORD ticks() {
    return SDL_GetTicks();
}

} // namespace
} // namespace tessarine::sdl

using namespace tessarine::sdl;
namespace common = tessarine::common;

extern "C" {

BOOL WINAPI PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    return common::peekMessage(message, window, filterMin, filterMax, remove, pumpEvents, ticks);
}

} // extern "C"
