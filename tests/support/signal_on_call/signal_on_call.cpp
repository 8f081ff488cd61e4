// A preload (LD_PRELOAD) that sends the program a signal from inside one call, at the moment a
// signal from outside could come at worst, once:
//
//   TESSARINE_SIGNAL=N              the signal, sent as sigqueue(3) from another process would
//   TESSARINE_SIGNAL_AT=mkostemp    just after mkostemp(3) has made its file, before it returns
//   TESSARINE_SIGNAL_AT=write       just before write(2) writes
//   TESSARINE_SIGNAL_OFF_MAIN=1     only in a call on a thread other than the main one, which then
//                                   waits a while inside the call, so that the main thread takes
//                                   the signal while the call is not over
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

namespace {

std::atomic<bool> sent{false};

bool armedAt(const char* call) {
    const char* at = std::getenv("TESSARINE_SIGNAL_AT");
    const char* offMain = std::getenv("TESSARINE_SIGNAL_OFF_MAIN");
    const bool onMain = gettid() == getpid();
    return at != nullptr && std::strcmp(at, call) == 0 && (offMain == nullptr) == onMain &&
           std::getenv("TESSARINE_SIGNAL") != nullptr && !sent.exchange(true);
}

void sendSignal() {
    sigqueue(getpid(), std::atoi(std::getenv("TESSARINE_SIGNAL")), sigval{});
    if (gettid() != getpid()) {
        poll(nullptr, 0, 300); // the main thread's handler runs meanwhile
    }
}

template <typename Function> Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int mkostemp(char* pattern, int flags) {
    static const auto next = real<int (*)(char*, int)>("mkostemp");
    const int descriptor = next(pattern, flags);
    if (descriptor >= 0 && armedAt("mkostemp")) {
        sendSignal();
    }
    return descriptor;
}

extern "C" ssize_t write(int descriptor, const void* data, size_t size) {
    static const auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    if (armedAt("write")) {
        sendSignal();
    }
    return next(descriptor, data, size);
}
