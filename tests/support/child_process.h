// Starts a program in the background and makes sure it ends: tests of windowed programs wait for
// them with a bound, and a program stuck in a message box has to be killed, not asked to quit.
#pragma once

#include "run_process.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace tessarine::test_support {

using Milliseconds = std::chrono::milliseconds;

struct ChildOptions {
    std::vector<std::pair<std::string, std::string>> setEnvironment;
    std::vector<std::string> unsetEnvironment;
    std::string inputPath = "/dev/null";  // stdin comes from here
    std::string outputPath = "/dev/null"; // stdout goes here (created or truncated)
    std::string errorPath = "/dev/null";  // and stderr here
    int inheritedFd = -1; // kept open in the child under the same number (e.g. for -displayfd)
};

// One started program. It runs in a process group of its own, and the destructor kills that group
// with SIGKILL if the program is still running, so nothing a test starts outlives the test; if the
// test process itself dies, the kernel kills the program. Start it from the thread that lives
// longest (the main one): it is that thread's end that counts.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 const ChildOptions& options = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool started() const { return pid_ > 0; }

    // The exit status once the program has ended (128 + signal when killed), or nothing if it is
    // still running after `timeout`.
    std::optional<int> waitFor(Milliseconds timeout);
    bool running() { return !waitFor(Milliseconds(0)).has_value(); }

    void sendSignal(int signal); // to the whole group, as a terminal's Ctrl+C does
    // To the program alone, as `kill PID` or a supervisor does: whatever it started stays.
    void signalProgram(int signal);
    // SIGTERM, then SIGKILL if the program has not ended within `grace`. Returns the exit status.
    int stop(Milliseconds grace);
    int kill() { return stop(Milliseconds(0)); }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Runs a short-lived tool to its end, but never longer than `timeout` (then it is killed and the
// result's exitStatus is 128 + SIGKILL). Output is collected through files in a private folder.
ProcessResult runBounded(const std::string& program, const std::vector<std::string>& arguments,
                         const ChildOptions& options, Milliseconds timeout);

// The processes whose environment holds `entry` exactly ("NAME=value"): those a program started,
// when it runs with a value of its own.
std::vector<int> processesWithEnvironment(const std::string& entry);

// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::string& path);

} // namespace tessarine::test_support
