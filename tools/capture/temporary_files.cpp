// The registry is a few fixed slots, so the handler needs nothing but unlink(2) and plain loads.
// Signals are blocked while a slot changes, so the handler never sees a half-written name on this
// thread; the signals sent from outside are taken by one thread only, the one that changes slots
// (see frame_pipeline.cpp). A fault (SEGV and its kind) lands on whichever thread made it: a slot
// is marked used only once its name is whole, and an atomic load needs no lock.
#include "temporary_files.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tessarine::capture {
namespace {

// Every signal whose default action ends the process and that can be caught. The ones a thread
// raises on itself by a fault are never blocked: a blocked fault would end the run at once,
// without its handler.
constexpr int sentSignals[] = {SIGHUP,    SIGINT,  SIGQUIT, SIGPIPE,   SIGALRM,
                               SIGTERM,   SIGUSR1, SIGUSR2, SIGXCPU,   SIGXFSZ,
                               SIGVTALRM, SIGPROF, SIGIO,   SIGSTKFLT, SIGPWR};
constexpr int faultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS};

template <typename Each> void forEachEndingSignal(Each each) {
    for (const int signal : sentSignals) {
        each(signal);
    }
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        each(signal);
    }
    for (const int signal : faultSignals) {
        each(signal);
    }
}

// A GIF and the probe of its folder, or a PNG, is the most ever open at once.
struct Slot {
    std::atomic<int> used{0};
    char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots");
std::array<Slot, 4> slots;

class SignalsBlocked {
public:
    SignalsBlocked() {
        const sigset_t blocked = signalsFromOutside();
        pthread_sigmask(SIG_BLOCK, &blocked, &previous_);
    }
    ~SignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsBlocked(const SignalsBlocked&) = delete;
    SignalsBlocked& operator=(const SignalsBlocked&) = delete;

private:
    sigset_t previous_;
};

extern "C" void removeAndEnd(int signal) {
    const int savedErrno = errno;
    for (Slot& slot : slots) {
        if (slot.used.load(std::memory_order_acquire) != 0) {
            unlink(slot.path);
        }
    }
    // Then end as the signal would have ended us: it is blocked until the handler returns, and
    // lands then with its default action (a fault would come back at once anyway).
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
    errno = savedErrno;
}

void forget(const std::string& path) {
    for (Slot& slot : slots) {
        if (slot.used.load(std::memory_order_relaxed) != 0 && path == slot.path) {
            slot.used.store(0, std::memory_order_release);
        }
    }
}

} // namespace

sigset_t signalsFromOutside() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : sentSignals) {
        sigaddset(&signals, signal);
    }
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        sigaddset(&signals, signal);
    }
    return signals;
}

void removeTemporaryFilesOnSignals() {
    struct sigaction action {};
    action.sa_handler = removeAndEnd;
    sigemptyset(&action.sa_mask);
    forEachEndingSignal([&](int signal) { sigaddset(&action.sa_mask, signal); }); // one at a time
    forEachEndingSignal([&](int signal) {
        struct sigaction previous {};
        // A signal ignored by whoever started us (nohup) stays ignored.
        if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN) {
            sigaction(signal, &action, nullptr);
        }
    });
}

int makeTemporaryFile(std::string& pattern) {
    if (pattern.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const SignalsBlocked blocked;
    for (Slot& slot : slots) {
        if (slot.used.load(std::memory_order_relaxed) == 0) {
            std::memcpy(slot.path, pattern.c_str(), pattern.size() + 1);
            const int descriptor = mkostemp(slot.path, O_CLOEXEC);
            if (descriptor >= 0) {
                pattern = slot.path;
                slot.used.store(1, std::memory_order_release);
            }
            return descriptor;
        }
    }
    errno = EMFILE;
    return -1;
}

bool renameTemporaryFile(const std::string& temporaryPath, const std::string& finalPath) {
    const SignalsBlocked blocked;
    const bool renamed = rename(temporaryPath.c_str(), finalPath.c_str()) == 0;
    const int error = errno;
    if (!renamed) {
        unlink(temporaryPath.c_str());
    }
    forget(temporaryPath);
    errno = error;
    return renamed;
}

void removeTemporaryFile(const std::string& temporaryPath) {
    const SignalsBlocked blocked;
    unlink(temporaryPath.c_str());
    forget(temporaryPath);
}

ssize_t writeWithinSizeLimit(int descriptor, const void* data, std::size_t size) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction previous {};
    sigaction(SIGXFSZ, &ignore, &previous);
    const ssize_t written = ::write(descriptor, data, size);
    const int error = errno;
    sigaction(SIGXFSZ, &previous, nullptr);
    errno = error;
    return written;
}

} // namespace tessarine::capture
