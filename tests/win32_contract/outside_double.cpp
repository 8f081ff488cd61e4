// The outside on the test double: its script's input, as the user's keys arrive, for the window
// made last.
#include "outside.h"

#include "common/message_queue.h"
#include "win32_double.h"

namespace tessarine::contract {

const char* implementation() {
    return "double";
}

void pressKey(WORD virtualKey, bool down) {
    const common::KeyMessage key = common::keyMessage(virtualKey, down, false, false);
    testdouble::postInput(key.code, virtualKey, key.lParam);
}

void pause(int) {} // nothing arrives by itself

void answerNextBox(const char*, int button) {
    testdouble::answerMessageBoxes({button});
}

bool answered() {
    return true; // the script answers before the box is asked
}

} // namespace tessarine::contract
