// The message queue: SDL's events become window messages, without ever blocking.
// As on Windows, state notifications are sent (the window procedure runs inside PeekMessageA:
// WM_ACTIVATE, WM_SIZE, WM_CLOSE) while input is posted and comes back from PeekMessageA
// (WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP), after a pending WM_QUIT.
// Supported (the queue's own bookkeeping is common/message_queue.h): the close button and
// SIGINT / SIGTERM (while a window is open and no box is, quit_signals.h) as WM_CLOSE;
// minimise, restore, maximise, resizing and focus; Alt and F10 keys as system keys;
// DefWindowProcA's close, minimise, maximise and restore commands and Alt+F4.
// Missing: WM_CHAR (TranslateMessage translates nothing), mouse messages, WM_PAINT, timers.
#include "display_modes.h"
#include "key_table.h"
#include "native_windows.h"
#include "sdl_platform.h"

#include <vector>

namespace tessarine::sdl {
namespace {

using common::altContextBit;

constexpr int eventsPerCall = 64;

MSG messageAt(Uint32 timestamp, HWND window, UINT code, WPARAM wParam, LPARAM lParam) {
    int x = 0;
    int y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    return MSG{window, code, wParam, lParam, timestamp, POINT{x, y}};
}

void translateKey(const SDL_KeyboardEvent& key) {
    SdlPlatform& state = platform();
    Window* window = key.windowID != 0 ? findNativeWindow(key.windowID) : state.focus;
    const WORD virtualKey = virtualKeyFor(key.keysym.sym);
    if (window == nullptr || virtualKey == 0) {
        return;
    }
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0 && (key.keysym.mod & KMOD_CTRL) == 0;
    const common::KeyMessage message =
        common::keyMessage(virtualKey, key.type == SDL_KEYDOWN, key.repeat != 0, alt);
    state.messages.posted.push_back(
        messageAt(key.timestamp, handleOf(*window), message.code, virtualKey, message.lParam));
}

void leaveMinimized(HWND handle) {
    Window* window = findWindow(handle);
    if (window != nullptr && window->minimized) {
        window->minimized = false;
        reportActivation(handle, true); // a window comes back from the taskbar active
    }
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
        window->minimized = true;
        reportSize(handle, SIZE_MINIMIZED);
        reportActivation(handle, false);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        window->maximized = event.event == SDL_WINDOWEVENT_MAXIMIZED;
        leaveMinimized(handle);
        reportSize(handle,
                   event.event == SDL_WINDOWEVENT_MAXIMIZED ? SIZE_MAXIMIZED : SIZE_RESTORED);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (!window->minimized) {
            reportSize(handle, window->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, &size);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        platform().focus = window;
        reportActivation(handle, true);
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
    for (const std::unique_ptr<Window>& window : platform().windows) {
        windows.push_back(handleOf(*window));
    }
    if (windows.empty()) {
        PostQuitMessage(0);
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

DWORD ticks() {
    return SDL_GetTicks();
}

bool takeMessage(MSG& message, HWND filter, UINT first, UINT last, bool remove) {
    return common::takeMessage(platform().messages, message, filter, first, last, remove, ticks);
}

} // namespace
} // namespace tessarine::sdl

using namespace tessarine::sdl;
namespace common = tessarine::common;

extern "C" {

BOOL WINAPI PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    if (message == nullptr) {
        return FALSE;
    }
    const bool removing = (remove & PM_REMOVE) != 0;
    if (takeMessage(*message, window, filterMin, filterMax, removing)) {
        return TRUE;
    }
    if (platform().video == VideoStatus::ready) {
        guardSwitchedMode();
        translatePendingEvents();
    }
    return takeMessage(*message, window, filterMin, filterMax, removing) ? TRUE : FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG* message) {
    if (message == nullptr || message->hwnd == nullptr) {
        return 0;
    }
    return sendMessage(message->hwnd, message->message, message->wParam, message->lParam);
}

void WINAPI PostQuitMessage(int exitCode) {
    common::postQuit(platform().messages, exitCode);
}

LRESULT WINAPI DefWindowProcA(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_NCCREATE:
        return TRUE;
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F1 + 3 && (lParam & altContextBit) != 0) { // Alt+F4
            sendMessage(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) { // the low four bits are Windows' own
        case SC_CLOSE:
            sendMessage(handle, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(handle, SW_MINIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(handle, SW_RESTORE);
            break;
        case SC_MAXIMIZE:
            if (const Window* window = findWindow(handle)) {
                SDL_MaximizeWindow(window->native);
            }
            break;
        default: // SC_SCREENSAVE, SC_MONITORPOWER: SDL keeps the screen saver off meanwhile
            break;
        }
        return 0;
    default:
        return 0;
    }
}

} // extern "C"
