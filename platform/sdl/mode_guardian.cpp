// The mode guardian: see mode_guardian.h. The program and the guardian share one socket pair:
// the guardian says 'S' once it holds the desktop record; the program says 'R' when it gives the
// mode back, and the guardian answers 'D' once the display is in the recorded mode, or 'L' when
// the switch never happened and nothing is to be touched. An end of the channel without either
// means the program is gone; an end seen by the program, that the guardian is.
#include "mode_guardian.h"

#include "child_processes.h"
#include "desktop_record.h"
#include "sdl_platform.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace tessarine::sdl {
namespace {

constexpr int channelFd = 3;              // the guardian's end, once it has closed the rest
constexpr int savedReplyTimeoutMs = 5000; // a loaded machine may take a while to fork and connect
constexpr int restoredReplyTimeoutMs = 5000;
constexpr char savedByte = 'S';
constexpr char restoreByte = 'R';
constexpr char restoredByte = 'D';
constexpr char leaveByte = 'L';

enum class ProgramEnd { gone, givesBack, leaves };

int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}
int endOnLostServer(Display*) {
    _exit(0);
} // with the server gone there is no mode to restore

// Its own session and no inherited descriptor but the channel: the program's X connection
// closes with the program, and no pipe a shell waits on is held open.
void detach(int channel) {
    setsid();
    for (const int signal :
         {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM}) {
        std::signal(signal, SIG_IGN);
    }
    dup2(channel, channelFd);
    const int null = open("/dev/null", O_RDWR);
    for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        dup2(null, standard);
    }
    closefrom(channelFd + 1);
}

ProgramEnd waitForProgramEnd(Display* display) {
    for (;;) {
        pollfd watched[2] = {{channelFd, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
        if (poll(watched, 2, -1) < 0) {
            continue; // EINTR
        }
        if (watched[1].revents != 0) {
            XPending(display); // reads what came; a lost server ends the guardian
        }
        if (watched[0].revents != 0) {
            char byte = 0;
            const ssize_t got = read(channelFd, &byte, 1);
            if (got < 0) {
                continue;
            }
            return got == 1 && byte == restoreByte ? ProgramEnd::givesBack
                   : got == 1 && byte == leaveByte ? ProgramEnd::leaves
                                                   : ProgramEnd::gone;
        }
    }
}

// Given back, the display goes to the recorded desktop mode, whether the program asks for it (as
// ChangeDisplaySettingsA(NULL, 0) does on Windows, whoever switched since) or has gone.
[[noreturn]] void guardianMain(int channel, const char* displayName, bool replacing) {
    detach(channel);
    XSetErrorHandler(ignoreXError);
    XSetIOErrorHandler(endOnLostServer);
    Display* display = XOpenDisplay(displayName);
    int eventBase = 0;
    int errorBase = 0;
    if (display == nullptr || !XRRQueryExtension(display, &eventBase, &errorBase)) {
        _exit(1); // the program reads the end of the channel, not 'S'
    }
    ::Window holder = None;
    const ScreenSetting setting = joinDesktopRecord(display, replacing, holder);
    if (write(channelFd, &savedByte, 1) != 1) { // the program gave up waiting: no switch
        leaveDesktopRecord(display, setting, holder, false);
        _exit(1);
    }
    const ProgramEnd end = waitForProgramEnd(display);
    leaveDesktopRecord(display, setting, holder, end != ProgramEnd::leaves);
    if (end == ProgramEnd::givesBack) {
        const ssize_t sent = send(channelFd, &restoredByte, 1, MSG_NOSIGNAL);
        static_cast<void>(sent);
    }
    _exit(0);
}

bool forkGuardian(int channel, const char* displayName, bool replacing) {
    const pid_t child = forkSurvivor();
    if (child == 0) {
        guardianMain(channel, displayName, replacing);
    }
    return child > 0;
}

bool readReply(int programEnd, char expected, int timeoutMs) {
    pollfd reply{programEnd, POLLIN, 0};
    char byte = 0;
    return poll(&reply, 1, timeoutMs) == 1 && read(programEnd, &byte, 1) == 1 && byte == expected;
}

bool onX11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && SDL_strcmp(driver, "x11") == 0;
}

bool startGuardian(bool replacing) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return false;
    }
    const bool forked = forkGuardian(ends[1], std::getenv("DISPLAY"), replacing);
    close(ends[1]);
    if (!forked || !readReply(ends[0], savedByte, savedReplyTimeoutMs)) {
        close(ends[0]); // a guardian still starting ends on this, having nothing to restore
        return false;
    }
    platform().display.guardianChannel = ends[0];
    return true;
}

} // namespace

bool startModeGuardian() {
    return platform().display.guardianChannel >= 0 || !onX11() || startGuardian(false);
}

void dismissModeGuardian(bool giveBack) {
    DisplayModeState& display = platform().display;
    if (display.guardianChannel < 0) {
        return;
    }
    // No SIGPIPE where the guardian has already gone: there is nobody to wait for then.
    const char request = giveBack ? restoreByte : leaveByte;
    if (send(display.guardianChannel, &request, 1, MSG_NOSIGNAL) == 1 && giveBack) {
        readReply(display.guardianChannel, restoredByte, restoredReplyTimeoutMs);
    }
    close(display.guardianChannel);
    display.guardianChannel = -1;
}

// Anything the guardian sends before 'R' is the end of its channel: it has died.
bool keepModeGuardian() {
    DisplayModeState& display = platform().display;
    pollfd channel{display.guardianChannel, POLLIN, 0};
    if (display.guardianChannel < 0 || poll(&channel, 1, 0) != 1) {
        return true;
    }
    close(display.guardianChannel);
    display.guardianChannel = -1;
    return startGuardian(true);
}

} // namespace tessarine::sdl
