// The outside on the SDL layer under X11: keys through XTest (xdotool's), to the window with the
// X server's focus, as a person's would come.
#include "outside.h"

#include "user_input.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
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

constexpr auto boxLimit = std::chrono::seconds(30); // to show, and again to take the key

std::thread answering;
std::unique_ptr<e2e::XClient> answeringClient;
std::atomic<bool> boxReturned{false};
std::atomic<bool> keyPressed{false};

// MessageBoxA waits for its user without end: a box that never shows, or never takes the key,
// ends the run here with what was waited for, not at a timeout that names nothing.
[[noreturn]] void giveUp(const std::string& title, const char* what) {
    std::printf("FAIL  the box \"%s\" %s within %lld s; MessageBoxA still waits\n", title.c_str(),
                what, static_cast<long long>(boxLimit.count()));
    std::fflush(stdout);
    std::_Exit(1);
}

void answerBox(e2e::XClient& client, const std::string& display, const std::string& title,
               const std::string& key) {
    e2e::UserInput input(display);
    const e2e::WindowId box = client.waitForWindow(title, boxLimit);
    if (box == 0 && !boxReturned) {
        giveUp(title, "did not show");
    }
    const auto deadline = std::chrono::steady_clock::now() + boxLimit;
    while (!boxReturned) {
        if (std::chrono::steady_clock::now() > deadline) {
            giveUp(title, "showed but did not take the key");
        }
        keyPressed = input.pressKey(box, key) || keyPressed;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
}

} // namespace

// SDL's boxes take Return for their first button (Yes, OK) and Escape for their last (No). A key
// that comes before the box has the focus is lost, and a box the window manager is framing is
// for a moment nowhere, so the key is pressed again until MessageBoxA has returned. The X
// connection is opened and closed here, never in the answering thread: SDL shows the box from a
// forked process, and a fork while that thread is inside XOpenDisplay leaves Xlib's global lock
// held in the child, whose own XOpenDisplay then waits for it for ever.
void answerNextBox(const char* caption, int button) {
    const std::string display = std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "";
    const std::string key = button == IDNO ? "Escape" : "Return";
    boxReturned = false;
    keyPressed = false;
    answeringClient = std::make_unique<e2e::XClient>(display);
    answering =
        std::thread(answerBox, std::ref(*answeringClient), display, std::string(caption), key);
}

bool answered() {
    boxReturned = true;
    if (answering.joinable()) {
        answering.join();
    }
    answeringClient.reset();
    return keyPressed;
}

void pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace tessarine::contract
