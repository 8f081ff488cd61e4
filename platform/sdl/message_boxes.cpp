// MessageBoxA through SDL's message box, which needs no window of ours.
// Supported: MB_OK, MB_OKCANCEL and MB_YESNO, with Return on the first button and Escape (or
// closing the box) on the last; the stop, exclamation, question and information icons (SDL has
// no question icon and shows the information one). When no box can be shown the result is 0,
// and the caption and the text go to stderr with the reason, so that nothing is lost.
// Colours: a system dialog's greys, also on 16-bit X screens. On Wayland SDL has zenity show the
// box, with the error, warning and information icons and the theme's colours. A box ends with
// the program, whatever ends it (child_processes.h, quit_signals.h).
// Missing: the other button sets, default-button and modality flags, an owner's placement.
#include "message_box_layout.h"
#include "quit_signals.h"
#include "sdl_platform.h"
#include "video_start.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <new>

namespace tessarine::sdl {
namespace {

constexpr Uint32 returnKey = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
constexpr Uint32 escapeKey = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;

constexpr std::array okButtons{SDL_MessageBoxButtonData{returnKey | escapeKey, IDOK, "OK"}};
constexpr std::array okCancelButtons{SDL_MessageBoxButtonData{returnKey, IDOK, "OK"},
                                     SDL_MessageBoxButtonData{escapeKey, IDCANCEL, "Cancel"}};
constexpr std::array yesNoButtons{SDL_MessageBoxButtonData{returnKey, IDYES, "Yes"},
                                  SDL_MessageBoxButtonData{escapeKey, IDNO, "No"}};

// A system dialog's quiet greys (background, text, button border, button, pressed button) in
// place of SDL's own saturated teal and green.
constexpr SDL_MessageBoxColorScheme dialogColours{{
    {240, 240, 240},
    {0, 0, 0},
    {160, 160, 160},
    {225, 225, 225},
    {204, 228, 247},
}};

// SDL's X11 box hands each colour to X as a pixel value laid out for a 24-bit screen; on a 16-bit
// screen (the program's own depth) that value must hold the colour packed as R5G6B5 instead.
SDL_MessageBoxColorScheme coloursForScreen() {
    SDL_DisplayMode desktop{};
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool packed = driver != nullptr && SDL_strcmp(driver, "x11") == 0 &&
                        SDL_GetDesktopDisplayMode(0, &desktop) == 0 &&
                        SDL_BITSPERPIXEL(desktop.format) == 16;
    SDL_MessageBoxColorScheme scheme = dialogColours;
    if (packed) {
        for (SDL_MessageBoxColor& colour : scheme.colors) {
            const unsigned pixel =
                ((colour.r >> 3u) << 11u) | ((colour.g >> 2u) << 5u) | (colour.b >> 3u);
            colour = {0, static_cast<Uint8>(pixel >> 8u), static_cast<Uint8>(pixel & 0xFFu)};
        }
    }
    return scheme;
}

struct ButtonRow {
    UINT type;
    std::span<const SDL_MessageBoxButtonData> buttons;
};
constexpr std::array buttonRows{ButtonRow{MB_OK, okButtons},
                                ButtonRow{MB_OKCANCEL, okCancelButtons},
                                ButtonRow{MB_YESNO, yesNoButtons}};

struct IconRow {
    UINT icon;
    Uint32 flags;
};
constexpr std::array iconRows{IconRow{MB_ICONSTOP, SDL_MESSAGEBOX_ERROR},
                              IconRow{MB_ICONEXCLAMATION, SDL_MESSAGEBOX_WARNING},
                              IconRow{MB_ICONQUESTION, SDL_MESSAGEBOX_INFORMATION},
                              IconRow{MB_ICONINFORMATION, SDL_MESSAGEBOX_INFORMATION}};

// The reason once (it is the same for every box of a run without a display), then the caption
// and each line of the text under it, so a multi-line text stays readable. Nothing here needs
// memory: it is also how a box is told when there is none left.
void printToStderr(const char* caption, const char* text, const char* why) noexcept {
    bool given = false;
    try { // the layer's record may be what could not be made; the reason is then said each time
        std::string& reasonGiven = platform().boxReasonGiven;
        given = reasonGiven == why;
        reasonGiven = why;
    } catch (const std::bad_alloc&) {
    }
    if (!given) {
        std::fprintf(stderr, "message boxes cannot be shown: %s\n", why);
    }
    std::fprintf(stderr, "[%s]\n", caption);
    for (const char* line = text;; ++line) {
        const char* end = std::strchr(line, '\n');
        const int length = end != nullptr ? static_cast<int>(end - line) : int(std::strlen(line));
        std::fprintf(stderr, "    %.*s\n", length, line);
        if (end == nullptr) {
            break;
        }
        line = end;
    }
}

// SDL answers -1 when the box was closed without a button: that is the Escape button.
int resultOf(int pressed, const MessageBoxLayout& layout) {
    return pressed >= 0 ? pressed : layout.buttons.back().buttonid;
}

int showMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    const std::string utf8Text = ansiToUtf8(text);
    const std::string utf8Caption = ansiToUtf8(caption);
    const MessageBoxLayout layout = messageBoxLayout(type);
    if (layout.buttons.empty()) {
        printToStderr(utf8Caption.c_str(), utf8Text.c_str(), "this kind of box is not offered");
        return 0;
    }
    if (!videoReady()) {
        printToStderr(utf8Caption.c_str(), utf8Text.c_str(), platform().absentReason.c_str());
        return 0;
    }
    const Window* parent = findWindow(owner);
    const SDL_MessageBoxColorScheme colours = coloursForScreen();
    // Buttons go left to right without asking; SDL's Wayland box (zenity) picks its icon from the
    // whole flags word, so a button-order flag there would turn every icon into information.
    const SDL_MessageBoxData box{
        layout.iconFlags, parent != nullptr ? parent->native : nullptr, utf8Caption.c_str(),
        utf8Text.c_str(), static_cast<int>(layout.buttons.size()),      layout.buttons.data(),
        &colours};
    int pressed = -1;
    const OpenBox open; // a signal now ends the program, and the box with it
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        const std::string why = withSdlError("SDL could not show the box");
        printToStderr(utf8Caption.c_str(), utf8Text.c_str(), why.c_str());
        return 0;
    }
    return resultOf(pressed, layout);
}

} // namespace

MessageBoxLayout messageBoxLayout(UINT type) {
    MessageBoxLayout layout{{}, 0};
    for (const ButtonRow& row : buttonRows) {
        if (row.type == (type & MB_TYPEMASK)) {
            layout.buttons = row.buttons;
        }
    }
    for (const IconRow& row : iconRows) {
        if (row.icon == (type & MB_ICONMASK)) {
            layout.iconFlags = row.flags;
        }
    }
    return layout;
}

} // namespace tessarine::sdl

using namespace tessarine::sdl;

extern "C" {

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    const char* const ansiText = text != nullptr ? text : "";
    const char* const ansiCaption = caption != nullptr ? caption : "Error";
    try {
        return showMessageBox(owner, ansiText, ansiCaption, type);
    } catch (const std::bad_alloc&) {
        // No memory for the box, for SDL or for the text in UTF-8: the text as it stands (the
        // program's own is ASCII), as when no box can be shown, and 0 as when a box fails.
        printToStderr(ansiCaption, ansiText, "out of memory");
        return 0;
    }
}

} // extern "C"
