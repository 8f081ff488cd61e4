// The outside in the browser: key events dispatched on the page as the browser dispatches a
// person's, and a turn for the browser while time passes.
#include "outside.h"

#include <emscripten.h>

namespace tessarine::contract {
namespace {

// clang-format off
EM_JS(void, dispatchKey, (int keyCode, int down), {
    const type = down ? "keydown" : "keyup";
    window.dispatchEvent(new KeyboardEvent(type, { keyCode: keyCode, which: keyCode, key: "F2",
                                                   code: "F2", bubbles: true }));
});
// clang-format on

} // namespace

const char* implementation() {
    return "web";
}

void pressKey(WORD virtualKey, bool down) {
    dispatchKey(virtualKey, down ? 1 : 0);
}

void pause(int milliseconds) {
    emscripten_sleep(static_cast<unsigned>(milliseconds));
}

} // namespace tessarine::contract
