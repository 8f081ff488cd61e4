// The registry is a few fixed slots, so the handler needs nothing but unlink(2) and plain loads.
// A slot changes under the registry's owner word, which the handler takes for good before it
// removes anything: a handler on another thread waits the few system calls a change lasts, and a
// signal sent to the changing thread itself is held back until the slot is whole again. The
// signals sent from outside are blocked on the changing thread as well, and taken by one thread
// only (see frame_pipeline.cpp); the faults (SEGV and its kind) cannot be blocked, and may be sent
// by kill(1) too, landing on any thread at any moment.
#include "temporary_files.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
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

// 0 while no slot is changing, the changing thread's id while one is, and `ending` once a handler
// has begun to remove the files: no slot changes after that.
constexpr pid_t ending = -1;
std::atomic<pid_t> owner{0};
static_assert(std::atomic<pid_t>::is_always_lock_free, "the handler takes the owner word");
// A signal sent to the owner while it changed a slot, taken up once the change is done.
volatile std::sig_atomic_t heldBack = 0;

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

// Waits for a change on another thread to end; a change of this thread's own, cut by a fault of
// its own, leaves what is whole to be removed. Called from the handler: poll(2) is safe there.
void takeForEnding(pid_t self) {
    pid_t expected = 0;
    while (!owner.compare_exchange_weak(expected, ending)) {
        if (expected == ending) {
            return; // another thread's handler is ending the run: removing twice is harmless
        }
        if (expected == self) {
            owner.store(ending);
            return;
        }
        expected = 0;
        poll(nullptr, 0, 1);
    }
}

void removeAndEnd(int signal) {
    takeForEnding(gettid());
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
}

// What kill(2), sigqueue(3) and raise(3) send has si_code <= 0; a fault the kernel raises for an
// instruction has a positive one, and would only come back if the handler returned.
bool sentByAProcess(const siginfo_t* info) {
    return info->si_code <= 0;
}

// The kernel's own SIGXFSZ for a write past the file-size limit comes as if we had sent it to
// ourselves; that write then fails with EFBIG, and the run goes on to say so.
bool fileSizeLimitReached(int signal, const siginfo_t* info) {
    return signal == SIGXFSZ && info->si_code == SI_USER && info->si_pid == getpid();
}

extern "C" void onEndingSignal(int signal, siginfo_t* info, void*) {
    const int savedErrno = errno;
    if (fileSizeLimitReached(signal, info)) {
        // nothing to remove: the write reports it
    } else if (sentByAProcess(info) && owner.load() == gettid()) {
        heldBack = signal; // mid-change: the slot may hold a file it does not yet name
    } else {
        removeAndEnd(signal);
    }
    errno = savedErrno;
}

// One change of the slots, with the signals from outside blocked on this thread; none once the
// run is ending (the handler's own thread is about to end the process).
class SlotChange {
public:
    SlotChange() {
        const pid_t self = gettid();
        pid_t expected = 0;
        while (!owner.compare_exchange_weak(expected, self)) {
            while (expected == ending) {
                pause();
            }
            expected = 0;
            sched_yield();
        }
    }
    ~SlotChange() {
        owner.store(0); // then a fault sent from now on is handled at once, one before is held
        const int held = heldBack;
        heldBack = 0;
        if (held != 0) {
            removeAndEnd(held);
        }
    }
    SlotChange(const SlotChange&) = delete;
    SlotChange& operator=(const SlotChange&) = delete;

private:
    SignalsBlocked blocked_; // first in, last out: the change lies wholly within it
};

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
    action.sa_sigaction = onEndingSignal;
    action.sa_flags = SA_SIGINFO;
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
    const SlotChange change;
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
    const SlotChange change;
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
    const SlotChange change;
    unlink(temporaryPath.c_str());
    forget(temporaryPath);
}

// With the handler in place nothing is needed: it lets the kernel's SIGXFSZ go. Without it (a
// test of the files alone) the signal is ignored for the write; never while the handler is in
// place, as the disposition is the whole process's and a SIGXFSZ sent from outside would be lost.
ssize_t writeWithinSizeLimit(int descriptor, const void* data, std::size_t size) {
    struct sigaction previous {};
    sigaction(SIGXFSZ, nullptr, &previous);
    if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction == onEndingSignal) {
        return ::write(descriptor, data, size);
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &previous);
    const ssize_t written = ::write(descriptor, data, size);
    const int error = errno;
    sigaction(SIGXFSZ, &previous, nullptr);
    errno = error;
    return written;
}

} // namespace tessarine::capture
