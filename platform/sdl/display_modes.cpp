// Display modes and the cursor.
// ChangeDisplaySettingsA(mode, CDS_FULLSCREEN) makes the switch at once, as Windows does: it finds
// the size among the display's modes, shows a black fullscreen "holder" window at that mode and
// answers DISP_CHANGE_SUCCESSFUL only when SDL reports the display in that mode. A WS_POPUP window
// that then covers the display takes the mode over when it is first shown. With no record the
// desktop mode comes back. X11 and Wayland cannot change the depth of a running display, so the
// size is matched at the display's own depth when the bits asked for are not offered. Wayland
// cannot change the output's mode at all: there the mode is SDL's emulated one, a full-screen
// window of that size that the compositor scales over the whole output. A mode guardian
// (mode_guardian.h) gives the desktop mode back if the program ends while switched, and every
// copy of the program gives the display back to the one desktop mode recorded for the screen
// (desktop_record.h), as Windows returns to the mode in its settings whoever switched meanwhile.
// Missing: CDS_TEST, CDS_UPDATEREGISTRY (nothing is ever stored), more than the first display.
#include "display_modes.h"

#include "mode_guardian.h"
#include "sdl_platform.h"
#include "video_start.h"
#include "wayland_display.h"

#include <optional>

namespace tessarine::sdl {
namespace {

bool sameSize(const SDL_DisplayMode& a, const SDL_DisplayMode& b) {
    return a.w == b.w && a.h == b.h;
}

// SDL lists the modes largest first and, for one size, the fastest refresh first.
std::optional<SDL_DisplayMode> findMode(const DEVMODEA& request) {
    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) {
        return std::nullopt;
    }
    const int width = (request.dmFields & DM_PELSWIDTH) != 0 ? int(request.dmPelsWidth) : desktop.w;
    const int height =
        (request.dmFields & DM_PELSHEIGHT) != 0 ? int(request.dmPelsHeight) : desktop.h;
    const bool anyRefresh = (request.dmFields & DM_DISPLAYFREQUENCY) == 0;
    std::optional<SDL_DisplayMode> sizeOnly;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) != 0 || mode.w != width || mode.h != height ||
            (!anyRefresh && mode.refresh_rate != int(request.dmDisplayFrequency))) {
            continue;
        }
        if ((request.dmFields & DM_BITSPERPEL) == 0 ||
            int(SDL_BITSPERPIXEL(mode.format)) == int(request.dmBitsPerPel)) {
            return mode;
        }
        sizeOnly = sizeOnly.value_or(mode);
    }
    return sizeOnly;
}

void paintBlack(SDL_Window* window) {
    if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_UpdateWindowSurface(window);
    }
}

// True when the display is in `mode` with a fullscreen window of ours holding it.
bool holdMode(const SDL_DisplayMode& mode) {
    SdlPlatform& state = platform();
    SDL_Window* holder =
        SDL_CreateWindow("", 0, 0, mode.w, mode.h, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    if (holder == nullptr) {
        return false;
    }
    SDL_SetWindowDisplayMode(holder, &mode);
    SDL_ShowWindow(holder);
    SDL_DisplayMode now{};
    if (SDL_SetWindowFullscreen(holder, SDL_WINDOW_FULLSCREEN) != 0 ||
        SDL_GetCurrentDisplayMode(0, &now) != 0 ||
        !(sameSize(now, mode) || showsEmulatedMode(holder, mode))) {
        SDL_DestroyWindow(holder);
        return false;
    }
    paintBlack(holder);
    SDL_ShowCursor(state.cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    state.display.holder = holder;
    return true;
}

LONG switchTo(const DEVMODEA& request) {
    SdlPlatform& state = platform();
    const std::optional<SDL_DisplayMode> mode = findMode(request);
    if (!mode) {
        return DISP_CHANGE_BADMODE;
    }
    if (state.display.switched && sameSize(state.display.mode, *mode)) {
        return DISP_CHANGE_SUCCESSFUL;
    }
    if (state.display.switched) { // one switch at a time
        return DISP_CHANGE_FAILED;
    }
    // No switch that only the program's own orderly end would undo.
    if (!startModeGuardian()) {
        return DISP_CHANGE_FAILED;
    }
    if (!holdMode(*mode)) {
        dismissModeGuardian(false);
        return DISP_CHANGE_FAILED;
    }
    state.display.switched = true;
    state.display.mode = *mode;
    return DISP_CHANGE_SUCCESSFUL;
}

LONG restoreDesktopMode() {
    SdlPlatform& state = platform();
    releaseModeHolder();
    for (const std::unique_ptr<common::Window>& entry : common::windowList().windows) {
        auto* window = static_cast<Window*>(entry.get());
        if (window->coversDisplay) { // it stays, as a borderless window on the desktop
            SDL_SetWindowFullscreen(window->native, 0);
            window->coversDisplay = false;
        }
    }
    state.display.switched = false;
    dismissModeGuardian(true);
    return DISP_CHANGE_SUCCESSFUL;
}

} // namespace

void releaseModeHolder() {
    DisplayModeState& display = platform().display;
    if (display.holder != nullptr) {
        SDL_DestroyWindow(display.holder);
        display.holder = nullptr;
    }
}

void guardSwitchedMode() {
    if (platform().display.switched && !keepModeGuardian()) {
        restoreDesktopMode();
    }
}

} // namespace tessarine::sdl

using namespace tessarine::sdl;

extern "C" {

LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    if (mode == nullptr) {
        return restoreDesktopMode();
    }
    if (flags != CDS_FULLSCREEN && flags != 0) {
        return DISP_CHANGE_BADFLAGS;
    }
    if (mode->dmSize < offsetof(DEVMODEA, dmICMMethod)) { // older than any record with the sizes
        return DISP_CHANGE_BADPARAM;
    }
    return videoReady() ? switchTo(*mode) : DISP_CHANGE_FAILED;
}

// SDL's own call only answers whether the cursor shows; Windows keeps a counter.
int WINAPI ShowCursor(BOOL show) {
    SdlPlatform& state = platform();
    state.cursorCount += show != FALSE ? 1 : -1;
    if (state.video == VideoStatus::ready) {
        SDL_ShowCursor(state.cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }
    return state.cursorCount;
}

} // extern "C"
