#include "child_process.h"

#include "temporary_directory.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tessarine::test_support {
namespace {

constexpr Milliseconds pollInterval(5);

void redirect(const std::string& path, int flags, int targetFd) {
    const int fd = open(path.c_str(), flags, 0644);
    if (fd >= 0) {
        dup2(fd, targetFd);
        close(fd);
    }
}

// Everything but stdio and the one descriptor the child is meant to keep: the test's own X
// connections and pipes must not leak into the program under test.
void closeOtherDescriptors(int keep) {
    const long limit = sysconf(_SC_OPEN_MAX);
    for (int fd = 3; fd < (limit > 0 ? limit : 1024); ++fd) {
        if (fd != keep) {
            close(fd);
        }
    }
    if (keep >= 0) {
        fcntl(keep, F_SETFD, 0);
    }
}

// A test process that is killed (a ctest timeout, a crash) runs no destructor: the kernel then
// ends what it started, so no X server or stuck program outlives it.
void dieWithParent(pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) {
        _exit(127); // the parent is already gone
    }
}

[[noreturn]] void execChild(const std::string& program, const std::vector<std::string>& arguments,
                            const ChildOptions& options, pid_t parent) {
    setpgid(0, 0);
    dieWithParent(parent);
    for (const auto& [name, value] : options.setEnvironment) {
        setenv(name.c_str(), value.c_str(), 1);
    }
    for (const std::string& name : options.unsetEnvironment) {
        unsetenv(name.c_str());
    }
    redirect(options.inputPath, O_RDONLY, STDIN_FILENO);
    redirect(options.outputPath, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
    redirect(options.errorPath, O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
    closeOtherDescriptors(options.inheritedFd);
    std::vector<char*> argv = argumentVector(program, arguments);
    execvp(program.c_str(), argv.data());
    _exit(127);
}

int decodeStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const ChildOptions& options) {
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        execChild(program, arguments, options, parent);
    }
    if (pid_ > 0) {
        setpgid(pid_, pid_); // also here, so the group exists before either side goes on
    }
}

ChildProcess::~ChildProcess() {
    if (started()) {
        kill();
    }
}

std::optional<int> ChildProcess::waitFor(Milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!status_ && pid_ > 0) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            status_ = decodeStatus(status);
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            break;
        }
        std::this_thread::sleep_for(pollInterval);
    }
    return status_;
}

// Only signalled while not yet reaped: afterwards the group id could name someone else.
void ChildProcess::sendSignal(int signal) {
    if (pid_ > 0 && !status_) {
        ::kill(-pid_, signal);
    }
}

void ChildProcess::signalProgram(int signal) {
    if (pid_ > 0 && !status_) {
        ::kill(pid_, signal);
    }
}

int ChildProcess::stop(Milliseconds grace) {
    if (grace.count() > 0 && !waitFor(Milliseconds(0))) {
        sendSignal(SIGTERM);
        waitFor(grace);
    }
    if (!waitFor(Milliseconds(0))) {
        sendSignal(SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        status_ = decodeStatus(status);
    }
    return *status_;
}

ProcessResult runBounded(const std::string& program, const std::vector<std::string>& arguments,
                         const ChildOptions& options, Milliseconds timeout) {
    TemporaryDirectory folder("tessarine-run");
    ChildOptions withFiles = options;
    withFiles.outputPath = folder.file("out");
    withFiles.errorPath = folder.file("err");
    ProcessResult result;
    {
        ChildProcess child(program, arguments, withFiles);
        const std::optional<int> status = child.waitFor(timeout);
        result.exitStatus = status ? *status : child.kill();
    }
    result.out = readFile(withFiles.outputPath);
    result.err = readFile(withFiles.errorPath);
    return result;
}

std::string readFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::vector<int> processesWithEnvironment(const std::string& entry) {
    std::vector<int> found;
    std::error_code error; // processes come and go while the folder is read
    for (std::filesystem::directory_iterator process("/proc", error), end; !error && process != end;
         process.increment(error)) {
        const std::string name = process->path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const std::string nul(1, '\0'); // between the entries, and after the last one
        if ((nul + readFile(process->path() / "environ")).find(nul + entry + nul) !=
            std::string::npos) {
            found.push_back(std::stoi(name));
        }
    }
    return found;
}

} // namespace tessarine::test_support
