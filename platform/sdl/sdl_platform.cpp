// The layer's one record, SDL's lazy start, handle look-ups and the messages every file sends.
// SDL starts with whichever call comes first. Where no display can be reached the layer says so
// (no window, no box) rather than let SDL pretend with its offscreen or dummy driver, also when
// SDL_VIDEODRIVER asks for one of them.
#include "sdl_platform.h"

#include "child_processes.h"
#include "quit_signals.h"
#include "wayland_display.h"

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace tessarine::sdl {
namespace {

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// The drivers that can reach a display from here, in SDL's own order of preference: X11 before
// Wayland, so with both DISPLAY and WAYLAND_DISPLAY set the program is an X client (under
// Xwayland too), where the pixel format is the nearest one and the display mode really changes.
// Trying only these keeps SDL from settling silently on its offscreen driver, and keeps
// libwayland from complaining on stderr where there is no Wayland at all.
std::vector<const char*> reachableDrivers() {
    std::vector<const char*> drivers;
    if (isSet("DISPLAY")) {
        drivers.push_back("x11");
    }
    if (isSet("WAYLAND_DISPLAY") || isSet("XDG_RUNTIME_DIR")) {
        drivers.push_back("wayland");
    }
    if (access("/dev/dri", F_OK) == 0) {
        drivers.push_back("kmsdrm");
    }
    return drivers;
}

// Drivers that start without any screen: a program on one would run where nobody sees it, and
// its boxes would fail silently. They count as no display.
bool showsNothing(const char* driver) {
    for (const char* invisible : {"dummy", "offscreen", "evdev"}) {
        if (driver != nullptr && SDL_strcmp(driver, invisible) == 0) {
            return true;
        }
    }
    return false;
}

// SDL's Wayland driver is started only where a compositor with a seat answers (see
// wayland_display.cpp); where none answers SDL would fail anyway, and say nothing more useful.
bool waylandCanStart(SdlPlatform& state, bool& seatless) {
    std::string whyNot;
    const CompositorSeat seat = probeCompositorSeat(whyNot);
    seatless = seatless || seat == CompositorSeat::absent;
    if (seat == CompositorSeat::absent && state.absentReason.empty()) {
        state.absentReason = whyNot;
    }
    return seat == CompositorSeat::offered;
}

// The first failure says most: it is the driver the user's environment points at.
bool startDriver(SdlPlatform& state, const char* driver, bool& seatless) {
    const char* named = driver != nullptr ? driver : std::getenv("SDL_VIDEODRIVER");
    if (std::string(named) == "wayland" && !waylandCanStart(state, seatless)) {
        return false;
    }
    if (driver != nullptr) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        return true;
    }
    if (state.absentReason.empty()) {
        state.absentReason = withSdlError(driver != nullptr && std::string(driver) == "x11"
                                              ? std::string("the X display ") +
                                                    std::getenv("DISPLAY") + " cannot be opened"
                                              : std::string("no display could be opened"));
    }
    return false;
}

bool startVideo(SdlPlatform& state) {
    // Closing a window becomes WM_CLOSE. The signals are the layer's own (quit_signals.h).
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A window surface (the black holder of a full-screen mode) would otherwise be drawn through
    // an OpenGL context of SDL's own, and destroying it leaves no context current: the program's
    // included, so a full-screen run would draw nothing.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Windows leaves a full-screen window that loses the focus as it is. SDL would minimise it and
    // give its mode away; under a window manager two copies in full screen then took the focus
    // and the mode from each other without end, and SDL's event pump, answering each change,
    // never came back to the program.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    setenv("SDL_VIDEO_X11_WMCLASS", "Tessarine", 0); // the name taskbars show; the user's own wins
    bool started = false;
    bool seatless = false;          // a compositor answered, but SDL could not be let near it
    if (isSet("SDL_VIDEODRIVER")) { // the user's choice, if it can show anything
        started = startDriver(state, nullptr, seatless);
    } else {
        for (const char* driver : reachableDrivers()) {
            if ((started = startDriver(state, driver, seatless))) {
                break;
            }
        }
    }
    if (!started && !seatless && !isSet("SDL_VIDEODRIVER") && !isSet("DISPLAY") &&
        !isSet("WAYLAND_DISPLAY")) {
        state.absentReason = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    }
    if (started && showsNothing(SDL_GetCurrentVideoDriver())) {
        state.absentReason = std::string("SDL's video driver \"") + SDL_GetCurrentVideoDriver() +
                             "\" shows nothing on any screen";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        started = false;
    }
    if (started) {
        SDL_StopTextInput(); // keys arrive as key events; no input method is wanted
        catchQuitSignals();
        watchForkedChildren();
    }
    return started;
}

} // namespace

SdlPlatform& platform() {
    static SdlPlatform state;
    return state;
}

bool videoReady() {
    SdlPlatform& state = platform();
    if (state.video == VideoStatus::untried) {
        state.video = startVideo(state) ? VideoStatus::ready : VideoStatus::absent;
    }
    return state.video == VideoStatus::ready;
}

HWND handleOf(Window& window) {
    return reinterpret_cast<HWND>(&window);
}

Window* findWindow(HWND handle) {
    for (const std::unique_ptr<Window>& window : platform().windows) {
        if (handleOf(*window) == handle) {
            return window.get();
        }
    }
    return nullptr;
}

Window* findWindow(HDC handle) {
    for (const std::unique_ptr<Window>& window : platform().windows) {
        if (reinterpret_cast<HDC>(&window->deviceContext) == handle) {
            return window.get();
        }
    }
    return nullptr;
}

Window* findNativeWindow(Uint32 windowId) {
    for (const std::unique_ptr<Window>& window : platform().windows) {
        if (window->native != nullptr && SDL_GetWindowID(window->native) == windowId) {
            return window.get();
        }
    }
    return nullptr;
}

Window* sendAndFind(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    sendMessage(handle, message, wParam, lParam);
    return findWindow(handle);
}

LRESULT sendMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    const Window* window = findWindow(handle);
    if (window == nullptr || window->windowClass->procedure == nullptr) {
        return 0;
    }
    return window->windowClass->procedure(handle, message, wParam, lParam);
}

void reportSize(HWND handle, WPARAM kind, const SDL_Point* clientSize) {
    Window* window = findWindow(handle);
    if (window == nullptr) {
        return;
    }
    LPARAM size = 0; // a minimized window has no client area
    if (kind != SIZE_MINIMIZED) {
        SDL_Point now{0, 0};
        if (clientSize == nullptr) {
            SDL_GetWindowSize(window->native, &now.x, &now.y);
        }
        const SDL_Point& client = clientSize != nullptr ? *clientSize : now;
        size = MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y));
    }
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
}

std::string withSdlError(const std::string& reason) {
    const char* error = SDL_GetError();
    return error != nullptr && *error != '\0' ? reason + ": " + error : reason;
}

std::string ansiToUtf8(LPCSTR text) {
    std::string utf8;
    for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte < 0x80) {
            utf8 += static_cast<char>(byte);
        } else { // read as Latin-1, the code page's printable upper half
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

} // namespace tessarine::sdl
