// Posting from outside on the implementations built on platform/common/: straight into the
// thread's queue, as PostMessageA would (the program itself posts nothing, so win32.h has none).
#include "outside.h"

#include "common/message_queue.h"

namespace tessarine::contract {

void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    common::postMessage(MSG{window, message, wParam, lParam, 0, {}});
}

} // namespace tessarine::contract
