// SDL's start: its video driver, chosen on first use, with the quit signals and the watch on
// child processes that come with it. Where no display can be reached the layer says so (no
// window, no box) rather than let SDL pretend with its offscreen or dummy driver, also when
// SDL_VIDEODRIVER asks for one of them.
#include "video_start.h"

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

bool videoReady() {
    SdlPlatform& state = platform();
    if (state.video == VideoStatus::untried) {
        state.video = startVideo(state) ? VideoStatus::ready : VideoStatus::absent;
    }
    return state.video == VideoStatus::ready;
}

} // namespace tessarine::sdl
