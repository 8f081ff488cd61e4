// The outside on the SDL layer under X11: keys through XTest (xdotool's), to the window with the
// X server's focus, as a person's would come.
#include "outside.h"

#include <chrono>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace tessarine::contract {
namespace {

// The rows press function keys only: they make no character anywhere.
std::string keyName(WORD virtualKey) {
    return "F" + std::to_string(virtualKey - 0x70 + 1);
}

} // namespace

const char* implementation() {
    return "sdl";
}

void pressKey(WORD virtualKey, bool down) {
    std::string program = "xdotool";
    std::string action = down ? "keydown" : "keyup";
    std::string key = keyName(virtualKey);
    char* arguments[] = {program.data(), action.data(), key.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdotool", nullptr, nullptr, arguments, environ) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
    }
}

void pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace tessarine::contract
