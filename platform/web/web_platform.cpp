// The layer's one record and its handle look-ups.
#include "web_platform.h"

namespace tessarine::web {

WebPlatform& platform() {
    static WebPlatform state;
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

Window* pageWindow() {
    const auto& windows = common::windowList().windows;
    return windows.empty() ? nullptr : static_cast<Window*>(windows.front().get());
}

} // namespace tessarine::web
