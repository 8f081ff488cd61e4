// The outside on the SDL layer under X11: keys through XTest (xdotool's), to the window with the
// X server's focus, as a person's would come.
#include "outside.h"

#include "user_input.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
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

namespace {

std::thread answering;
std::atomic<bool> boxReturned{false};
std::atomic<bool> keyPressed{false};

} // namespace

// SDL's boxes take Return for their first button (Yes, OK) and Escape for their last (No). A key
// that comes before the box has the focus is lost, and a box the window manager is framing is
// for a moment nowhere, so the key is pressed again until MessageBoxA has returned.
void answerNextBox(const char* caption, int button) {
    const std::string display = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
    const std::string key = button == IDNO ? "Escape" : "Return";
    boxReturned = false;
    keyPressed = false;
    answering = std::thread([display, key, title = std::string(caption)] {
        e2e::XClient client(display);
        e2e::UserInput input(display);
        const e2e::WindowId box = client.waitForWindow(title, std::chrono::seconds(30));
        for (int attempt = 0; box != 0 && attempt < 120 && !boxReturned; ++attempt) {
            keyPressed = input.pressKey(box, key) || keyPressed;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    });
}

bool answered() {
    boxReturned = true;
    if (answering.joinable()) {
        answering.join();
    }
    return keyPressed;
}

void pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace tessarine::contract
