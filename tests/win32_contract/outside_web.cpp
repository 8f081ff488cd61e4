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

// A click on the button once the page's dialog of that caption is up.
// clang-format off
EM_JS(void, clickWhenShown, (const char* caption, int button), {
    const wanted = UTF8ToString(caption);
    Module["contractBoxAnswered"] = 0;
    const poll = () => {
        for (const box of document.querySelectorAll(".message-box")) {
            if (box.querySelector(".message-caption").textContent === wanted) {
                box.querySelector(`button[data-answer="${button}"]`).click();
                Module["contractBoxAnswered"] = 1;
                return;
            }
        }
        setTimeout(poll, 20);
    };
    setTimeout(poll, 20);
});
// clang-format on

// clang-format off
EM_JS(int, boxWasAnswered, (), { return Module["contractBoxAnswered"] || 0; });
// clang-format on

} // namespace

void answerNextBox(const char* caption, int button) {
    clickWhenShown(caption, button);
}

bool answered() {
    return boxWasAnswered() != 0;
}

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
