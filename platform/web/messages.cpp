// Messages, natively: the page's events become window messages, without ever blocking.
// As on Windows, state notifications are sent (the window procedure runs inside PeekMessageA:
// WM_ACTIVATE, WM_SIZE) while keys are input and come back from PeekMessageA (WM_KEYDOWN,
// WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP), after a pending WM_QUIT. The queue's order,
// TranslateMessage, DispatchMessageA and DefWindowProcA are common's (common/message_queue.h,
// common/common_windows.h). Supported: keys anywhere on the page while the window is shown, by the
// browser's key codes, which are Windows' virtual keys (letters and digits follow the layout; left
// and right modifiers are one key); Alt and F10 as system keys; the page losing the focus
// (deactivation) and being hidden (minimising); leaving full screen through the browser (its own
// Escape, which the page never sees) as an Escape press. Missing: WM_CHAR (TranslateMessage
// translates nothing), mouse messages, WM_PAINT, timers, a close button (closing the tab ends the
// page, not the run).
#include "web_platform.h"

#include <emscripten.h>

namespace tessarine::web {
namespace {

// What the page reports, packed as (kind << 16) | (flags << 8) | key code; -1 when none waits.
enum PageEvent {
    keyDown = 1,
    keyUp,
    focusGained,
    focusLost,
    pageHidden,
    pageShown,
    fullScreenLeft
};
constexpr int repeatFlag = 1;
constexpr int altFlag = 2;

// Listens once, from the first call that needs it. Keys that the page would act on (scrolling,
// leaving the canvas) are kept from it while the window is shown; the browser's own keys are not.
// clang-format off
EM_JS(void, listenToPage, (), {
    if (Module["tessarinePageEvents"])
        return;
    const events = Module["tessarinePageEvents"] = [];
    const shown = () => !Module["canvas"].hidden;
    const held = [ 8, 9, 32, 33, 34, 35, 36, 37, 38, 39, 40 ];
    const key = (kind) => (event) => {
        if (!shown() || event.keyCode <= 0 || event.keyCode > 255)
            return;
        if (held.includes(event.keyCode))
            event.preventDefault();
        const flags = (event.repeat ? 1 : 0) | (event.altKey ? 2 : 0);
        events.push((kind << 16) | (flags << 8) | event.keyCode);
    };
    window.addEventListener("keydown", key(1));
    window.addEventListener("keyup", key(2));
    window.addEventListener("focus", () => events.push(3 << 16));
    window.addEventListener("blur", () => events.push(4 << 16));
    document.addEventListener("visibilitychange",
                              () => events.push((document.hidden ? 5 : 6) << 16));
    document.addEventListener("fullscreenchange", () => {
        if (!document.fullscreenElement)
            events.push(7 << 16);
    });
});
// clang-format on

// clang-format off
EM_JS(int, takePageEvent, (), {
    const events = Module["tessarinePageEvents"];
    return events.length > 0 ? events.shift() : -1;
});
// clang-format on

// clang-format off
EM_JS(double, pageTime, (), { return performance.now(); });
// clang-format on

void postKey(Window& window, bool down, int flags, WPARAM virtualKey) {
    const common::KeyMessage message =
        common::keyMessage(virtualKey, down, (flags & repeatFlag) != 0, (flags & altFlag) != 0);
    const auto time = static_cast<DWORD>(pageTime());
    common::postInput(MSG{handleOf(window), message.code, virtualKey, message.lParam, time, {}});
}

void translatePageEvent(int event) {
    Window* window = pageWindow();
    if (window == nullptr || !window->visible) {
        return; // nothing to tell: a page without a shown window is only the page
    }
    const HWND handle = handleOf(*window);
    switch (event >> 16) {
    case keyDown:
    case keyUp:
        postKey(*window, event >> 16 == keyDown, (event >> 8) & 0xFF, event & 0xFF);
        break;
    case focusGained:
        reportActivation(handle, true);
        break;
    case focusLost:
        reportActivation(handle, false);
        break;
    case pageHidden:
    case pageShown:
        if (event >> 16 == pageHidden) { // a hidden page is a minimised window
            common::reportMinimized(handle);
        } else {
            common::reportRestored(handle, false);
        }
        break;
    case fullScreenLeft:
        if (platform().displaySwitched) {
            postKey(*window, true, 0, VK_ESCAPE);
        }
        break;
    default:
        break;
    }
}

DWORD pageTicks() {
    return static_cast<DWORD>(pageTime());
}

void translatePageEvents() {
    listenToPageEvents();
    for (int event = takePageEvent(); event >= 0; event = takePageEvent()) {
        translatePageEvent(event);
    }
}

} // namespace

void listenToPageEvents() {
    listenToPage();
}

} // namespace tessarine::web

using namespace tessarine::web;
namespace common = tessarine::common;

extern "C" {

BOOL WINAPI PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    return common::peekMessage(message, window, filterMin, filterMax, remove, translatePageEvents,
                               pageTicks);
}

} // extern "C"
