// The layer's one record, its handle look-ups, and the text it hands SDL.
#include "sdl_platform.h"

namespace tessarine::sdl {

SdlPlatform& platform() {
    static SdlPlatform state;
    return state;
}

HWND handleOf(Window& window) {
    return common::handleOf(window);
}

// Every window in the common list is one of this layer's.
Window* findWindow(HWND handle) {
    return static_cast<Window*>(common::findWindow(handle));
}

Window* findWindow(HDC handle) {
    return static_cast<Window*>(common::findWindow(handle));
}

Window* findNativeWindow(Uint32 windowId) {
    for (const std::unique_ptr<common::Window>& entry : common::windowList().windows) {
        auto* window = static_cast<Window*>(entry.get());
        if (window->native != nullptr && SDL_GetWindowID(window->native) == windowId) {
            return window;
        }
    }
    return nullptr;
}

Window* focusWindow() {
    return static_cast<Window*>(common::windowList().focus);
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
