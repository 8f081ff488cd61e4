// The X screen's desktop configuration, kept once per screen on its root window while any copy
// of the program has the display switched, as Windows keeps the mode in its settings: the first
// copy to switch records it, later copies take that record instead of the mode the first copy
// switched to, and every copy gives the display back to it. Each copy's mode guardian holds the
// record through a window of its own, so a holder that died (kill -9) is told from a live one:
// the server destroys its window. The last holder to let go clears the record.
// Supported: every CRTC's mode, position, rotation and outputs, and the screen size (XRandR).
// Missing: a second X screen; copies on other X servers share nothing, as they share no screen.
#pragma once

#include <X11/extensions/Xrandr.h>
#include <X11/Xlib.h>

#include <vector>

namespace tessarine::sdl {

struct CrtcSetting {
    RRCrtc crtc;
    RRMode mode;
    int x, y;
    Rotation rotation;
    std::vector<RROutput> outputs;
    bool operator==(const CrtcSetting&) const = default;
};

struct ScreenSetting {
    int width, height, widthMm, heightMm;
    std::vector<CrtcSetting> crtcs;
};

// The desktop configuration to give back, and a new holder window for it. The record is taken
// when a live holder has it, or when `adopt` (a guardian replacing one that died, whose record
// no one else holds) finds one; otherwise the screen's configuration now becomes the record.
ScreenSetting joinDesktopRecord(Display* display, bool adopt, ::Window& holder);

// With `restore`, puts the recorded configuration back unless the screen is in it already; then
// lets go of the record through `holder` (destroyed). The last live holder clears it.
void leaveDesktopRecord(Display* display, const ScreenSetting& setting, ::Window holder,
                        bool restore);

} // namespace tessarine::sdl
